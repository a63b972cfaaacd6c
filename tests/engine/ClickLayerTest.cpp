#include "ClickLayer.h"
#include "BodyCurves.h"
#include "EngineFixtures.h"
#include "Noise.h"
#include "SourceRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel;

TEST (ClickStyleBlend, centreIsExactlyTheNeutralClick)
{
    const auto c = clickStyleBlend (0.0f, 0.0f);
    EXPECT_EQ (c.noiseMix, 0.35f);
    EXPECT_EQ (c.freqScale, 1.0f);
    EXPECT_EQ (c.decayScale, 1.0f);
}

TEST (ClickStyleBlend, blendsTheSixStylesByInverseDistance)
{
    // Expected values from the weights 1 / (dx² + 0.05 + dy²) of the six styles
    // and the strength min(1.5 r, 1), worked out in double precision; 1e−5 covers
    // the single-precision sums.
    struct Case
    {
        float x, y;
        float noiseMix, freqScale, decayScale;
    };

    const Case cases[] = {
        // "Wood": weights 20, 2.10526, 0.35668, 0.53763, 1.21655, 0.35963 — Wood
        // dominates but the others pull it off its own row (0.17, 0.72, 1.5).
        { -0.8f, -0.2f, 0.19608164f, 0.76789871f, 1.45617555f },
        // "Thump", where its own weight is 20.
        { -0.45f, -0.75f, 0.16438967f, 0.56493863f, 1.85980604f },
        // Inside the ramp: r = 0.2 gives strength 0.3, r = 0.5 gives 0.75.
        { 0.2f, 0.0f, 0.40522638f, 1.06525742f, 0.99074131f },
        { 0.0f, 0.5f, 0.42001433f, 1.48557547f, 0.76196701f },
        // From r = 2/3 outward the strength is 1.
        { 0.0f, 0.6666667f, 0.44599592f, 1.82323425f, 0.59429132f },
        // A corner outside the styles, full strength.
        { 1.0f, 1.0f, 0.59440690f, 1.44700535f, 0.76520064f },
    };

    for (const auto& c : cases)
    {
        const auto b = clickStyleBlend (c.x, c.y);
        EXPECT_NEAR (b.noiseMix, c.noiseMix, 1e-5f) << c.x << ", " << c.y;
        EXPECT_NEAR (b.freqScale, c.freqScale, 1e-5f) << c.x << ", " << c.y;
        EXPECT_NEAR (b.decayScale, c.decayScale, 1e-5f) << c.x << ", " << c.y;
    }

    const auto wood = clickStyleBlend (-0.8f, -0.2f);
    EXPECT_NE (wood.noiseMix, 0.17f);
}

namespace
{
constexpr ClickStyle neutral{};
constexpr ClickStyle noiseOnly{ 1.0f, 1.0f, 1.0f };
constexpr ClickStyle toneOnly{ 0.0f, 1.0f, 1.0f };
constexpr float white = 0.6f, smooth = 0.1f; // w − s = 0.5

SourceSettings clickSource()
{
    auto p = test::transparentSource();
    p[sp::muteClick] = 0.0f;
    p[sp::clickLevel] = 1.0f;
    p[sp::clickColour] = 2900.0f;
    p[sp::clickStart] = 0.0f;
    p[sp::clickCut] = 100.0f;
    p[sp::clickTame] = 0.0f;
    return p;
}
} // namespace

TEST (ClickSample, startsClickStartAfterTheNote)
{
    auto p = clickSource();
    p[sp::clickStart] = 30.0f;

    EXPECT_EQ (clickSample (neutral, p, 29.99f, 48000.0f, white, smooth, 1.0f), 0.0f);
    // At its start the tone is sin(0) = 0: only the noise part, 0.5 × 0.35.
    EXPECT_NEAR (clickSample (neutral, p, 30.0f, 48000.0f, white, smooth, 1.0f), 0.175f, 1e-7f);
    // One ms in: e^(−1/2.4) × (sin(2π × 2.9) × 0.65 + 0.5 × 0.35).
    EXPECT_NEAR (clickSample (neutral, p, 31.0f, 48000.0f, white, smooth, 1.0f), -0.13650264f, 1e-5f);

    // The cut counts from the click's start.
    p[sp::clickCut] = 2.0f;
    EXPECT_NEAR (clickSample (noiseOnly, p, 31.0f, 48000.0f, white, smooth, 1.0f), 0.16481016f, 1e-6f);
    EXPECT_EQ (clickSample (noiseOnly, p, 32.0f, 48000.0f, white, smooth, 1.0f), 0.0f);
}

TEST (ClickSample, fadesOutOverTheTwoMillisecondsBeforeItsCut)
{
    struct Case
    {
        float cutMs, tc, expected; // expected = e^(−tc/2.4) × (w − s) × cut ramp
    };

    const Case cases[] = {
        { 2.0f, 0.0f, 0.5f },          // ramp 1
        { 2.0f, 0.5f, 0.30447613f },   // ramp 0.75
        { 2.0f, 1.0f, 0.16481016f },   // ramp 0.5
        { 2.0f, 1.5f, 0.06690768f },   // ramp 0.25
        { 2.0f, 2.0f, 0.0f },          // cut
        { 2.0f, 5.0f, 0.0f },          //
        { 100.0f, 1.0f, 0.32962032f }, // the default cut is far off
    };

    const auto p0 = clickSource();

    for (const auto& c : cases)
    {
        auto p = p0;
        p[sp::clickCut] = c.cutMs;
        EXPECT_NEAR (clickSample (noiseOnly, p, c.tc, 48000.0f, white, smooth, 1.0f), c.expected, 1e-6f)
            << c.cutMs << ", " << c.tc;
    }

    // Just past the cut nothing is computed at all: an exact 0.
    auto p = p0;
    p[sp::clickCut] = 2.0f;
    EXPECT_EQ (clickSample (neutral, p, 2.0f, 48000.0f, white, smooth, 1.0f), 0.0f);
}

TEST (ClickSample, tameAndTheRateLimitSetTheToneFrequency)
{
    struct Case
    {
        float colourHz, tame, sampleRate, tc, expected; // e^(−tc/2.4) × sin(2π fc tc / 1000)
    };

    const Case cases[] = {
        // Tame 2: 2900 Hz two octaves down is 725 Hz, at its quarter period sin = 1.
        { 2900.0f, 2.0f, 48000.0f, 0.34482759f, 0.86616647f },
        // Untamed, the same moment is a whole 2900 Hz period: sin ≈ 0.
        { 2900.0f, 0.0f, 48000.0f, 0.34482759f, 0.0f },
        // Tame 1 (1450 Hz): half a period.
        { 2900.0f, 1.0f, 48000.0f, 0.34482759f, 0.0f },
        // 9500 Hz at 16 kHz is limited to 0.45 × 16000 = 7200 Hz: its quarter period.
        { 9500.0f, 0.0f, 16000.0f, 0.034722222f, 0.98563656f },
        // At 48 kHz the same 9500 Hz is not limited.
        { 9500.0f, 0.0f, 48000.0f, 0.034722222f, 0.86413394f },
    };

    for (const auto& c : cases)
    {
        auto p = clickSource();
        p[sp::clickColour] = c.colourHz;
        p[sp::clickTame] = c.tame;
        EXPECT_NEAR (clickSample (toneOnly, p, c.tc, c.sampleRate, white, smooth, 1.0f), c.expected, 2e-5f)
            << c.colourHz << " Hz, tame " << c.tame << " at " << c.sampleRate;
    }
}

TEST (ClickSample, muteSwitchAndLevels)
{
    auto p = clickSource();
    p[sp::muteClick] = 0.5f;
    EXPECT_EQ (clickSample (neutral, p, 0.0f, 48000.0f, white, smooth, 1.0f), 0.0f);

    p[sp::muteClick] = 0.499f;
    EXPECT_NEAR (clickSample (neutral, p, 0.0f, 48000.0f, white, smooth, 1.0f), 0.175f, 1e-7f);

    // Click level and the body's fade scale the click.
    p[sp::clickLevel] = 0.4f;
    EXPECT_NEAR (clickSample (neutral, p, 0.0f, 48000.0f, white, smooth, 0.25f), 0.175f * 0.4f * 0.25f, 1e-7f);
}

TEST (ClickSample, sourceRenderUsesTheNoteNoiseStyleAndBodyFade)
{
    // The body fades out over 32 … 40 ms while an audible grit (to 100 ms) keeps
    // the source going; a "Wood" click starts at 30 ms. The difference between
    // renders with and without the click is the click itself through a transparent
    // chain, and it must follow the body's fade.
    auto withClick = test::transparentSource();
    withClick[sp::duration] = 40.0f;

    for (int i = 0; i < 5; ++i)
        withClick[(size_t) (sp::amplitudeEnvelope + i)] = 0.0f;

    withClick[sp::muteGrit] = 0.0f;
    withClick[sp::gritLevel] = 0.001f;
    withClick[sp::gritDuration] = 100.0f;
    withClick[sp::muteClick] = 0.0f;
    withClick[sp::clickLevel] = 0.5f;
    withClick[sp::clickStart] = 30.0f;
    withClick[sp::clickTextureX] = -0.8f;
    withClick[sp::clickTextureY] = -0.2f;

    auto withoutClick = withClick;
    withoutClick[sp::clickLevel] = 0.0f;

    SingleSource a, b;
    startSingleSource (a, withClick, {});
    startSingleSource (b, withoutClick, {});

    const auto style = clickStyleBlend (-0.8f, -0.2f);
    EXPECT_EQ (a.note.clickNoiseMix, style.noiseMix);
    EXPECT_EQ (a.note.clickFreqScale, style.freqScale);
    EXPECT_EQ (a.note.clickDecayScale, style.decayScale);

    uint32_t noiseState = noiseSeed;
    float noiseSmooth = 0.0f;
    const float rate = test::transparentRate;
    float t = 0.0f;
    float largest = 0.0f;

    for (int i = 0; i < 400; ++i) // 50 ms
    {
        const float difference = renderSource (a, withClick, t, rate, 1.0f) - renderSource (b, withoutClick, t, rate, 1.0f);
        const auto noise = noiseStep (noiseState, noiseSmooth);
        const float bodyFade = fadeRamp (40.0f - t, 8.0f, 1.0f);
        const float outFade = std::min (fadeRamp (100.0f - t, 8.0f, 1.0f), t / 0.8f);
        const float expected = clickSample (style, withClick, t, rate, noise.white, noise.smooth, bodyFade) * outFade;

        EXPECT_NEAR (difference, expected, 2e-6f) << "at " << t << " ms";
        largest = std::max (largest, std::abs (difference));
        t += 1000.0f / rate;
    }

    EXPECT_GT (largest, 0.05f);
}
