// Which WAV samples SourceSamples keeps for the audio thread, and when it lets them
// go: never while a slot, a note start in progress or any copy (a voice's) can reach
// one, and at the next install once nothing can.

#include "plugin/SourceSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace ombrel;

namespace
{
WaveSamplePtr wave (float value)
{
    auto w = std::make_shared<WaveSample>();
    w->samples.assign (16, value);
    return w;
}

/** A scripted run: samples named by letter, each watched through a weak pointer. */
struct Script
{
    SourceSamples samples;
    std::map<char, std::weak_ptr<const WaveSample>> watched;
    std::optional<SourceSamples::NoteStart> noteStart;
    std::vector<WaveSamplePtr> copies; // what voices hold

    void install (int source, char name)
    {
        if (name == '-')
        {
            samples.install (source, nullptr);
            return;
        }

        auto w = watched[name].lock();

        if (w == nullptr)
        {
            w = wave ((float) (name - 'a') / 16.0f);
            watched[name] = w;
        }

        samples.install (source, std::move (w));
    }

    void startNote() { noteStart.emplace (samples); }
    void endNote() { noteStart.reset(); }

    /** What a voice does at a note start: copies the reference a slot gave it. */
    void copyFromNote (int source)
    {
        ASSERT_TRUE (noteStart.has_value());
        const auto* reference = noteStart->samples()[(size_t) source];
        ASSERT_NE (reference, nullptr);
        copies.push_back (*reference);
    }

    std::string alive() const
    {
        std::string names;

        for (const auto& [name, w] : watched)
            if (! w.expired())
                names += name;

        return names;
    }
};
} // namespace

TEST (SourceSamples, ASampleStaysWhileASlotANoteStartOrACopyCanReachItAndGoesAtTheNextInstallAfter)
{
    struct Step
    {
        std::function<void (Script&)> action;
        const char* alive; // the samples still alive afterwards
    };

    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };

    const auto install = [] (int source, char name) { return [=] (Script& s) { s.install (source, name); }; };
    const auto startNote = [] (Script& s) { s.startNote(); };
    const auto endNote = [] (Script& s) { s.endNote(); };
    const auto copyFromNote = [] (int source) { return [=] (Script& s) { s.copyFromNote (source); }; };
    const auto dropCopies = [] (Script& s) { s.copies.clear(); };

    const Case cases[] = {
        { "nothing holds a replaced sample", { { install (0, 'a'), "a" }, { install (0, 'b'), "b" }, { install (0, '-'), "" } } },
        { "one sample in two slots",
          { { install (0, 'a'), "a" }, { install (1, 'a'), "a" }, { install (0, 'b'), "ab" }, { install (1, '-'), "b" } } },
        { "a voice's copy keeps it until the voice lets go",
          { { install (0, 'a'), "a" },
            { startNote, "a" },
            { copyFromNote (0), "a" },
            { endNote, "a" },
            { install (0, 'b'), "ab" },
            { install (1, 'c'), "abc" },
            { dropCopies, "abc" }, // released at the next install, never by the voice
            { install (1, '-'), "b" } } },
        { "a note start reading while the slot changes",
          { { install (0, 'a'), "a" },
            { startNote, "a" },
            { install (0, 'b'), "ab" },
            { install (0, 'c'), "abc" }, // the note start may still copy a or b
            { copyFromNote (0), "abc" },
            { endNote, "abc" },
            { install (1, 'd'), "acd" }, // b: nothing copied it; a: a voice holds it
            { dropCopies, "acd" },
            { install (1, '-'), "c" } } },
        { "a note start that began after the change",
          { { install (0, 'a'), "a" }, { install (0, 'b'), "b" }, { startNote, "b" }, { copyFromNote (0), "b" } } },
    };

    for (const auto& c : cases)
    {
        Script script;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            c.steps[i].action (script);
            EXPECT_EQ (script.alive(), c.steps[i].alive) << c.what << ", step " << i;
        }
    }
}

TEST (SourceSamples, ANoteStartReadsTheLatestInstallAndReferencesStayValidWhileItLasts)
{
    SourceSamples samples;
    auto a = wave (0.25f), b = wave (0.5f);
    samples.install (0, a);
    samples.install (2, b);
    const std::weak_ptr<const WaveSample> watchA = a;
    a.reset();

    {
        const SourceSamples::NoteStart noteStart (samples);
        const auto& read = noteStart.samples();
        EXPECT_EQ (read[1], nullptr);
        EXPECT_EQ (read[3], nullptr);
        ASSERT_NE (read[0], nullptr);
        ASSERT_NE (read[2], nullptr);
        EXPECT_EQ (*read[2], b);

        // Replaced and replaced again while the note start lasts: the reference it read
        // still points at a live sample (under AddressSanitizer, any freed read fails).
        samples.install (0, b);
        samples.install (0, nullptr);
        ASSERT_FALSE (watchA.expired());
        EXPECT_EQ ((*read[0])->samples[15], 0.25f);
        EXPECT_EQ (samples.load (0), nullptr);
    }

    samples.install (1, nullptr);
    EXPECT_TRUE (watchA.expired());
    EXPECT_EQ (samples.numRetained(), 1);
}
