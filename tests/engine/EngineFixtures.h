#pragma once

#include "FactorySettings.h"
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
    auto p = ordinarySettings();
    p[sp::fundamental] = 100.0f;
    p[sp::startPitch] = 100.0f;
    p[sp::pitchFall] = 23.0f;
    p[sp::duration] = 430.0f;
    p[sp::bodyDecay] = 0.27f;
    p[sp::clickLevel] = 0.0f;
    p[sp::gritLevel] = 0.0f;
    p[sp::drive] = 0.0f;
    p[sp::lowPass] = 18000.0f;
    p[sp::clipCeiling] = 1.0f;
    p[sp::clipCharacter] = 1.0f; // "Hard"
    p[sp::muteClick] = 1.0f;
    p[sp::muteGrit] = 1.0f;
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
