// Loading a user kick into a source: one undoable "Load source" step, the name the
// source remembers, and how the host state and setup files keep that name.

#include "plugin/KickFile.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/RenderVuru.h"
#include "plugin/SetupFile.h"
#include "plugin/StateCodec.h"
#include "support/TemporaryFolder.h"

#include <cmath>
#include <cstring>

using namespace ombrel;

namespace
{
// Builds a kick from preset 9's settings, overriding the fundamental and click level and adding a
// seven-value preset click record. The WAV duration is set to 250 ms only when a sample is
// attached.
Kick kickWith (float fundamentalHz, WaveSamplePtr sample, const juce::String& name)
{
    Kick kick;
    kick.name = name;
    kick.style = "Punch";
    kick.values = presetSettings (9);
    kick.values[sp::fundamental] = fundamentalHz;
    kick.values[sp::clickLevel] = 0.61f;
    kick.presetClick = { 0.75f, 1500.0f, 0.5f, 0.5f, 2.0f, 40.0f, 1.0f };
    kick.sample = std::move (sample);

    if (kick.sample != nullptr)
        kick.values[sp::wavDuration] = 250.0f;

    return kick;
}

// Snapshot of everything a kick load may change on one source.
struct SourceState
{
    std::vector<float> values;
    WaveSamplePtr sample;
    juce::String kickName;
    std::array<float, presetClickIndices.size()> presetClick;
    int preset;

    // The sample is compared as a pointer, not frame by frame, so an undo must restore the very
    // same sample object.
    bool operator== (const SourceState& o) const
    {
        return values == o.values && sample == o.sample && kickName == o.kickName && presetClick == o.presetClick
               && preset == o.preset;
    }
};

// Gathers one source's parameter values, sample, kick name, preset click record and preset index
// from the processor.
SourceState stateOf (const Processor& p, int source)
{
    return { vurutest::sourceValues (p, source), p.loadSourceSample (source), p.model.kickNameOfSource (source),
             p.model.presetClickOfSource (source), p.model.presetOfSource (source) };
}
} // namespace

TEST (KickLoading, EachLoadIsOneUndoableLoadSourceStep)
{
    struct Case
    {
        const char* name;
        bool sourceHadWav;
        bool kickHasWav;
    };

    // Every pairing of a WAV or synthesised source with a WAV or synthesised kick. A load must
    // replace or drop the sample either way.
    const Case cases[] = {
        { "synthesised kick over a synthesised source", false, false },
        { "WAV kick over a synthesised source", false, true },
        { "synthesised kick over a WAV source", true, false },
        { "WAV kick over a WAV source", true, true },
    };

    // Each source and case starts from a fresh processor, so undo histories never mix.
    for (int source = 0; source < numSources; ++source)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (sourceLetter (source).toStdString() + ": " + c.name);
            Processor p;

            if (c.sourceHadWav)
                p.model.loadWav (source, vurutest::makeWave (0.25f, 100));

            // A preset load and a named edit come before the kick load. This gives the undo step
            // below the load a known description, "Before", which the undo check relies on.
            p.model.loadSource (source, 4);
            p.model.beginNamedEdit ("Before");
            p.model.setParameterValue (ParameterIds::source (source, sp::drive), 0.9f);
            p.model.flushParameters();

            // Every source is recorded, so the test can prove that a load into one source leaves
            // the others untouched.
            std::array<SourceState, numSources> before;

            for (int s = 0; s < numSources; ++s)
                before[(size_t) s] = stateOf (p, s);

            const auto kick = kickWith (70.0f, c.kickHasWav ? vurutest::makeWave (-0.5f, 300) : nullptr, "Mine");
            p.model.loadKick (source, kick);

            // Kept so the redo can be checked against the state just after the load.
            const auto loaded = stateOf (p, source);
            EXPECT_EQ (loaded.kickName, "Mine");
            EXPECT_EQ (loaded.sample, kick.sample);
            EXPECT_EQ (loaded.values[sp::fundamental], 70.0f);
            EXPECT_EQ (loaded.values[sp::clickLevel], 0.61f);
            EXPECT_EQ (loaded.presetClick, kick.presetClick);
            EXPECT_EQ (p.undoManager.getUndoDescription(), "Load source");

            for (int s = 0; s < numSources; ++s)
                if (s != source)
                    EXPECT_TRUE (stateOf (p, s) == before[(size_t) s]) << "source " << s;

            // One undo puts everything back, one redo loads it again.
            ASSERT_TRUE (p.undoManager.undo());
            // One undo restores the loaded source completely. The next description is "Before",
            // which shows the load was a single step.
            EXPECT_TRUE (stateOf (p, source) == before[(size_t) source]);
            EXPECT_EQ (p.undoManager.getUndoDescription(), "Before");

            ASSERT_TRUE (p.undoManager.redo());
            EXPECT_TRUE (stateOf (p, source) == loaded);
        }
    }
}

TEST (KickLoading, AFactoryLoadForgetsTheUserKickAndItsUndoBringsItBack)
{
    Processor p;
    // A user kick on source 2 followed by factory preset 11. The factory load clears the kick name
    // and resets the click record to preset 11's click level.
    p.model.loadKick (2, kickWith (66.0f, nullptr, "Mine"));
    const auto withKick = stateOf (p, 2);

    p.model.loadSource (2, 11);
    EXPECT_EQ (p.model.kickNameOfSource (2), "");
    EXPECT_EQ (p.model.presetClickOfSource (2)[0], defaultParameterValue (11, sp::clickLevel));

    // Undoing the factory load brings the user kick's name, click record and values back together.
    ASSERT_TRUE (p.undoManager.undo());
    EXPECT_TRUE (stateOf (p, 2) == withKick);
}

TEST (KickLoading, HostStateKeepsTheKickNamesAndReadsOlderStates)
{
    Processor p;
    // Quotes, an ampersand and angle brackets in a name check that the host state escapes and
    // restores the text exactly.
    p.model.loadKick (0, kickWith (66.0f, vurutest::makeWave (0.5f, 64), "Left \"quoted\" & <kick>"));
    p.model.loadKick (3, kickWith (44.0f, nullptr, "Right"));

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    Processor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (int s = 0; s < numSources; ++s)
    {
        EXPECT_TRUE (stateOf (restored, s).values == stateOf (p, s).values) << s;
        EXPECT_EQ (restored.model.kickNameOfSource (s), p.model.kickNameOfSource (s)) << s;
        EXPECT_EQ (restored.model.presetClickOfSource (s), p.model.presetClickOfSource (s)) << s;
    }

    // A reader that knows nothing of kick names reads the same parameters and WAVs:
    // the names are root attributes beside the preset records.
    const auto document = stateFromChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (document.has_value());
    auto withoutNames = document->tree.createCopy();

    for (const auto* property : { "kickA", "kickD", "presetClickA", "presetClickD" })
    {
        EXPECT_TRUE (withoutNames.hasProperty (property)) << property;
        withoutNames.removeProperty (property, nullptr);
    }

    // Re-encodes the stripped tree with the original samples, giving a chunk an older writer could
    // have produced.
    const auto older = stateToChunk ({ withoutNames, document->samples });
    Processor fromOlder;
    fromOlder.setStateInformation (older.getData(), (int) older.getSize());

    for (int s = 0; s < numSources; ++s)
    {
        EXPECT_TRUE (stateOf (fromOlder, s).values == stateOf (p, s).values) << s;
        // With no stored names, every source reads back with an empty kick name and a default
        // click level, while its parameters are unchanged.
        EXPECT_EQ (fromOlder.model.kickNameOfSource (s), "") << s;
        EXPECT_EQ (fromOlder.model.presetClickOfSource (s)[0], defaultParameterValue (s, sp::clickLevel)) << s;
    }

    // The WAV of source 0 survives the stripped state, frame for frame.
    ASSERT_NE (fromOlder.loadSourceSample (0), nullptr);
    EXPECT_EQ (fromOlder.loadSourceSample (0)->samples, p.loadSourceSample (0)->samples);
}

TEST (KickLoading, ADamagedPresetClickRecordFallsBackToTheFactoryPreset)
{
    // Damaged records: empty, too few values, too many values, non-numbers, and seven numbers with
    // a doubled space. Every one except the non-numbers must fall back to the factory preset.
    const juce::String records[] = { "", "1 2 3", "1 2 3 4 5 6 7 8", "a b c d e f g", "1  2 3 4 5 6 7" };

    for (const auto& record : records)
    {
        SCOPED_TRACE (record);
        Processor p;
        p.model.loadSource (1, 7);
        // Writes the record straight into the state tree, under source B's property, after preset
        // 7 has been loaded there.
        p.parameters.state.setProperty ("presetClickB", record, nullptr);
        const auto click = p.model.presetClickOfSource (1);

        // Seven non-numeric words still make a seven-value record, so it is accepted, and its
        // first value reads as 0.
        if (record == "a b c d e f g")
        {
            // Seven words are seven values: text that is no number reads as 0, limited later.
            EXPECT_EQ (click[0], 0.0f);
            continue;
        }

        // Fallback means preset 7's own click level at slot 0 and its click cut at slot 5.
        EXPECT_EQ (click[0], defaultParameterValue (7, sp::clickLevel));
        EXPECT_EQ (click[5], defaultParameterValue (7, sp::clickCut));
    }
}

TEST (KickLoading, SetupFilesKeepTheKickNamesAndALoadTakesTheFilesNames)
{
    vuru::test::TemporaryFolder folder;
    Processor saver;
    saver.model.loadKick (1, kickWith (58.0f, nullptr, "In the setup"));
    const auto file = folder / "with names.ombrelkick";
    ASSERT_TRUE (saveSetupFile (saver, file));

    Processor loader;
    // The loader already has a kick on source 2. The setup file's source C has none, so the load
    // must clear that name rather than keep it.
    loader.model.loadKick (2, kickWith (40.0f, nullptr, "Before the setup"));
    ASSERT_TRUE (loadSetupFile (loader, file));
    EXPECT_EQ (loader.model.kickNameOfSource (1), "In the setup");
    EXPECT_EQ (loader.model.presetClickOfSource (1), saver.model.presetClickOfSource (1));
    EXPECT_EQ (loader.model.kickNameOfSource (2), "") << "the setup's source C is no user kick";

    // The whole load is one step, the names included.
    ASSERT_TRUE (loader.undoManager.undo());
    EXPECT_EQ (loader.model.kickNameOfSource (1), "");
    EXPECT_EQ (loader.model.kickNameOfSource (2), "Before the setup");
}

TEST (KickLoading, AKickRendersAsTheSourceItWasTakenFrom)
{
    Processor p;
    // Source 1 comes from preset 7 and source 2 from a WAV with extra drive, so both synthesised
    // and WAV sources are rendered.
    p.model.setParameterValue (ParameterIds::global (gp::output), 1.0f);
    p.model.loadSource (1, 7);
    p.model.loadWav (2, vurutest::makeWave (0.5f, 4800, 44100.0f));
    p.model.setParameterValue (ParameterIds::source (2, sp::drive), 0.4f);

    for (const int source : { 1, 2 })
    {
        for (const int note : { 36, 48 })
        {
            SCOPED_TRACE (juce::String (source) + ", note " + juce::String (note));
            // A kick taken from a source must render identically to that source, down to every bit
            // of the first channel.
            const auto kick = p.model.kickOfSource (source, "Rendered", "");
            const auto expected = p.renderVuru (source + 1, -1, 0, note);
            const auto rendered = renderKick (p.model, kick, 0, note);
            ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
            EXPECT_EQ (std::memcmp (rendered.getReadPointer (0), expected.getReadPointer (0),
                                    sizeof (float) * (size_t) expected.getNumSamples()),
                       0);
            // Guards against both renders being silent, which would make the byte comparison pass
            // trivially.
            EXPECT_GT (rendered.getMagnitude (0, rendered.getNumSamples()), 0.01f);
        }
    }

    // Values beyond their ranges (a hand-edited file) render soundly.
    auto wild = p.model.kickOfSource (1, "Wild", "");

    // Pushes every value to plus or minus 1e30 by its sign, far outside any parameter range.
    for (auto& v : wild.values)
        v = v >= 0.0f ? 1.0e30f : -1.0e30f;

    // An explicit length of 48000 gives exactly 48000 samples. Each sample must be finite and
    // within ±1.
    const auto rendered = renderKick (p.model, wild, 48000, 36);
    EXPECT_EQ (rendered.getNumSamples(), 48000);

    for (int i = 0; i < rendered.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (rendered.getSample (0, i)) && std::abs (rendered.getSample (0, i)) <= 1.0f) << i;
}
