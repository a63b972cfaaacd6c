// The preset window's Preview on a user kick's row: it hands the kick, as its file
// holds it now, to the audio thread, and changes no source, parameter or undo step;
// factory rows post their preset code as before.

#include "UserKicksTestSupport.h"
#include "plugin/ProcessorTestSupport.h"

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;
using vurutest::userKick;

struct UserKickPreview : vurutest::UserKicksFixture
{
    struct Untouched
    {
        std::vector<float> parameters;
        std::array<ombrel::WaveSamplePtr, ombrel::numSources> samples;
        juce::String tree;

        bool operator== (const Untouched& o) const
        {
            return parameters == o.parameters && samples == o.samples && tree == o.tree;
        }
    };

    Untouched untouched()
    {
        Untouched u{ vurutest::allParameterValues (processor), {}, processor.parameters.copyState().toXmlString() };

        for (int source = 0; source < ombrel::numSources; ++source)
            u.samples[(size_t) source] = processor.loadSourceSample (source);

        return u;
    }

    /** Takes the posted kick as the audio thread would (no block renders in these tests). */
    std::pair<ombrel::SourceSettings, ombrel::WaveSamplePtr> postedKick()
    {
        ombrel::SourceSettings values{};
        ombrel::WaveSamplePtr sample;
        EXPECT_TRUE (processor.player.audition.read (values, sample, processor.model.samples));
        return { values, sample };
    }
};
} // namespace

TEST_F (UserKickPreview, PreviewOnAUserRowPostsTheKickAsItsFileHoldsIt)
{
    auto sampled = userKick ("Sampled", "Found", 55.0f, 300.0f);
    sampled.sample = vurutest::makeWave (0.25f, 4800, 44100.0f);
    sampled.values[ombrel::sp::wavDuration] = 108.8f;
    auto edited = userKick ("Edited", "Deep", 51.000371f, 5.0e6f); // off the grid, beyond the range
    edited.values[ombrel::sp::muteGrit] = 0.7f;

    const ombrel::Kick kicks[] = { userKick ("Attic", "Punch", 70.0f, 200.0f), sampled, edited };

    for (const auto& kick : kicks)
        saveByHand (kick);

    make();
    processor.installSourceSample (2, vurutest::makeWave (-0.5f, 480));
    processor.parameters.copyState();
    vurutest::choose (browser->getOriginSelector(), 2);
    const auto before = untouched();

    for (const auto& kick : kicks)
    {
        SCOPED_TRACE (kick.name);
        select ("user:" + kick.name);
        ASSERT_TRUE (browser->getPreviewButton().isEnabled());
        processor.postPreview (-1);
        click (browser->getPreviewButton());

        EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), ombrel::previewKick);
        const auto [values, sample] = postedKick();
        const auto held = processor.model.heldValues (kick.values);

        for (int i = 0; i < ombrel::numSourceParameters; ++i)
            EXPECT_EQ (values[(size_t) i], held[(size_t) i]) << "index " << i;

        ASSERT_EQ (sample != nullptr, kick.sample != nullptr);

        if (sample != nullptr)
        {
            EXPECT_EQ (sample->samples, kick.sample->samples);
            EXPECT_EQ (sample->sampleRate, kick.sample->sampleRate);
        }

        EXPECT_TRUE (untouched() == before) << "no source, parameter or name changes";
        EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
    }

    // A double-click on a user row auditions it too (the click arrives posted).
    processor.postPreview (-1);
    select ("user:Attic");
    browser->listBoxItemDoubleClicked (browser->getList().getSelectedRow(),
                                       juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                                         juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, browser.get(),
                                                         browser.get(), juce::Time::getCurrentTime(), {},
                                                         juce::Time::getCurrentTime(), 2, false));
    pumpMessages();
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), ombrel::previewKick);
    EXPECT_EQ (postedKick().second, nullptr) << "Attic plays no WAV";
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (UserKickPreview, ADamagedFileIsNamedAndNothingIsPostedWhileFactoryRowsPostTheirPreset)
{
    const auto attic = saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    make();
    const auto before = untouched();

    // The file damaged after the scan: refused by name, nothing auditioned.
    attic.replaceWithText ("damaged");
    select ("user:Attic");
    processor.postPreview (-1);
    click (browser->getPreviewButton());
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), -1);
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Kick file");
    EXPECT_TRUE (desktop.warnings[0].message.contains ("Attic.vurukick")) << desktop.warnings[0].message;

    // A factory row posts its preset's code, not the kick audition.
    select ("Warehouse");
    click (browser->getPreviewButton());
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), ombrel::previewFactoryPreset + browser->selectedEntry()->key.preset);
    EXPECT_TRUE (untouched() == before);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}
