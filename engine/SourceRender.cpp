#include "SourceRender.h"

#include "ClickLayer.h"
#include "SourceLanes.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
float sourceEnd (const SourceSettings& p) noexcept
{
    const bool gritExtends = p[sp::gritDuration] > 0.0f && p[sp::muteGrit] < 0.5f && p[sp::gritLevel] > 0.0f;
    return gritExtends ? std::max (p[sp::duration], p[sp::gritDuration]) : p[sp::duration];
}

float wavRate (const SourceSettings& p, float t) noexcept
{
    if (p[sp::fundamental] == 51.0f && p[sp::startPitch] == 420.0f && p[sp::pitchFall] == 23.0f)
        return 1.0f;

    const float glideHz = std::exp (-t / p[sp::pitchFall]) * (p[sp::startPitch] - p[sp::fundamental]) + p[sp::fundamental];
    return glideHz / (std::exp (-t / 23.0f) * 369.0f + 51.0f);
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
    if (t >= sourceEnd (p))
        return 0.0f;

    // The same render a voice runs for its lanes, here for one source: its
    // per-note values are worked out on every call.
    SourceLanes<float> lane;
    prepareSourceLanes (lane, &p, &s, 1, sampleRate, pitchFactor);
    loadRunningState (lane, &s);
    float y = 0.0f;
    renderSourceBlock (lane, &s, &t, 1, sampleRate, &y);
    storeRunningState (lane, &s);
    return y;
}

} // namespace ombrel
