#include "ShapingChain.h"
#include "EngineFixtures.h"
#include "Shapers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel;
using test::setBand;
using test::setStage;

namespace
{
/** The transparent source at the 8 kHz test rate: low-pass coefficient
    1 − 7.2e−7, EQ and bands at 0 dB, "Hard" clip at ceiling 1.
*/
SourceSettings chainSource()
{
    return test::transparentSource();
}

/** One sample through the chain from fresh filter states. */
float chainOnce (const SourceSettings& p, float x, float t, float sampleRate = test::transparentRate)
{
    ChainState<float> s;
    return shapeChain (s, p, x, t, std::min (t / p[sp::duration], 1.0f), sampleRate);
}

} // namespace

// The 8 kHz low-pass scales a first sample by 1 − 7.2e−7: tolerances of 1e−7
// relative to the values below cover it.

TEST (ShapingChain, withoutDriveTheSignalPassesThrough)
{
    const auto p = chainSource();

    for (float x : { 0.5f, -0.25f, 0.001f })
        EXPECT_NEAR (chainOnce (p, x, 10.0f), x, 1e-6f);
}

TEST (ShapingChain, driveAmountDecaysFollowsTheEnvelopeAndIsCappedAtOne)
{
    // Stage 1 "Hard" on a small input: y = x + (9a x − x) a... = 0.01 × (1 + 8a²).
    // Drive 0.6, decay 4 ms, drive envelope at 2: a = min(1.2 e^(−t/4), 1).
    auto p = chainSource();
    setStage (p, 0, 0.6f, 4.0f, hardStyle);

    for (int i = 0; i < 5; ++i)
        p[(size_t) (sp::driveEnvelope + i)] = 2.0f;

    struct Case
    {
        float t, expected;
    };

    const Case cases[] = {
        { 0.0f, 0.09f },       // 1.2 capped to 1
        { 0.5f, 0.09f },       // 1.2 e^(−0.125) = 1.059, still capped
        { 1.0f, 0.07987233f }, // a = 0.93456
        { 4.0f, 0.02559062f }, // a = 1.2 / e
    };

    for (const auto& c : cases)
        EXPECT_NEAR (chainOnce (p, 0.01f, c.t), c.expected, 1e-7f) << "at " << c.t << " ms";

    // The envelope scales the amount: at level 0 the stage is off.
    for (int i = 0; i < 5; ++i)
        p[(size_t) (sp::driveEnvelope + i)] = 0.0f;

    EXPECT_NEAR (chainOnce (p, 0.01f, 0.0f), 0.01f, 1e-8f);
}

TEST (ShapingChain, theThreeStagesUseTheirOwnDecaysInOrder)
{
    // Stage 2 alone: drive 0.5, decay 10 ms, at 10 ms a = 0.5 / e.
    auto p = chainSource();
    setStage (p, 1, 0.5f, 10.0f, hardStyle);
    EXPECT_NEAR (chainOnce (p, 0.01f, 10.0f), 0.01270671f, 1e-7f);

    // Stage 3 alone, the same.
    p = chainSource();
    setStage (p, 2, 0.5f, 10.0f, hardStyle);
    EXPECT_NEAR (chainOnce (p, 0.01f, 10.0f), 0.01270671f, 1e-7f);

    // Order: "Steps" then "Hard" (both full): 0.09 → 1/12 → 9/12. The other
    // way round it would be 0.09 → 0.81 → 10/12.
    p = chainSource();
    setStage (p, 0, 1.0f, 1500.0f, stepsStyle);
    setStage (p, 1, 1.0f, 1500.0f, hardStyle);
    EXPECT_NEAR (chainOnce (p, 0.01f, 0.0f), 0.75f, 1e-6f);

    p = chainSource();
    setStage (p, 1, 1.0f, 1500.0f, stepsStyle);
    setStage (p, 2, 1.0f, 1500.0f, hardStyle);
    EXPECT_NEAR (chainOnce (p, 0.01f, 0.0f), 0.75f, 1e-6f);

    p = chainSource();
    setStage (p, 0, 1.0f, 1500.0f, hardStyle);
    setStage (p, 2, 1.0f, 1500.0f, stepsStyle);
    EXPECT_NEAR (chainOnce (p, 0.01f, 0.0f), 10.0f / 12.0f, 1e-6f);
}

TEST (ShapingChain, onePoleLowPass)
{
    // 1000 Hz at 48 kHz: k = e^(−2π/48) = 0.8773058; a step of 0.5 gives
    // 0.5 (1 − k) = 0.0613471, then 0.1151673.
    auto p = chainSource();
    p[sp::lowPass] = 1000.0f;

    ChainState<float> s;
    EXPECT_NEAR (shapeChain (s, p, 0.5f, 0.0f, 0.0f, 48000.0f), 0.06134712f, 1e-7f);
    EXPECT_NEAR (shapeChain (s, p, 0.5f, 0.02f, 0.0f, 48000.0f), 0.11516729f, 1e-7f);
    EXPECT_NEAR (s.lowpass, 0.11516729f, 1e-7f);
}

TEST (ShapingChain, eqAtZeroDecibelsLeavesTheLowPassedSignalUnchanged)
{
    // At 0 dB the EQ frequency makes no difference: the output is the low-pass.
    auto a = chainSource();
    a[sp::lowPass] = 2000.0f;
    a[sp::eqFrequency] = 35.0f;
    auto b = a;
    b[sp::eqFrequency] = 3000.0f;
    ChainState<float> sa, sb;

    for (int i = 0; i < 200; ++i)
    {
        const float x = std::sin ((float) i * 0.3f) * 0.8f;
        const float t = (float) i * 0.125f;
        const float ya = shapeChain (sa, a, x, t, 0.0f, 8000.0f);
        const float yb = shapeChain (sb, b, x, t, 0.0f, 8000.0f);
        ASSERT_EQ (ya, yb) << "sample " << i;
        ASSERT_EQ (ya, sa.lowpass) << "sample " << i;
    }

    // With a gain the same two frequencies differ.
    a[sp::eqGain] = 3.0f;
    b[sp::eqGain] = 3.0f;
    ChainState<float> sc, sd;
    bool differs = false;

    for (int i = 0; i < 200; ++i)
    {
        const float x = std::sin ((float) i * 0.3f) * 0.8f;
        const float t = (float) i * 0.125f;
        differs |= shapeChain (sc, a, x, t, 0.0f, 8000.0f) != shapeChain (sd, b, x, t, 0.0f, 8000.0f);
    }

    EXPECT_TRUE (differs);
}

TEST (ShapingChain, eqCoefficientStopsAtTwelveHundredthsOfTheRate)
{
    // 6000 Hz at 44.1 kHz asks for g = 0.136, limited to 0.12 (5292 Hz):
    // c = 2 sin(0.12π) = 0.7362491. From fresh states with gain 6.0206 dB (×2)
    // the first sample is l (1 + 1.4 c), with l = 0.1 × (1 − e^(−2π × 18000/44100)).
    auto p = chainSource();
    p[sp::eqGain] = 6.0206f;
    p[sp::eqFrequency] = 6000.0f;
    EXPECT_NEAR (chainOnce (p, 0.1f, 0.0f, 44100.0f), 0.18744773f, 2e-7f);

    auto atLimit = p;
    atLimit[sp::eqFrequency] = 5292.0f;
    auto below = p;
    below[sp::eqFrequency] = 5000.0f;

    ChainState<float> s1, s2, s3;
    bool belowDiffers = false;

    for (int i = 0; i < 100; ++i)
    {
        const float x = std::sin ((float) i * 0.9f) * 0.3f;
        const float y = shapeChain (s1, p, x, 0.0f, 0.0f, 44100.0f);
        EXPECT_EQ (y, shapeChain (s2, atLimit, x, 0.0f, 0.0f, 44100.0f));
        belowDiffers |= y != shapeChain (s3, below, x, 0.0f, 0.0f, 44100.0f);
    }

    EXPECT_TRUE (belowDiffers);
}

TEST (ShapingChain, gainBandsAreGaussianBumpsInDecibels)
{
    auto p = chainSource();
    p[sp::pointGain] = 18.0f; // band 1: +18 dB at 70 ms, 24 ms wide

    struct Case
    {
        float t, expectedDb, expectedFactor;
    };

    const Case cases[] = {
        { 70.0f, 18.0f, 7.9432823f },      // 10^(18/20)
        { 46.0f, 10.917552f, 3.5146137f }, // 18 e^(−0.5)
        { 94.0f, 10.917552f, 3.5146137f }, //
        { 1000.0f, 0.0f, 1.0f },           // far off: e^(−0.5 × 38.75²) underflows to 0
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (gainBandsDb (p, c.t), c.expectedDb, 2e-5f) << c.t;
        EXPECT_NEAR (gainBandsFactor (p, c.t), c.expectedFactor, 2e-6f * c.expectedFactor) << c.t;
    }

    // No band: factor exactly 1.
    EXPECT_EQ (gainBandsFactor (chainSource(), 70.0f), 1.0f);

    // The band gain scales the clip input: at 70 ms, ceiling 2, "Hard":
    // y = 7.943 × 0.01 / 2.
    p[sp::clipCeiling] = 2.0f;
    EXPECT_NEAR (chainOnce (p, 0.01f, 70.0f), 0.03971641f, 1e-7f);
}

TEST (ShapingChain, overlappingBandsAreLimitedToPlus24AndMinus36Decibels)
{
    auto p = chainSource();
    p[sp::pointGain] = 18.0f;
    p[sp::gainPointTime2 + 1] = 18.0f; // band 2, also at 70 ms

    EXPECT_NEAR (gainBandsDb (p, 70.0f), 36.0f, 1e-5f);
    EXPECT_NEAR (gainBandsFactor (p, 70.0f), 15.848932f, 2e-5f);

    // Through the chain: ceiling 2, "Hard": y = 15.849 × 0.01 / 2.
    auto loud = p;
    loud[sp::clipCeiling] = 2.0f;
    EXPECT_NEAR (chainOnce (loud, 0.01f, 70.0f), 0.07924466f, 2e-7f);

    p[sp::pointGain] = -18.0f;
    p[sp::gainPointTime2 + 1] = -18.0f;
    p[sp::gainPointTime2 + 4] = -18.0f; // band 3
    EXPECT_NEAR (gainBandsDb (p, 70.0f), -54.0f, 1e-5f);
    EXPECT_NEAR (gainBandsFactor (p, 70.0f), 0.015848932f, 2e-8f);

    // Bands that cancel exactly leave the factor at exactly 1.
    p[sp::gainPointTime2 + 4] = 0.0f;
    p[sp::gainPointTime2 + 1] = 18.0f;
    EXPECT_EQ (gainBandsFactor (p, 70.0f), 1.0f);
}

TEST (ShapingChain, clipCharacterAndCeiling)
{
    struct Case
    {
        int character;
        float ceiling, x, expected; // y = clamp(c(x / ceiling), −1, 1)
    };

    const Case cases[] = {
        { hardClip, 0.1f, 0.5f, 1.0f },        //
        { hardClip, 0.1f, -0.05f, -0.5f },     //
        { softClip, 0.5f, 0.5f, 0.76159416f }, // tanh(1)
        { tapeClip, 2.0f, 2.0f, 0.70710678f }, //
        { tubeClip, 1.0f, 1.0f, 0.59017282f }, //
        { softClip, 0.1f, 2.0f, 1.0f },        // tanh(20)
    };

    for (const auto& c : cases)
    {
        auto p = chainSource();
        p[sp::clipCharacter] = (float) c.character;
        p[sp::clipCeiling] = c.ceiling;
        EXPECT_NEAR (chainOnce (p, c.x, 0.0f), c.expected, 1e-6f) << c.character << ", " << c.ceiling << ", " << c.x;
    }
}

TEST (ShapingChain, aSourceNeverExceedsItsCeiling)
{
    // A loud, triple-driven body into a 0.1 ceiling: the output reaches ±0.1 and never passes it.
    auto p = chainSource();
    p[sp::clipCeiling] = 0.1f;
    p[sp::clipCharacter] = (float) softClip;
    p[sp::muteClick] = 0.0f;
    p[sp::clickLevel] = 1.0f;

    for (int i = 0; i < 5; ++i)
        p[(size_t) (sp::amplitudeEnvelope + i)] = 2.0f;

    setStage (p, 0, 1.0f, 1500.0f, foldStyle);
    setStage (p, 1, 1.0f, 1500.0f, biasStyle);
    setStage (p, 2, 1.0f, 1500.0f, stepsStyle);
    p[sp::pointGain] = 18.0f;

    SingleSource s;
    startSingleSource (s, p, {});
    float largest = 0.0f;

    for (int i = 0; i < 3440; ++i)
    {
        const float y = renderSource (s, p, (float) i * 0.125f, 8000.0f, 1.0f);
        ASSERT_LE (std::abs (y), 0.1f) << "sample " << i;
        largest = std::max (largest, std::abs (y));
    }

    EXPECT_GT (largest, 0.0999f);
}
