/*
 * Gives one source's end time, starts its per-note state from its settings, and renders it one
 * sample at a time through a one-lane SourceLanes. startSingleSource must run first, and
 * renderSource prepares the lane again on every call.
 */
#include "SourceRender.h"

#include "ClickLayer.h"

#include <algorithm>

namespace ombrel
{
float sourceEnd (const SourceSettings& p) noexcept
{
    // The grit extends the end only when it has its own duration, is not muted and has a positive
    // level.
    const bool gritExtends = p[sp::gritDuration] > 0.0f && p[sp::muteGrit] < 0.5f && p[sp::gritLevel] > 0.0f;
    return gritExtends ? std::max (p[sp::duration], p[sp::gritDuration]) : p[sp::duration];
}

void startSourceState (SourceVoiceState& state, const SourceSettings& settings, WaveSamplePtr sample) noexcept
{
    // Resets the state first, so no points or sample from an earlier note remain.
    state = SourceVoiceState{};
    state.pitchPoints.build (settings, sp::pitchPointTime1, sp::pitchPointOffset1);
    state.bodyPoints.build (settings, sp::bodyPointTime1, sp::bodyPointGain1);
    state.sample = std::move (sample);

    const auto click = clickStyleBlend (settings[sp::clickTextureX], settings[sp::clickTextureY]);
    state.clickNoiseMix = click.noiseMix;
    state.clickFreqScale = click.freqScale;
    state.clickDecayScale = click.decayScale;
}

void startSingleSource (SingleSource& source, const SourceSettings& settings, WaveSamplePtr sample) noexcept
{
    source.lane = SourceLanes<float>{};
    startSourceState (source.note, settings, std::move (sample));
}

float renderSource (SingleSource& source, const SourceSettings& p, float t, float sampleRate, float pitchFactor) noexcept
{
    // At or after the end the result is 0, and the lane's running state is left untouched.
    if (t >= sourceEnd (p))
        return 0.0f;

    prepareSourceLanes (source.lane, &p, &source.note, 1, sampleRate, pitchFactor);
    float y = 0.0f;
    renderSourceBlock (source.lane, &source.note, &t, 1, sampleRate, &y);
    return y;
}

} // namespace ombrel
