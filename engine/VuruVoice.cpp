#include "VuruVoice.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
void VuruVoice::reset() noexcept
{
    for (auto& s : settings)
        s.fill (0.0f);

    for (auto& s : states)
        s = SourceVoiceState {};

    std::fill (std::begin (crossoverLow), std::end (crossoverLow), 0.0f);
    elapsedMs = 0.0f;
    pitchFactor = 1.0f;
    velocityGain = 1.0f;
    lengthMs = 0.0f;
    sourceCount = 0;
    lanes = SourceLanes<Float4> {};
    preparedRate = 0.0f;
    blockPosition = 0;
    blockLength = 0;
    morphCache = MorphCache {};
}

void startVoice (VuruVoice& voice, const SourceSettings* settings, WaveSamplePtr* samples, int sourceCount, float pitchFactor,
                 float velocityGain) noexcept
{
    voice.reset();
    voice.sourceCount = sourceCount;
    voice.pitchFactor = pitchFactor;
    voice.velocityGain = velocityGain;

    for (int lane = 0; lane < sourceCount; ++lane)
    {
        voice.settings[lane] = settings[lane];
        startSourceState (voice.states[lane], voice.settings[lane], std::move (samples[lane]));
        voice.lengthMs = std::max (voice.lengthMs, sourceEnd (voice.settings[lane]));
    }
}

namespace
{
    /** Renders the next block of the lanes into the voice. */
    void renderNextBlock (VuruVoice& v, float sampleRate) noexcept
    {
        // The per-note values are computed once, at the first sample (the rate
        // is only known here); the running state starts from the fresh states.
        if (v.preparedRate != sampleRate)
        {
            prepareSourceLanes (v.lanes, v.settings, v.states, v.sourceCount, sampleRate, v.pitchFactor);

            if (v.preparedRate == 0.0f)
                loadRunningState (v.lanes, v.states);

            v.preparedRate = sampleRate;
        }

        // The block's samples at the times the voice will reach sample by sample.
        float times[maxBlockSamples];
        float t = v.elapsedMs;

        for (auto& time : times)
        {
            time = t;
            t = t + 1000.0f / sampleRate;
        }

        Float4 block[maxBlockSamples];
        renderSourceBlock (v.lanes, v.states, times, maxBlockSamples, sampleRate, block);

        for (int k = 0; k < maxBlockSamples; ++k)
            block[k].store (v.laneBlock[k]);

        v.blockPosition = 0;
        v.blockLength = maxBlockSamples;
    }

    /** The four lanes' next sample (lanes without a source read 0). */
    inline const float* nextLanes (VuruVoice& v, float sampleRate) noexcept
    {
        if (v.blockPosition >= v.blockLength || v.preparedRate != sampleRate)
            renderNextBlock (v, sampleRate);

        return v.laneBlock[v.blockPosition++];
    }
} // namespace

void renderLanes (VuruVoice& v, float sampleRate, float* out) noexcept
{
    if (v.sourceCount <= 0)
        return;

    const float* lanes = nextLanes (v, sampleRate);

    for (int i = 0; i < v.sourceCount; ++i)
        out[i] = lanes[i];
}

float voiceSample (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask, float returnBlend) noexcept
{
    if (v.elapsedMs >= v.lengthMs)
        return 0.0f;

    const float t = v.elapsedMs;
    const float* s = nextLanes (v, sampleRate);
    float c;

    if (v.sourceCount == 1)
    {
        c = s[0];
    }
    else
    {
        auto& cache = v.morphCache;

        if (cache.crossoverHz != g[gp::crossoverHz] || cache.sampleRate != sampleRate)
        {
            const float k = std::exp (g[gp::crossoverHz] * -6.28318530717958647692f / sampleRate);
            cache.crossoverHz = g[gp::crossoverHz];
            cache.sampleRate = sampleRate;
            cache.crossoverMix = 1.0f - k;
        }

        // Each lane's low band, all four at once (lanes without a source stay at 0).
        const Float4 previousLow = Float4::load (v.crossoverLow);
        (previousLow + (Float4::load (s) - previousLow) * cache.crossoverMix).store (v.crossoverLow);
        const float* low = v.crossoverLow;

        const float lowPosition = g[gp::splitMorph] > 0.5f ? g[gp::lowMorph] : g[gp::morph];

        if (cache.position != g[gp::morph] || cache.lowPosition != lowPosition || cache.returnBlend != returnBlend
            || cache.mask != mask || cache.count != v.sourceCount)
        {
            cache.main = morphBlend (g[gp::morph], v.sourceCount, mask, returnBlend);
            cache.low = morphBlend (lowPosition, v.sourceCount, mask, returnBlend);
            cache.position = g[gp::morph];
            cache.lowPosition = lowPosition;
            cache.returnBlend = returnBlend;
            cache.mask = mask;
            cache.count = v.sourceCount;
        }

        const auto& main = cache.main;
        const auto& lowBand = cache.low;

        const int i0 = main.first, i1 = main.second, j0 = lowBand.first, j1 = lowBand.second;
        const float f = main.fraction, gl = lowBand.fraction;

        c = (s[i0] - low[i0]) * (1.0f - f) + (low[j0] + (low[j1] - low[j0]) * gl) + (s[i1] - low[i1]) * f;

        if (g[gp::matchLevel] > 0.5f)
        {
            // Level compensation: up to +55 % mid-fade, never louder than the louder lane.
            const float peak = std::max (std::abs (s[i0]), std::abs (s[i1]));
            c = std::clamp ((1.0f + 2.2f * f * (1.0f - f)) * c, -peak, peak);
        }

        if (g[gp::cleanAttack] > 0.5f)
        {
            // The first 3 ms come from one source, then 8 ms crossfade into the full morph.
            const float w = std::clamp ((t - 3.0f) * 0.125f, 0.0f, 1.0f);
            const float ref = (v.sourceCount == 4 && returnBlend >= 0.0f) ? s[i0] + (s[i1] - s[i0]) * f
                                                                           : (f >= 0.5f ? s[i1] : s[i0]);
            c = ref + (c - ref) * w;
        }
    }

    v.elapsedMs = t + 1000.0f / sampleRate;
    return std::clamp (c * v.velocityGain * g[gp::output], -1.0f, 1.0f);
}

} // namespace ombrel
