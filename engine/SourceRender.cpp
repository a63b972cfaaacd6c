#include "SourceRender.h"

#include "ClickLayer.h"
#include "GritLayer.h"
#include "Noise.h"
#include "ShapingChain.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
namespace
{
    constexpr float twoPi = 6.28318530717958647692f;

    /** The body's glide: from Start pitch toward Fundamental with time constant Pitch fall. */
    inline float glideHz (const SourceSettings& p, float t) noexcept
    {
        return std::exp (-t / p[sp::pitchFall]) * (p[sp::startPitch] - p[sp::fundamental]) + p[sp::fundamental];
    }

    /** Multiplier of the body's pitch: pitch envelope × note pitch factor × pitch points. */
    inline float pitchMultiplier (const SourceVoiceState& s, const SourceSettings& p, float f, float pitchFactor) noexcept
    {
        float pointFactor = 1.0f;

        if (s.pitchPoints.count >= 3)
            pointFactor = std::exp2 (evalPoints (s.pitchPoints, f) / 12.0f);

        return envelope5 (p, sp::pitchEnvelope, f) * pitchFactor * pointFactor;
    }

    /** The WAV body: linear interpolation at the read position, which then moves on
        by the pitch curve's ratio to the default curve. Silent past the last sample.
    */
    inline float wavBody (SourceVoiceState& s, const SourceSettings& p, float t, float mult, float sampleRate) noexcept
    {
        const auto& data = s.sample->samples;
        const auto n = data.size();

        if (s.samplePos >= (double) n)
            return 0.0f;

        const auto i = (size_t) s.samplePos;
        const float s0 = data[i];
        const float s1 = data[std::min (i + 1, n - 1)];
        const float b = s0 + (s1 - s0) * (float) (s.samplePos - (double) i);

        const float increment = wavRate (p, t) * mult * s.sample->sampleRate / sampleRate;
        s.samplePos += (double) increment;
        return b;
    }
} // namespace

float sourceEnd (const SourceSettings& p) noexcept
{
    const bool gritExtends = p[sp::gritDuration] > 0.0f && p[sp::muteGrit] < 0.5f && p[sp::gritLevel] > 0.0f;
    return gritExtends ? std::max (p[sp::duration], p[sp::gritDuration]) : p[sp::duration];
}

float wavRate (const SourceSettings& p, float t) noexcept
{
    if (p[sp::fundamental] == 51.0f && p[sp::startPitch] == 420.0f && p[sp::pitchFall] == 23.0f)
        return 1.0f;

    return glideHz (p, t) / (std::exp (-t / 23.0f) * 369.0f + 51.0f);
}

float fadeRamp (float remainingMs, float tailFadeMs, float fadeCurve) noexcept
{
    const float r = std::clamp (remainingMs / tailFadeMs, 0.0f, 1.0f);
    return fadeCurve != 1.0f ? std::pow (r, fadeCurve) : r;
}

void startSourceState (SourceVoiceState& state, const SourceSettings& settings, WaveSamplePtr sample) noexcept
{
    state = SourceVoiceState {};
    state.pitchPoints.build (settings, sp::pitchPointTime1, sp::pitchPointOffset1);
    state.bodyPoints.build (settings, sp::bodyPointTime1, sp::bodyPointGain1);
    state.sample = std::move (sample);

    const auto click = clickStyleBlend (settings[sp::clickTextureX], settings[sp::clickTextureY]);
    state.clickNoiseMix = click.noiseMix;
    state.clickFreqScale = click.freqScale;
    state.clickDecayScale = click.decayScale;
}

float renderSource (SourceVoiceState& s, const SourceSettings& p, float t, float sampleRate, float pitchFactor) noexcept
{
    const float endMs = sourceEnd (p);

    if (t >= endMs)
        return 0.0f;

    const float f = std::min (t / p[sp::duration], 1.0f);

    // Body oscillator: the glide times the pitch multiplier, never above 0.45 of the rate.
    const float mult = pitchMultiplier (s, p, f, pitchFactor);
    const float increment = std::min (glideHz (p, t) * mult / sampleRate, 0.45f);
    const float advanced = s.phase + increment;
    s.phase = advanced - std::floor (advanced);

    const auto noise = noiseStep (s.noiseState, s.noiseSmooth);

    // Fades: the body's own tail fade when the grit outlasts it, and the whole
    // source's fade-out before its end with a 0.8 ms fade-in.
    const float tailFadeMs = p[sp::tailFade];
    const float fadeCurve = p[sp::fadeCurve];
    const float bodyFade = endMs > p[sp::duration] ? fadeRamp (p[sp::duration] - t, tailFadeMs, fadeCurve) : 1.0f;
    const float outFade = std::min (fadeRamp (endMs - t, tailFadeMs, fadeCurve), t / 0.8f);

    const float body = s.sample != nullptr
                           ? wavBody (s, p, t, mult, sampleRate)
                           : std::exp (-t / (p[sp::duration] * p[sp::bodyDecay])) * std::sin (twoPi * s.phase);

    const float amplitude = envelope5 (p, sp::amplitudeEnvelope, f);
    const float bodyGain = evalPoints (s.bodyPoints, f);

    const ClickStyle clickStyle { s.clickNoiseMix, s.clickFreqScale, s.clickDecayScale };
    const float click = clickSample (clickStyle, p, t, sampleRate, noise.white, noise.smooth, bodyFade);
    const float grit = gritSample (p, t, noise.white, noise.smooth);

    const float layers = click + body * (1.0f + bodyGain) * amplitude * bodyFade + grit;

    // The shaping chain ends in the clipper, which keeps the value within ±1.
    const float shaped = shapeChain (s, p, layers, t, f, sampleRate);

    return p[sp::clipCeiling] * outFade * shaped;
}

} // namespace ombrel
