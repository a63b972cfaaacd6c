#include "BodyCurves.h"
#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ombrel;

namespace
{
constexpr float pi = 3.14159265358979f;

/** The phase increment renderSource applies at time t, starting from phase 0. */
float incrementAt (const SourceSettings& p, float t, float rate, float pitchFactor = 1.0f)
{
    SingleSource s;
    startSingleSource (s, p, nullptr);
    renderSource (s, p, t, rate, pitchFactor);
    return s.lane.phase;
}

SourceSettings defaultPitchCurve()
{
    auto p = test::transparentSource();
    p[sp::fundamental] = 51.0f;
    p[sp::startPitch] = 420.0f;
    p[sp::pitchFall] = 23.0f;
    return p;
}

/** Output samples of one source at the transparent test rate, n = 0 … count−1. */
std::vector<float> renderSamples (const SourceSettings& p, WaveSamplePtr wave, int count, float pitchFactor = 1.0f)
{
    SingleSource s;
    startSingleSource (s, p, std::move (wave));
    std::vector<float> out;

    for (int n = 0; n < count; ++n)
        out.push_back (renderSource (s, p, (float) n * 1000.0f / test::transparentRate, test::transparentRate, pitchFactor));

    return out;
}

/** One output sample at time t of a source whose body is a steady 0.5. */
float steadyBodyAt (const SourceSettings& p, float t)
{
    SingleSource s;
    startSingleSource (s, p, test::constantWave (0.5f, 1 << 20));
    return renderSource (s, p, t, test::transparentRate, 1.0f);
}
} // namespace

TEST (BodyPitch, GlidesExponentiallyFromStartPitchToFundamental)
{
    const auto p = defaultPitchCurve();

    // 420 Hz at the start; 51 + 369/e = 186.74851 Hz after one Pitch fall (23 ms);
    // 51 + 369 e^−10 = 51.01675 Hz after ten.
    EXPECT_NEAR (incrementAt (p, 0.0f, 48000.0f), 420.0f / 48000.0f, 2e-9f);
    EXPECT_NEAR (incrementAt (p, 23.0f, 48000.0f), 186.74751f / 48000.0f, 2e-9f);
    EXPECT_NEAR (incrementAt (p, 230.0f, 48000.0f), 51.016752f / 48000.0f, 2e-9f);
}

TEST (BodyPitch, EnvelopePointsAndNotePitchMultiplyTheGlide)
{
    auto p = test::transparentSource(); // steady 100 Hz
    const float base = 100.0f / 48000.0f;

    EXPECT_NEAR (incrementAt (p, 10.0f, 48000.0f, 2.0f), 2.0f * base, 1e-8f); // an octave up from the note

    p[sp::pitchEnvelope] = 2.0f; // level 1 of the pitch envelope
    EXPECT_NEAR (incrementAt (p, 0.0f, 48000.0f), 2.0f * base, 1e-8f);

    // One pitch point at the middle, +12 st: ×2^(6/12) a quarter of the way (f = 0.25).
    p = test::transparentSource();
    p[sp::pitchPointTime1] = 0.5f;
    p[sp::pitchPointOffset1] = 12.0f;
    EXPECT_NEAR (incrementAt (p, 430.0f * 0.25f, 48000.0f), std::sqrt (2.0f) * base, 1e-7f);
    EXPECT_NEAR (incrementAt (p, 430.0f * 0.5f, 48000.0f), 2.0f * base, 1e-7f);
    EXPECT_NEAR (incrementAt (p, 430.0f * 0.99f, 48000.0f), std::exp2 (0.24f / 12.0f) * base, 1e-7f);
}

TEST (BodyPitch, IncrementNeverExceeds045CyclesPerSample)
{
    // 1800 Hz × envelope 2 × 16 asks for 57.6 kHz; at 44.1 kHz it runs at 0.45 × 44100.
    auto p = test::transparentSource();
    p[sp::startPitch] = 1800.0f;
    p[sp::pitchEnvelope] = 2.0f;
    EXPECT_FLOAT_EQ (incrementAt (p, 0.0f, 44100.0f, 16.0f), 0.45f);
}

TEST (BodyValue, SineDecaysWithBodyDecayAsAFractionOfDuration)
{
    // 2 kHz at 8 kHz is a quarter cycle per sample: the first phase is 0.25, sin = 1.
    auto p = test::transparentSource();
    p[sp::fundamental] = p[sp::startPitch] = 2000.0f;

    SingleSource s;
    startSingleSource (s, p, nullptr);
    const float value = renderSource (s, p, 100.0f, test::transparentRate, 1.0f);

    EXPECT_NEAR (value, std::exp (-100.0f / (430.0f * 0.27f)), 2e-6f);
}

TEST (Fades, FadeInOverTheFirstMillisecondAndTailFadeWithCurve)
{
    struct Case
    {
        float fadeCurve, timeMs, expected;
    };

    const Case cases[] = {
        { 1.0f, 0.4f, 0.25f },                            // half-way through the 0.8 ms fade-in
        { 1.0f, 100.0f, 0.5f },                           // full level
        { 1.0f, 426.0f, 0.25f },                          // half-way through the 8 ms tail fade
        { 4.0f, 426.0f, 0.5f * 0.0625f },                 // 0.5^4: falls faster
        { 0.25f, 426.0f, 0.5f * std::pow (0.5f, 0.25f) }, // holds the level longer
        { 1.0f, 429.0f, 0.5f * 0.125f },
    };

    for (const auto& c : cases)
    {
        auto p = test::transparentSource();
        p[sp::fadeCurve] = c.fadeCurve;
        EXPECT_NEAR (steadyBodyAt (p, c.timeMs), c.expected, 1e-6f) << "curve " << c.fadeCurve << " at " << c.timeMs << " ms";
    }
}

TEST (Fades, TheBodyFadesBeforeItsDurationWhenTheGritOutlastsIt)
{
    auto p = test::transparentSource();
    p[sp::gritDuration] = 800.0f;
    p[sp::muteGrit] = 0.0f;
    p[sp::gritLevel] = 1e-9f; // extends the source, inaudibly

    EXPECT_FLOAT_EQ (sourceEnd (p), 800.0f);
    EXPECT_NEAR (steadyBodyAt (p, 426.0f), 0.25f, 1e-6f); // body half-way through its own fade
    EXPECT_NEAR (steadyBodyAt (p, 500.0f), 0.0f, 1e-6f);  // body gone, source still running
}

TEST (BodyGain, AmplitudeEnvelopeAndBodyPointsScaleTheBody)
{
    auto p = test::transparentSource();
    p[sp::bodyPointTime1] = 0.5f;
    p[sp::bodyPointGain1] = -1.0f;

    EXPECT_NEAR (steadyBodyAt (p, 215.0f), 0.0f, 1e-6f);  // (1 − 1) at the middle
    EXPECT_NEAR (steadyBodyAt (p, 107.5f), 0.25f, 1e-6f); // (1 − 0.5) a quarter in
    EXPECT_NEAR (steadyBodyAt (p, 322.5f), 0.25f, 1e-6f);

    p = test::transparentSource();
    p[sp::amplitudeEnvelope + 1] = 0.0f; // level 2 = 0 at time 0.06
    EXPECT_NEAR (steadyBodyAt (p, 430.0f * 0.03f), 0.25f, 1e-6f);
    EXPECT_NEAR (steadyBodyAt (p, 430.0f * 0.06f), 0.0f, 1e-6f);
}

TEST (SourceEnd, GritExtendsTheSourceOnlyWhenAudible)
{
    struct Case
    {
        float gritDurationMs, gritLevel, muteGrit, expectedMs;
    };

    const Case cases[] = {
        { 0.0f, 0.07f, 0.0f, 430.0f },   // grit follows Duration
        { 800.0f, 0.07f, 0.0f, 800.0f }, // grit outlasts the body
        { 800.0f, 0.07f, 1.0f, 430.0f }, // muted
        { 800.0f, 0.0f, 0.0f, 430.0f },  // silent
        { 300.0f, 0.07f, 0.0f, 430.0f }, // never shortens
    };

    for (const auto& c : cases)
    {
        auto p = test::transparentSource();
        p[sp::gritDuration] = c.gritDurationMs;
        p[sp::gritLevel] = c.gritLevel;
        p[sp::muteGrit] = c.muteGrit;
        EXPECT_FLOAT_EQ (sourceEnd (p), c.expectedMs);
    }
}

TEST (SourceEnd, AnEndedSourceIsSilentAndLeavesItsStateAlone)
{
    const auto p = test::transparentSource();
    SingleSource s;
    startSingleSource (s, p, test::constantWave (0.5f, 100000));
    renderSource (s, p, 10.0f, test::transparentRate, 1.0f);
    const auto phase = s.lane.phase;
    const auto position = s.lane.samplePos[0];

    EXPECT_EQ (renderSource (s, p, 430.0f, test::transparentRate, 1.0f), 0.0f);
    EXPECT_EQ (s.lane.phase, phase);
    EXPECT_EQ (s.lane.samplePos[0], position);
}

TEST (WavBody, ReadsTheSampleAtItsOwnRateUnderTheDefaultPitchCurve)
{
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i)
        ramp.push_back ((float) i * 0.01f);

    struct Case
    {
        const char* what;
        float wavRateHz, pitchFactor, fundamental, startPitch, expectedStep; // output at sample n = step × n
    };

    const Case cases[] = {
        { "own speed", 8000.0f, 1.0f, 51.0f, 420.0f, 0.01f },
        { "half-rate file, interpolated", 4000.0f, 1.0f, 51.0f, 420.0f, 0.005f },
        { "an octave up by key", 8000.0f, 2.0f, 51.0f, 420.0f, 0.02f },
        { "pitch curve twice the default", 8000.0f, 1.0f, 102.0f, 840.0f, 0.02f },
    };

    for (const auto& c : cases)
    {
        auto p = defaultPitchCurve();
        p[sp::fundamental] = c.fundamental;
        p[sp::startPitch] = c.startPitch;
        const auto out = renderSamples (p, test::waveOf (ramp, c.wavRateHz), 40, c.pitchFactor);

        // From sample 7 on (0.875 ms) the fade-in is complete.
        for (int n = 7; n < 40 && c.expectedStep * (float) n < 0.99f; ++n)
            EXPECT_NEAR (out[(size_t) n], c.expectedStep * (float) n, 2e-6f) << c.what << ", sample " << n;
    }
}

TEST (WavBody, ReadPositionMovesOnByTheRatioOfPitchCurves)
{
    // At a power-of-two rate shared by the WAV and the render, with no other
    // pitch change, the read position moves on by exactly the rate ratio.
    constexpr float rate = 32768.0f;
    constexpr int numSamples = 14000; // 427 ms

    const auto readSteps = [] (const SourceSettings& p)
    {
        SingleSource s;
        startSingleSource (s, p, test::constantWave (0.5f, 40000, rate));
        std::vector<double> steps;

        for (int n = 0; n < numSamples; ++n)
        {
            const double before = s.lane.samplePos[0];
            renderSource (s, p, (float) n * (1000.0f / rate), rate, 1.0f);
            steps.push_back (s.lane.samplePos[0] - before);
        }

        return steps;
    };

    const auto defaultCurveAt = [] (double t) { return 51.0 + 369.0 * std::exp (-t / 23.0); };

    struct Case
    {
        const char* what;
        float fundamental, startPitch, pitchFallMs;
        std::function<double (double)> expectedRatio;
        double tolerance;
    };

    const Case cases[] = {
        { "default curve: its own speed", 51.0f, 420.0f, 23.0f, [] (double) { return 1.0; }, 0.0 },
        { "curve twice the default", 102.0f, 840.0f, 23.0f, [] (double) { return 2.0; }, 1e-6 },
        { "slower fall", 51.0f, 420.0f, 46.0f,
          [&] (double t) { return (51.0 + 369.0 * std::exp (-t / 46.0)) / defaultCurveAt (t); }, 1e-6 },
        { "lower start", 51.0f, 200.0f, 23.0f,
          [&] (double t) { return (51.0 + 149.0 * std::exp (-t / 23.0)) / defaultCurveAt (t); }, 1e-6 },
    };

    for (const auto& c : cases)
    {
        auto p = defaultPitchCurve();
        p[sp::fundamental] = c.fundamental;
        p[sp::startPitch] = c.startPitch;
        p[sp::pitchFall] = c.pitchFallMs;
        const auto steps = readSteps (p);
        double largest = 0.0;

        for (int n = 0; n < numSamples; ++n)
        {
            const double expected = c.expectedRatio ((double) (float) n * (1000.0 / rate));
            largest = std::max (largest, std::abs (steps[(size_t) n] - expected) / expected);
        }

        EXPECT_LE (largest, c.tolerance) << c.what;
    }
}

TEST (WavBody, EqualPitchCurvesGiveARateOfExactlyOne)
{
    // A source on the default curve plays its WAV at its own speed at every
    // time a voice's clock reaches (two seconds at 48 and 44.1 kHz, including
    // times such as 1.875 ms where a different exponential for the default
    // curve is off by an ulp), and at a few round times.
    for (float rate : { 48000.0f, 44100.0f })
    {
        float t = 0.0f;

        for (int n = 0; n < (int) (2.0f * rate); ++n)
        {
            ASSERT_EQ (wavRate (glideHz (t, 23.0f, 369.0f, 51.0f), t), 1.0f) << t << " ms at " << rate << " Hz";
            t = t + 1000.0f / rate;
        }
    }

    for (float t : { 0.0f, 1.875f, 2.5f, 5.5f, 7.1875f, 23.0f, 100.0f, 430.0f, 5000.0f })
        EXPECT_EQ (wavRate (glideHz (t, 23.0f, 369.0f, 51.0f), t), 1.0f) << t << " ms";
}

TEST (WavBody, ChangedPitchCurvesGiveTheRatioOfTheCurves)
{
    struct Case
    {
        float fundamentalHz, startPitchHz, pitchFallMs;
    };

    const Case cases[] = {
        { 102.0f, 840.0f, 23.0f }, // twice the default: 2 throughout
        { 51.0f, 420.0f, 46.0f },  // slower fall
        { 51.0f, 200.0f, 23.0f },  // lower start
        { 30.0f, 1500.0f, 9.0f },
        { 51.0f, std::nextafter (420.0f, 500.0f), 23.0f }, // an ulp off the default: 1 within an ulp or two
    };

    for (const auto& c : cases)
    {
        for (float t : { 0.0f, 1.875f, 10.0f, 23.0f, 60.0f, 230.0f, 1000.0f })
        {
            const double expected =
                (c.fundamentalHz + (c.startPitchHz - c.fundamentalHz) * std::exp (-(double) t / c.pitchFallMs))
                / (51.0 + 369.0 * std::exp (-(double) t / 23.0));
            const float rate = wavRate (glideHz (t, c.pitchFallMs, c.startPitchHz - c.fundamentalHz, c.fundamentalHz), t);
            EXPECT_NEAR (rate, expected, 3e-7 * expected)
                << c.fundamentalHz << " / " << c.startPitchHz << " / " << c.pitchFallMs << " at " << t << " ms";
        }
    }
}

TEST (WavBody, GoesSilentPastItsLastSampleWhileTheSourceRuns)
{
    auto p = defaultPitchCurve();
    const auto out = renderSamples (p, test::constantWave (0.5f, 20), 40);

    EXPECT_NEAR (out[19], 0.5f, 1e-6f); // the last sample, read with itself as the second point
    // Silence from then on, but for the 18 kHz low-pass letting go of the last value
    // (its coefficient is 7e−7 at the test rate).
    for (size_t n = 20; n < out.size(); ++n)
        EXPECT_NEAR (out[n], 0.0f, 1e-6f) << n;
}

TEST (WavBody, InterpolationClampsAtTheLastSample)
{
    auto p = defaultPitchCurve();
    // Read at half speed: positions 0, 0.5, 1, … so position 9.5 mixes sample 9 with itself.
    const auto out =
        renderSamples (p, test::waveOf ({ 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f }, 4000.0f), 24);

    EXPECT_NEAR (out[17], 0.5f, 1e-6f); // position 8.5: half-way from 0.1 to 0.9
    EXPECT_NEAR (out[18], 0.9f, 1e-6f); // position 9
    EXPECT_NEAR (out[19], 0.9f, 1e-6f); // position 9.5: no sample 10
    EXPECT_NEAR (out[20], 0.0f, 1e-6f); // position 10: past the end
}
