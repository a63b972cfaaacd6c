#pragma once

#include "SourceParameters.h"
#include "VuruVoice.h"

#include <memory>
#include <vector>

namespace ombrel::test
{
/** Test sample rate at which the shaping chain is transparent: the 18 kHz
    one-pole low-pass has a coefficient of e^(−2π·18000/8000) ≈ 7e−7, so it
    passes the signal within 1e−6; EQ and gain bands at 0 dB, drive 0 and the
    "Hard" clip at ceiling 1 leave it as it is.
*/
constexpr float transparentRate = 8000.0f;

/** A source with a steady 100 Hz body (no glide), flat envelopes, no points,
    no click, grit or drive, and a clip that passes values within ±1.
*/
inline SourceSettings transparentSource()
{
    SourceSettings p {};
    p[sp::fundamental] = 100.0f;
    p[sp::startPitch] = 100.0f;
    p[sp::pitchFall] = 23.0f;
    p[sp::duration] = 430.0f;
    p[sp::bodyDecay] = 0.27f;
    p[sp::clickLevel] = 0.0f;
    p[sp::clickColour] = 2900.0f;
    p[sp::gritLevel] = 0.0f;
    p[sp::gritColour] = 0.48f;
    p[sp::drive] = 0.0f;
    p[sp::driveDecay] = 65.0f;
    p[sp::lowPass] = 18000.0f;
    p[sp::eqFrequency] = 110.0f;
    p[sp::eqGain] = 0.0f;
    p[sp::clipCeiling] = 1.0f;
    p[sp::clipCharacter] = 1.0f; // "Hard"
    p[sp::driveDecay2] = 90.0f;
    p[sp::driveDecay3] = 40.0f;
    p[sp::clickCut] = 100.0f;
    p[sp::gritFade] = 0.55f;
    p[sp::muteClick] = 1.0f;
    p[sp::muteGrit] = 1.0f;

    for (int base : { (int) sp::pitchEnvelope, (int) sp::amplitudeEnvelope, (int) sp::driveEnvelope })
    {
        for (int i = 0; i < 5; ++i)
            p[(size_t) (base + i)] = 1.0f;

        p[(size_t) (base + 5)] = 0.06f;
        p[(size_t) (base + 6)] = 0.22f;
        p[(size_t) (base + 7)] = 0.55f;
    }

    p[sp::tailFade] = 8.0f;
    p[sp::fadeCurve] = 1.0f;

    for (int band = 0; band < 4; ++band)
    {
        const int base = band == 0 ? (int) sp::gainPointTime : (int) sp::gainPointTime2 + (band - 1) * 3;
        p[(size_t) base] = 70.0f;
        p[(size_t) base + 2] = 24.0f;
    }

    p[sp::wavDuration] = 400.0f;

    for (int n = 0; n < 8; ++n)
    {
        p[(size_t) (sp::pitchPointTime1 + n)] = -1.0f;
        p[(size_t) (sp::bodyPointTime1 + n)] = -1.0f;
    }

    return p;
}

/** A WAV of `frames` copies of one value: a body whose output does not depend
    on the read position until it runs out.
*/
inline WaveSamplePtr constantWave (float value, int frames, float rate = transparentRate)
{
    auto w = std::make_shared<WaveSample>();
    w->sampleRate = rate;
    w->samples.assign ((size_t) frames, value);
    return w;
}

inline WaveSamplePtr waveOf (std::vector<float> samples, float rate = transparentRate)
{
    auto w = std::make_shared<WaveSample>();
    w->sampleRate = rate;
    w->samples = std::move (samples);
    return w;
}

} // namespace ombrel::test
