/*
 * Reproduces a source's output one sample at a time from its settings, in plain formulas. Source
 * holds what carries from one sample to the next (oscillator phase, noise generator, filter
 * states, WAV position, point lists and click scales). start must run first: it resets that state,
 * builds the pitch and body point lists and works out the click scales. sample must then be called
 * with rising times, since phase, noise and filters build on each earlier call. Along the way,
 * sample sums the click, body and grit, puts the sum through three drive stages, a lowpass, an EQ
 * band, timed gain bumps and a clipper, and scales it back.
 */
#pragma once

#include "PointList.h"
#include "SourceParameters.h"
#include "WaveSample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/*  The straightforward per-sample form of a source's render: every formula
    evaluated as written, every sample, with the standard library's exp, sin,
    tanh and pow. The engine's optimised render is checked against it.
*/
namespace ombrel::test::reference
{
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 6.28318530717958647692f;

// The noise state starts from the seed that the Noise test traces by hand.
struct Source
{
    float phase = 0.0f;
    float lowpassState = 0.0f;
    float noiseSmooth = 0.0f;
    float eqLow = 0.0f;
    float eqBand = 0.0f;
    float clickNoiseMix = 0.35f, clickFreqScale = 1.0f, clickDecayScale = 1.0f;
    WaveSamplePtr sample;
    double samplePos = 0.0;
    PointList pitchPoints, bodyPoints;
    uint32_t noiseState = 0x12345678u;
};

// The source ends at p[3], or at the later of p[3] and p[33] when p[33] is positive, p[36] is
// below 0.5 and p[7] is positive.
inline float sourceEnd (const SourceSettings& p)
{
    const bool gritExtends = p[33] > 0.0f && p[36] < 0.5f && p[7] > 0.0f;
    return gritExtends ? std::max (p[3], p[33]) : p[3];
}

// The ratio of x to the fade is clamped to 0 to 1 and raised to the curve; x = 2, fade 4, curve 2
// gives 0.25, and pow is skipped when the curve is 1.
inline float ramp (float x, float fadeMs, float curve)
{
    const float r = std::clamp (x / fadeMs, 0.0f, 1.0f);
    return curve != 1.0f ? std::pow (r, curve) : r;
}

inline void start (Source& s, const SourceSettings& p, WaveSamplePtr sample)
{
    // Resetting the whole state makes every start replay the same noise sequence from phase 0.
    s = Source{};
    s.pitchPoints.build (p, 73, 81);
    s.bodyPoints.build (p, 89, 97);
    s.sample = std::move (sample);

    const float styles[6][5] = {
        { -0.8f, -0.2f, 0.17f, 0.72f, 1.5f }, { -0.45f, -0.75f, 0.12f, 0.48f, 2.0f }, { 0.8f, 0.24f, 0.82f, 1.38f, 0.68f },
        { 0.1f, 0.8f, 0.46f, 2.1f, 0.48f },   { -0.62f, 0.66f, 0.24f, 1.27f, 0.55f }, { 0.79f, -0.65f, 0.93f, 0.82f, 1.13f },
    };
    const float x = p[26], y = p[27];
    float sw = 0.0f, sm = 0.0f, sf = 0.0f, sd = 0.0f;

    for (const auto& k : styles)
    {
        // Each style point is weighted by the inverse of its squared distance from (p[26], p[27])
        // plus 0.05, so no weight can become infinite.
        const float w = 1.0f / ((x - k[0]) * (x - k[0]) + 0.05f + (y - k[1]) * (y - k[1]));
        sw += w;
        sm += w * k[2];
        sf += w * k[3];
        sd += w * k[4];
    }

    // The weighted values take over as the position moves away from the origin, fully from radius
    // 2/3; at (0, 0) the factor is 0 and the scales keep 0.35, 1 and 1.
    const float a = std::min (1.5f * std::sqrt (x * x + y * y), 1.0f);
    s.clickNoiseMix = 0.35f + (sm / sw - 0.35f) * a;
    s.clickFreqScale = 1.0f + (sf / sw - 1.0f) * a;
    s.clickDecayScale = 1.0f + (sd / sw - 1.0f) * a;
}

// Any style not listed, 0 included, uses tanh.
inline float shape (float u, int style)
{
    const float sign = u < 0.0f ? -1.0f : 1.0f;

    switch (style)
    {
        case 1: return std::clamp (u, -1.0f, 1.0f);
        case 2: return u / std::sqrt (u * u + 1.0f);
        case 3: return std::tanh (u + 0.4f) - 0.379949f;
        case 4: return std::atan (u) * 0.63662f;
        case 5: return std::sin (std::clamp (u, -3.0f, 3.0f));
        case 6: return sign * (1.0f - std::abs ((float) std::fmod ((double) std::abs (u) + 1.0, 4.0) - 2.0f));
        case 7: return std::round (std::clamp (u, -1.0f, 1.0f) * 12.0f) / 12.0f;
        case 8: return sign * (1.0f - std::exp (-std::abs (u)));
        case 9: return u / (std::abs (u) + 1.0f);
        case 10: return sign * std::sqrt (std::min (std::abs (u), 1.0f));
        case 11: return std::tanh (u) * std::tanh (u) * std::tanh (u);
        default: return std::tanh (u);
    }
}

// Amounts below 0.00001 return x untouched; otherwise the input is scaled by 8a + 1 and mixed with
// x by a, so a = 1 gives shape(9x).
inline float drive (float x, float a, int style)
{
    if (a < 0.00001f)
        return x;

    return x + (shape ((a * 8.0f + 1.0f) * x, style) - x) * a;
}

inline float clip (float z, int character)
{
    switch (character)
    {
        case 1: return std::clamp (z, -1.0f, 1.0f);
        case 2: return z / std::sqrt (z * z + 1.0f);
        case 3: return std::tanh (z + 0.27f) - std::tanh (0.27f);
        default: return std::tanh (z);
    }
}

/** One sample of one source at time t (ms), as the formulas read. */
inline float sample (Source& s, const SourceSettings& p, float t, float R, float k)
{
    const float end = sourceEnd (p);

    if (t >= end)
        return 0.0f;

    // f is the time as a fraction of p[3], held at 1 once p[3] has passed.
    const float f = std::min (t / p[3], 1.0f);
    // The pitch points take part only with at least one inner point; start and end alone make a
    // count of 2.
    const float pointFactor = s.pitchPoints.count >= 3 ? std::exp2 (evalPoints (s.pitchPoints, f) / 12.0f) : 1.0f;
    const float mult = envelope5 (p, 37, f) * k * pointFactor;
    // The pitch glides from p[1] toward p[0], decaying with time constant p[2].
    const float glide = std::exp (-t / p[2]) * (p[1] - p[0]) + p[0];
    // Capped at 0.45 cycles per sample; the next line wraps the phase into 0 to 1.
    const float inc = std::min (glide * mult / R, 0.45f);
    s.phase = (s.phase + inc) - std::floor (s.phase + inc);

    // Noise.
    uint32_t xs = s.noiseState;
    xs ^= xs << 13;
    xs ^= xs >> 17;
    xs ^= xs << 5;
    s.noiseState = xs;
    // The top 24 bits map to -1 up to just below 1.
    const float w = (float) (xs >> 8) * (1.0f / 8388608.0f) - 1.0f;
    s.noiseSmooth = s.noiseSmooth + (w - s.noiseSmooth) * 0.12f;
    const float sm = s.noiseSmooth;

    // The body fades before p[3] only when the source runs on past p[3]; the output fades before
    // the end and also ramps in over its first 0.8 ms.
    const float bodyFade = end > p[3] ? ramp (p[3] - t, p[61], p[62]) : 1.0f;
    const float outFade = std::min (ramp (end - t, p[61], p[62]), t / 0.8f);

    float b = 0.0f;

    if (s.sample == nullptr)
    {
        b = std::exp (-t / (p[3] * p[4])) * std::sin (twoPi * s.phase);
    }
    else
    {
        const auto& data = s.sample->samples;
        const auto n = data.size();

        // Linear interpolation, holding the last sample at the far edge; once past the end the
        // body is 0.
        if (s.samplePos < (double) n)
        {
            const auto i = (size_t) s.samplePos;
            const float s0 = data[i], s1 = data[std::min (i + 1, n - 1)];
            b = s0 + (s1 - s0) * (float) (s.samplePos - (double) i);
            const bool defaultPitch = p[0] == 51.0f && p[1] == 420.0f && p[2] == 23.0f;
            // The divisor is the glide those default values produce, so at the default pitch the
            // sample plays at rate 1 and other settings play it at the ratio of their glide to
            // that one.
            const float rate = defaultPitch ? 1.0f : glide / (std::exp (-t / 23.0f) * 369.0f + 51.0f);
            s.samplePos += (double) (rate * mult * s.sample->sampleRate / R);
        }
    }

    const float a = envelope5 (p, 45, f);
    const float g = evalPoints (s.bodyPoints, f);

    // Click.
    float c = 0.0f;
    const float tc = t - p[28];
    // Fades the click out over the last 2 ms before p[29]; the click is skipped when p[35] is 0.5
    // or more, before it starts, or once this is 0.
    const float cr = std::clamp ((p[29] - tc) * 0.5f, 0.0f, 1.0f);

    if (! (p[35] >= 0.5f || tc < 0.0f || cr == 0.0f))
    {
        const float e = std::exp (-tc / (2.4f * s.clickDecayScale));
        const float fc = std::min (p[6] * s.clickFreqScale * std::exp2 (-p[30]), 0.45f * R);
        const float tone = std::sin (twoPi * fc * tc / 1000.0f);
        // w − sm is the white noise minus its smoothed part.
        c = e * (tone * (1.0f - s.clickNoiseMix) + (w - sm) * s.clickNoiseMix) * p[5] * cr * bodyFade;
    }

    // Grit.
    float r = 0.0f;
    const float tg = p[33] > 0.0f ? p[33] : p[3];
    const float kc = std::clamp (p[8] + 0.5f * p[32], 0.0f, 1.0f);
    const float noise = sm + (w - sm) * kc + (w * w * w - sm) * 0.35f * p[31];

    if (! (p[36] >= 0.5f))
    {
        // When p[33] is set, the grit fades out over the 8 ms before it.
        const float gr = p[33] > 0.0f ? std::clamp ((tg - t) * 0.125f, 0.0f, 1.0f) : 1.0f;
        r = std::exp (-t / (tg * p[34])) * noise * p[7] * gr;
    }

    float x = c + b * (1.0f + g) * a * bodyFade + r;

    // Chain.
    const float dEnv = envelope5 (p, 53, f);
    // Three drive stages in series share one envelope, each with its own decay and amount, and
    // each amount is capped at 1.
    x = drive (x, std::min (std::exp (-t / p[10]) * dEnv * p[9], 1.0f), (int) p[19]);
    x = drive (x, std::min (std::exp (-t / p[21]) * dEnv * p[20], 1.0f), (int) p[22]);
    x = drive (x, std::min (std::exp (-t / p[24]) * dEnv * p[23], 1.0f), (int) p[25]);

    const float kl = std::exp (-2.0f * pi * p[11] / R);
    // One-pole lowpass with its corner at p[11] Hz.
    s.lowpassState = s.lowpassState + (x - s.lowpassState) * (1.0f - kl);
    const float l = s.lowpassState;

    const float gq = std::min (p[12] / R, 0.12f);
    const float cq = 2.0f * std::sin (pi * gq);
    // eqLow is updated from the previous band value before eqBand changes, so this order is part
    // of the filter.
    s.eqLow = s.eqLow + s.eqBand * cq;
    s.eqBand = ((l - s.eqLow) - s.eqBand * 1.4f) * cq + s.eqBand;
    const float gEq = std::pow (10.0f, p[13] / 20.0f);
    const float e = l + (gEq - 1.0f) * s.eqBand * 1.4f;

    float db = 0.0f;

    // Each block is a timed bump: a centre time, a size and a width; bumps with a size of 0 are
    // skipped.
    for (int base : { 16, 63, 66, 69 })
    {
        if (p[(size_t) base + 1] != 0.0f)
        {
            const float z = (t - p[(size_t) base]) / p[(size_t) base + 2];
            db = db + std::exp (-0.5f * (z * z)) * p[(size_t) base + 1];
        }
    }

    // The summed bumps are clamped to -36 to 24 and turned into a gain; a sum of exactly 0 gives 1
    // without the exp.
    const float bandGain = db == 0.0f ? 1.0f : std::exp (std::clamp (db, -36.0f, 24.0f) * 0.11512925f);
    // Dividing by p[14], clipping and multiplying back keeps the output within ±p[14] × outFade;
    // for a large z the output approaches p[14] × outFade.
    const float z = bandGain * e / p[14];
    const float y = std::clamp (clip (z, (int) p[15]), -1.0f, 1.0f);

    return p[14] * outFade * y;
}

} // namespace ombrel::test::reference
