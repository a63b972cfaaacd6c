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
        s = SourceVoiceState{};

    std::fill (std::begin (crossoverLow), std::end (crossoverLow), 0.0f);
    pitchFactor = 1.0f;
    velocityGain = 1.0f;
    lengthMs = 0.0f;
    sourceCount = 0;
    lanes = SourceLanes<Float4>{};
    preparedRate = 0.0f;
    std::fill (std::begin (blockTimesMs), std::end (blockTimesMs), 0.0f);
    blockPosition = 0;
    blockLength = 0;
    morphCache = MorphCache{};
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
    /** Renders the lanes' next block, from the voice's current time on. */
    void renderNextBlock (VuruVoice& v, float sampleRate) noexcept
    {
        // The per-note values are computed at the first sample (the rate is only
        // known here), and again should the rate change.
        if (v.preparedRate != sampleRate)
        {
            prepareSourceLanes (v.lanes, v.settings, v.states, v.sourceCount, sampleRate, v.pitchFactor);
            v.preparedRate = sampleRate;
        }

        auto& times = v.blockTimesMs;
        times[0] = times[v.blockPosition];

        for (int k = 1; k <= maxBlockSamples; ++k)
            times[k] = times[k - 1] + 1000.0f / sampleRate;

        Float4 block[maxBlockSamples];
        renderSourceBlock (v.lanes, v.states, times, maxBlockSamples, sampleRate, block);

        for (int k = 0; k < maxBlockSamples; ++k)
            block[k].store (v.laneBlock[k]);

        v.blockPosition = 0;
        v.blockLength = maxBlockSamples;
    }

    /** The block holding the voice's next sample, rendered when needed. */
    void ensureBlock (VuruVoice& v, float sampleRate) noexcept
    {
        if (v.blockPosition >= v.blockLength || v.preparedRate != sampleRate)
            renderNextBlock (v, sampleRate);
    }

    /** The morph's coefficients for these global values. */
    const VuruVoice::MorphCache& morphFor (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask,
                                           float returnBlend) noexcept
    {
        auto& cache = v.morphCache;

        if (cache.crossoverHz != g[gp::crossoverHz] || cache.sampleRate != sampleRate)
        {
            const float k = std::exp (g[gp::crossoverHz] * -6.28318530717958647692f / sampleRate);
            cache.crossoverHz = g[gp::crossoverHz];
            cache.sampleRate = sampleRate;
            cache.crossoverMix = 1.0f - k;
        }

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

        return cache;
    }

    /** The lanes of samples first … end−1 of the current block combined by the
        morph, then gained and limited, added to mix[0 …].
    */
    void mixBlockSamples (VuruVoice& v, const GlobalSettings& g, const VuruVoice::MorphCache* morph, float returnBlend, int first,
                          int end, float* mix) noexcept
    {
        // Everything the loop reads from the voice, in locals: the mix's stores
        // could otherwise alias them.
        const float gain = v.velocityGain, output = g[gp::output];

        if (morph == nullptr)
        {
            for (int k = first; k < end; ++k)
                *mix++ += limitToFullScale (v.laneBlock[k][0] * gain * output);

            return;
        }

        const int i0 = morph->main.first, i1 = morph->main.second, j0 = morph->low.first, j1 = morph->low.second;
        const float f = morph->main.fraction, gl = morph->low.fraction, crossoverMix = morph->crossoverMix;
        const bool matchLevel = g[gp::matchLevel] > 0.5f;
        const bool cleanAttack = g[gp::cleanAttack] > 0.5f;
        const bool fourLaneReturn = v.sourceCount == 4 && returnBlend >= 0.0f;
        alignas (16) float low[VuruVoice::maxLanes];
        Float4 lowBands = Float4::load (v.crossoverLow);

        for (int k = first; k < end; ++k)
        {
            const float* s = v.laneBlock[k];

            // Each lane's low band, all four at once (lanes without a source stay at 0).
            lowBands = lowBands + (Float4::load (s) - lowBands) * crossoverMix;
            lowBands.store (low);

            float c = (s[i0] - low[i0]) * (1.0f - f) + (low[j0] + (low[j1] - low[j0]) * gl) + (s[i1] - low[i1]) * f;

            if (matchLevel)
            {
                // Level compensation: up to +55 % mid-fade, never louder than the louder lane.
                const float peak = std::max (std::abs (s[i0]), std::abs (s[i1]));
                c = std::clamp ((1.0f + 2.2f * f * (1.0f - f)) * c, -peak, peak);
            }

            if (cleanAttack)
            {
                // The first 3 ms come from one source, then 8 ms crossfade into the full morph.
                const float w = std::clamp ((v.blockTimesMs[k] - 3.0f) * 0.125f, 0.0f, 1.0f);
                const float ref = fourLaneReturn ? s[i0] + (s[i1] - s[i0]) * f : (f >= 0.5f ? s[i1] : s[i0]);
                c = ref + (c - ref) * w;
            }

            // A voice whose sound is not a number adds silence, so the others still sound.
            *mix++ += limitToFullScale (c * gain * output);
        }

        lowBands.store (v.crossoverLow);
    }
} // namespace

void renderVoice (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask, float returnBlend, float* mix,
                  int numSamples) noexcept
{
    if (! v.isSounding())
        return;

    const auto* morph = v.sourceCount > 1 ? &morphFor (v, g, sampleRate, mask, returnBlend) : nullptr;

    while (numSamples > 0 && v.isSounding())
    {
        ensureBlock (v, sampleRate);

        // This block's samples within the stretch, up to the voice's end.
        const int first = v.blockPosition;
        const int last = std::min (v.blockLength, first + numSamples);
        int end = first;

        while (end < last && v.blockTimesMs[end] < v.lengthMs)
            ++end;

        mixBlockSamples (v, g, morph, returnBlend, first, end, mix);
        v.blockPosition = end;
        mix += end - first;
        numSamples -= end - first;
    }
}

float voiceSample (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask, float returnBlend) noexcept
{
    if (! v.isSounding())
        return 0.0f;

    // Adding to −0 leaves every value exactly as it is, −0 included.
    float y = -0.0f;
    renderVoice (v, g, sampleRate, mask, returnBlend, &y, 1);
    return y;
}

void renderLanes (VuruVoice& v, float sampleRate, float* out) noexcept
{
    if (v.sourceCount <= 0)
        return;

    ensureBlock (v, sampleRate);
    const float* lanes = v.laneBlock[v.blockPosition++];

    for (int i = 0; i < v.sourceCount; ++i)
        out[i] = lanes[i];
}

} // namespace ombrel
