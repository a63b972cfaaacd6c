#include "LaneMix.h"

#include "Float4.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
const MorphCoefficients& updateMorph (MorphCoefficients& cache, const GlobalSettings& g, float sampleRate, int mask,
                                      float returnBlend, int laneCount) noexcept
{
    if (cache.crossoverHz != g[gp::crossoverHz] || cache.sampleRate != sampleRate)
    {
        const float k = std::exp (g[gp::crossoverHz] * -6.28318530717958647692f / sampleRate);
        cache.crossoverHz = g[gp::crossoverHz];
        cache.sampleRate = sampleRate;
        cache.crossoverMix = 1.0f - k;
    }

    const float lowPosition = g[gp::splitMorph] > 0.5f ? g[gp::lowMorph] : g[gp::morph];

    if (cache.position != g[gp::morph] || cache.lowPosition != lowPosition || cache.returnBlend != returnBlend
        || cache.mask != mask || cache.count != laneCount)
    {
        cache.main = morphBlend (g[gp::morph], laneCount, mask, returnBlend);
        cache.low = morphBlend (lowPosition, laneCount, mask, returnBlend);
        cache.position = g[gp::morph];
        cache.lowPosition = lowPosition;
        cache.returnBlend = returnBlend;
        cache.mask = mask;
        cache.count = laneCount;
    }

    return cache;
}

void mixLanes (const LaneMixInput& in, const GlobalSettings& g, const MorphCoefficients* morph, float returnBlend,
               float* crossoverLow, float* mix) noexcept
{
    // Everything the loop reads, in locals: the mix's stores could otherwise alias them.
    const float gain = in.velocityGain, output = g[gp::output];
    const float* lanes = in.lanes;
    const int numSamples = in.numSamples;

    if (morph == nullptr)
    {
        for (int k = 0; k < numSamples; ++k)
            *mix++ += limitToFullScale (lanes[k * maxMorphLanes] * gain * output);

        return;
    }

    const int i0 = morph->main.first, i1 = morph->main.second, j0 = morph->low.first, j1 = morph->low.second;
    const float f = morph->main.fraction, gl = morph->low.fraction, crossoverMix = morph->crossoverMix;
    const bool matchLevel = g[gp::matchLevel] > 0.5f;
    const bool cleanAttack = g[gp::cleanAttack] > 0.5f;
    const bool fourLaneReturn = in.laneCount == 4 && returnBlend >= 0.0f;
    alignas (16) float low[maxMorphLanes];
    Float4 lowBands = Float4::load (crossoverLow);

    for (int k = 0; k < numSamples; ++k)
    {
        const float* s = lanes + k * maxMorphLanes;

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
            const float w = std::clamp ((in.timesMs[k] - 3.0f) * 0.125f, 0.0f, 1.0f);
            const float ref = fourLaneReturn ? s[i0] + (s[i1] - s[i0]) * f : (f >= 0.5f ? s[i1] : s[i0]);
            c = ref + (c - ref) * w;
        }

        // A voice whose sound is not a number adds silence, so the others still sound.
        *mix++ += limitToFullScale (c * gain * output);
    }

    lowBands.store (crossoverLow);
}
} // namespace ombrel
