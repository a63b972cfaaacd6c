#include "ProcessorTestSupport.h"

using namespace ombrel;
using namespace vurutest;

using RenderVuru = PreparedProcessor;

TEST_F (RenderVuru, LengthFollowsTheSourcesTheMorphCanHear)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int target, presetRow, maxSamples;
        const char* decidingParameter; // its value in ms × 48 samples, rounded up
        int expectedSamples;           // used when no parameter decides
    };

    const std::vector<Case> cases = {
        { "default mix: A to B, A is longer", {}, 0, -1, 0, "a3", 0 },
        { "Morph on B alone", { { "g0", 0.333f } }, 0, -1, 0, "b3", 0 },
        { "Morph on D", { { "g0", 1.0f } }, 0, -1, 0, "d3", 0 },
        { "split: low band still on A", { { "g0", 1.0f }, { "g1", 0.0f }, { "g3", 1.0f } }, 0, -1, 0, "a3", 0 },
        { "pair C/D: the longer of both", { { "fourSourceMorph", 0.0f }, { "morphPair", 1.0f } }, 0, -1, 0, "c3", 0 },
        { "source C alone", {}, 3, -1, 0, "c3", 0 },
        { "factory preset 3 in target 1", {}, 1, 3, 0, nullptr, 180 * 48 },
        { "limited by maxSamples", {}, 3, -1, 1000, nullptr, 1000 },
        { "maxSamples above the length does nothing", {}, 2, -1, 99999, "b3", 0 },
        { "grit extends the source", { { "b33", 700.0f } }, 2, -1, 0, "b33", 0 },
    };

    for (const auto& c : cases)
    {
        Processor p;
        for (const auto& [id, value] : c.settings)
            setParameter (p, id, value);

        const int expected = c.decidingParameter != nullptr
                                 ? (int) std::ceil (p.parameters.getRawParameterValue (c.decidingParameter)->load() * 48.0f)
                                 : c.expectedSamples;
        const auto out = p.renderVuru (c.target, c.presetRow, c.maxSamples, 36);
        EXPECT_EQ (out.getNumSamples(), expected) << c.what;
        EXPECT_NEAR (out.getNumSamples(), c.decidingParameter != nullptr ? expected : c.expectedSamples, 48) << c.what;
        EXPECT_EQ (out.getNumChannels(), 1) << c.what;
    }

    // The deciding durations themselves: 430, 250, 180 and 920 ms.
    Processor p;
    EXPECT_NEAR (p.renderVuru (0, -1, 0, 36).getNumSamples(), 430 * 48, 1);
    EXPECT_NEAR (p.renderVuru (3, -1, 0, 36).getNumSamples(), 920 * 48, 1);
}

TEST_F (RenderVuru, PresetRendersIgnoreWavsAndPlayAtFullOutput)
{
    // Source D's own settings are factory preset 3; with Output at 1 both renders agree.
    processor.installSourceSample (0, makeWave (0.9f, 48000));
    setParameter (processor, "g8", 1.0f);
    const auto preset = processor.renderVuru (1, 3, 0, 36);
    const auto sourceD = processor.renderVuru (4, -1, 0, 36);

    // The parameters hold the table's values after the framework's normalised round
    // trip (a few ulps off), hence the small tolerance.
    ASSERT_EQ (preset.getNumSamples(), sourceD.getNumSamples());
    for (int j = 0; j < preset.getNumSamples(); ++j)
        ASSERT_NEAR (preset.getSample (0, j), sourceD.getSample (0, j), 1e-4f) << j;

    setParameter (processor, "g8", 0.4f);
    EXPECT_EQ (processor.renderVuru (1, 3, 0, 36).getMagnitude (0, 0, 2000), preset.getMagnitude (0, 0, 2000));
}

TEST_F (RenderVuru, AWavSourceRendersForItsWavDuration)
{
    setParameter (processor, "a72", 120.0f);
    processor.installSourceSample (0, makeWave (0.5f, 48000));
    const auto out = processor.renderVuru (1, -1, 0, 36);
    EXPECT_NEAR (out.getNumSamples(), 120 * 48, 1);
    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.3f);
}

TEST_F (RenderVuru, MatchesWhatTheProcessorPlaysAt48kHz)
{
    // Velocity off and key tracking on: a played note 43 and the offline render of note 43 agree.
    setParameter (processor, "g7", 0.0f);
    const auto offline = processor.renderVuru (0, -1, 0, 43);
    const auto played = run (offline.getNumSamples(), { noteOn (0, 43, 90) });

    for (int j = 0; j < offline.getNumSamples(); ++j)
        ASSERT_EQ (offline.getSample (0, j), played[(size_t) j]) << j;

    // Offline renders always transpose and ignore the velocity and jitter switches.
    setParameter (processor, "g6", 0.0f);
    setParameter (processor, "g7", 1.0f);
    setParameter (processor, "g9", 15.0f);
    const auto again = processor.renderVuru (0, -1, 0, 43);
    for (int j = 0; j < offline.getNumSamples(); ++j)
        ASSERT_EQ (offline.getSample (0, j), again.getSample (0, j)) << j;
}
