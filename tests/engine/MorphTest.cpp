/*
 * Checks how Morph positions pick two lanes and a fraction, which sources each layout uses, and,
 * through a SteadyLanes fixture whose lanes play constant WAV values, how a voice mixes its lanes.
 * Each SteadyLanes test calls start to begin a note, sets entries of globals, then reads one
 * sample with sampleAt, which renders up to the time asked for. Because the lane values are
 * steady, each expected output is worked out by hand from the blend weights. Calling start again
 * restarts the same voice, so several cases can share one fixture.
 */
#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

using namespace ombrel;

TEST (MorphBlend, MapsPositionsToTwoLanesAndAFraction)
{
    // One morphBlend call with its expected first lane, second lane and fraction.
    struct Case
    {
        const char* what;
        float x;
        int count, mask;
        float returnBlend;
        MorphBlend expected;
    };

    // With four sources, Morph is clamped to 0 to 1 and scaled to a position over 0 to 3. 0.25
    // gives 0.75, between A and B; 0.333 gives 0.999, which snaps onto B. Excluded sources are
    // skipped: at 0.5 with B excluded, 1.5 lies between A at 0 and C at 2, which gives 0.75. A
    // direct return goes from the last included source to the first, with the blend as the
    // fraction, and an empty mask counts as all four.
    const Case cases[] = {
        { "fresh instance: A to B at 0.75", 0.25f, 4, 15, -1.0f, { 0, 1, 0.75f } },
        { "0.333 snaps onto B", 0.333f, 4, 15, -1.0f, { 1, 2, 0.0f } },
        { "0.667 snaps onto C", 0.667f, 4, 15, -1.0f, { 2, 3, 0.0f } },
        { "Morph 1 is D", 1.0f, 4, 15, -1.0f, { 2, 3, 1.0f } },
        { "above 1 is clamped", 1.7f, 4, 15, -1.0f, { 2, 3, 1.0f } },
        { "below 0 is clamped", -0.5f, 4, 15, -1.0f, { 0, 1, 0.0f } },
        { "B excluded: A to C", 0.5f, 4, 0b1101, -1.0f, { 0, 2, 0.75f } },
        { "A excluded, Morph 0: B alone", 0.0f, 4, 0b1110, -1.0f, { 1, 1, 0.0f } },
        { "D excluded, Morph 1: C alone", 1.0f, 4, 0b0111, -1.0f, { 2, 2, 0.0f } },
        { "only A and D: half-way", 0.5f, 4, 0b1001, -1.0f, { 0, 3, 0.5f } },
        { "landing exactly on an included source", 2.0f / 3.0f, 4, 0b0101, -1.0f, { 2, 2, 0.0f } },
        { "pair ignores inclusion", 0.3f, 2, 0b0010, -1.0f, { 0, 1, 0.3f } },
        { "pair ignores the direct return", 0.3f, 2, 15, 0.5f, { 0, 1, 0.3f } },
        { "direct return: D back to A", 0.9f, 4, 15, 0.25f, { 3, 0, 0.25f } },
        { "direct return between B and C", 0.1f, 4, 0b0110, 0.25f, { 2, 1, 0.25f } },
        { "direct return with one source", 0.1f, 4, 0b0100, 0.6f, { 2, 2, 0.0f } },
        { "direct return, empty mask counts as all", 0.1f, 4, 0, 0.4f, { 3, 0, 0.4f } },
    };

    // Lanes must match exactly; the fraction is allowed 1e-6 of rounding.
    for (const auto& c : cases)
    {
        const auto b = morphBlend (c.x, c.count, c.mask, c.returnBlend);
        EXPECT_EQ (b.first, c.expected.first) << c.what;
        EXPECT_EQ (b.second, c.expected.second) << c.what;
        EXPECT_NEAR (b.fraction, c.expected.fraction, 1e-6f) << c.what;
    }
}

// Each layout names its first source and how many lanes it uses: four from A, or a pair starting
// at C or at A.
TEST (MorphLayout, LanesOfEachLayout)
{
    EXPECT_EQ (lanesOfLayout (MorphLayout::fourSources).firstSource, 0);
    EXPECT_EQ (lanesOfLayout (MorphLayout::fourSources).count, 4);
    EXPECT_EQ (lanesOfLayout (MorphLayout::pairCD).firstSource, 2);
    EXPECT_EQ (lanesOfLayout (MorphLayout::pairCD).count, 2);
    EXPECT_EQ (lanesOfLayout (MorphLayout::pairAB).firstSource, 0);
    EXPECT_EQ (lanesOfLayout (MorphLayout::pairAB).count, 2);
}

namespace
{
/** A voice whose lanes play steady values (WAV bodies of constant samples). */
class SteadyLanes : public testing::Test
{
protected:
    GlobalSettings globals{ 0.0f, 0.65f, 150.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f };

    // Each level becomes a transparent source playing a constant wave of 65536 samples, so the
    // lane holds that value at every time the tests read.
    void start (std::vector<float> levels, float velocityGain = 1.0f)
    {
        SourceSettings settings[4];
        WaveSamplePtr samples[4];

        for (size_t i = 0; i < levels.size(); ++i)
        {
            settings[i] = test::transparentSource();
            samples[i] = test::constantWave (levels[i], 1 << 16);
        }

        startVoice (voice, settings, samples, (int) levels.size(), 1.0f, velocityGain);
    }

    /** Renders up to time t (ms) and returns the sample at t. */
    float sampleAt (float timeMs, int mask = 15, float returnBlend = -1.0f)
    {
        float value = 0.0f;

        while (voice.elapsedMs() <= timeMs)
            value = voiceSample (voice, globals, test::transparentRate, mask, returnBlend);

        return value;
    }

    VuruVoice voice;
};
} // namespace

TEST_F (SteadyLanes, AVoiceLastsAsLongAsItsLongestLaneThenStops)
{
    SourceSettings settings[2] = { test::transparentSource(), test::transparentSource() };
    // Only the second lane is set to 900 ms, and the voice's length follows it; both samples are
    // null, so both lanes are synthesised.
    settings[1][sp::duration] = 900.0f;
    WaveSamplePtr samples[2];
    startVoice (voice, settings, samples, 2, 1.0f, 1.0f);

    EXPECT_FLOAT_EQ (voice.lengthMs, 900.0f);

    // The last sample is the last one whose time is before 900 ms.
    float lastMs = 0.0f;

    // The time is taken before each sample is rendered, so lastMs ends as the time of the final
    // sounding sample.
    while (voice.isSounding())
    {
        lastMs = voice.elapsedMs();
        voiceSample (voice, globals, 48000.0f, 15, -1.0f);
    }

    EXPECT_LT (lastMs, 900.0f);
    EXPECT_GE (voice.elapsedMs(), 900.0f);

    const float endMs = voice.elapsedMs();
    EXPECT_EQ (voiceSample (voice, globals, 48000.0f, 15, -1.0f), 0.0f);
    EXPECT_EQ (voice.elapsedMs(), endMs); // a silent voice does not advance

    // A default-constructed voice is not sounding and renders 0.
    VuruVoice fresh;
    EXPECT_FALSE (fresh.isSounding());
    EXPECT_EQ (voiceSample (fresh, globals, 48000.0f, 15, -1.0f), 0.0f);
}

// 0.2 × 0.75 + 0.6 × 0.25 = 0.3.
TEST_F (SteadyLanes, CrossfadesThePairByMorph)
{
    start ({ 0.2f, 0.6f });
    globals[gp::morph] = 0.25f;
    EXPECT_NEAR (sampleAt (50.0f), 0.3f, 1e-5f);
}

TEST_F (SteadyLanes, SplitMorphTakesTheLowBandFromLowMorph)
{
    // Steady lanes are all low band once the 150 Hz one-pole has settled, so the
    // output follows Low morph when the split is on and Morph when it is off.
    start ({ 0.2f, 0.6f });
    globals[gp::morph] = 0.0f;
    globals[gp::lowMorph] = 1.0f;
    globals[gp::splitMorph] = 1.0f;
    EXPECT_NEAR (sampleAt (100.0f), 0.6f, 1e-4f);

    start ({ 0.2f, 0.6f });
    globals[gp::splitMorph] = 0.0f;
    EXPECT_NEAR (sampleAt (100.0f), 0.2f, 1e-5f);

    // Right after the onset the step is still in the high band, which follows Morph (A).
    start ({ 0.2f, 0.6f });
    globals[gp::splitMorph] = 1.0f;
    const float early = sampleAt (1.0f);
    EXPECT_LT (early, 0.45f);
    EXPECT_GT (early, 0.2f);
}

TEST_F (SteadyLanes, MatchLevelBoostsMidFadeButNeverBeyondTheLouderLane)
{
    struct Case
    {
        float a, b, morph, expected;
    };

    // In the last case the lanes cancel to 0 at mid-fade, so the boost has nothing to scale.
    const Case cases[] = {
        { 0.2f, 0.6f, 0.5f, 0.6f },       // 0.4 × 1.55 = 0.62, limited to 0.6
        { 0.3f, 0.5f, 0.25f, 0.494375f }, // 0.35 × (1 + 2.2 × 0.1875)
        { 0.3f, 0.5f, 0.0f, 0.3f },       // no boost at the ends
        { 0.3f, 0.5f, 1.0f, 0.5f },       { 0.4f, -0.4f, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        start ({ c.a, c.b });
        globals[gp::morph] = c.morph;
        globals[gp::matchLevel] = 1.0f;
        EXPECT_NEAR (sampleAt (50.0f), c.expected, 1e-5f) << c.a << " / " << c.b << " at " << c.morph;
    }
}

TEST_F (SteadyLanes, CleanAttackStartsFromTheHeavierLaneAndCrossfadesByEleven)
{
    globals[gp::cleanAttack] = 1.0f;
    globals[gp::morph] = 0.6f; // full morph 0.2 × 0.4 + 0.6 × 0.6 = 0.44

    struct Case
    {
        float timeMs, expected;
    };

    // Up to 3 ms the heavier lane, B at 0.6, plays alone; from there it fades linearly to the full
    // morph by 11 ms, so 7 ms is half-way: 0.6 + (0.44 − 0.6) × 0.5 = 0.52.
    for (const auto& c :
         { Case{ 2.0f, 0.6f }, Case{ 3.0f, 0.6f }, Case{ 7.0f, 0.52f }, Case{ 11.0f, 0.44f }, Case{ 30.0f, 0.44f } })
    {
        start ({ 0.2f, 0.6f });
        EXPECT_NEAR (sampleAt (c.timeMs), c.expected, 1e-5f) << c.timeMs << " ms";
    }

    globals[gp::morph] = 0.4f; // the first lane weighs more
    start ({ 0.2f, 0.6f });
    EXPECT_NEAR (sampleAt (2.0f), 0.2f, 1e-5f);
}

TEST_F (SteadyLanes, CleanAttackDuringADirectReturnKeepsThePlainBlend)
{
    // The blend is the same as without clean attack, which means the heavier-lane start does not
    // apply during a direct return.
    globals[gp::cleanAttack] = 1.0f;
    start ({ 0.1f, 0.2f, 0.3f, 0.4f });
    // Direct return at 0.25: D × 0.75 + A × 0.25, from the first millisecond on.
    EXPECT_NEAR (sampleAt (2.0f, 15, 0.25f), 0.325f, 1e-5f);
}

TEST_F (SteadyLanes, FourLanesSkipExcludedSources)
{
    start ({ 0.1f, 0.2f, 0.3f, 0.4f });
    globals[gp::morph] = 0.5f; // d = 1.5; B excluded: A to C at 0.75
    EXPECT_NEAR (sampleAt (50.0f, 0b1101), 0.1f * 0.25f + 0.3f * 0.75f, 1e-5f);
}

TEST_F (SteadyLanes, VelocityAndOutputScaleThenTheVoiceClamps)
{
    // 0.5 × velocity 0.5 × output 1.5 = 0.375; 0.9 × 1.5 = 1.35 is clamped to 1, and -0.9 to -1.
    globals[gp::output] = 1.5f;
    start ({ 0.5f }, 0.5f);
    EXPECT_NEAR (sampleAt (50.0f), 0.375f, 1e-5f);

    start ({ 0.9f }, 1.0f);
    EXPECT_EQ (sampleAt (50.0f), 1.0f);

    start ({ -0.9f }, 1.0f);
    EXPECT_EQ (sampleAt (50.0f), -1.0f);
}

TEST_F (SteadyLanes, EachSampleAdvancesTheVoiceByOneSamplePeriod)
{
    start ({ 0.5f });
    voiceSample (voice, globals, 48000.0f, 15, -1.0f);
    // One sample at 48 kHz is 1000 / 48000 ≈ 0.0208 ms.
    EXPECT_FLOAT_EQ (voice.elapsedMs(), 1000.0f / 48000.0f);
}
