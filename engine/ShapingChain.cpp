/*
 * Turns a source's shaping settings into chain values for three drive stages, a lowpass, an EQ,
 * four gain bands and the clip ceiling; finishChainParams flags the stages any lane uses and
 * groups the lanes' drive styles and clip characters, and makeChainParams does both for one lane.
 */
#include "ShapingChain.h"

#include "PointList.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
namespace
{
    constexpr float pi = 3.14159265358979323846f;

    /** Index of each gain band's time; its gain and width follow it. */
    constexpr int bandIndices[4] = { sp::gainPointTime, sp::gainPointTime2, sp::gainPointTime2 + 3, sp::gainPointTime2 + 6 };
    constexpr int amountIndices[3] = { sp::drive, sp::drive2, sp::drive3 };
    constexpr int decayIndices[3] = { sp::driveDecay, sp::driveDecay2, sp::driveDecay3 };
    constexpr int styleIndices[3] = { sp::driveStyle, sp::driveStyle2, sp::driveStyle3 };

    bool anyLane (float v) noexcept
    {
        return v != 0.0f;
    }
    template <FourLanes V>
    bool anyLane (V v) noexcept
    {
        return anyOf (v != 0.0f);
    }
} // namespace

ChainValues<float> makeChainValues (const SourceSettings& p, float sampleRate) noexcept
{
    ChainValues<float> v;

    for (int stage = 0; stage < 3; ++stage)
    {
        v.driveAmount[stage] = p[(size_t) amountIndices[stage]];
        v.invDriveDecayMs[stage] = 1.0f / p[(size_t) decayIndices[stage]];
        // Per-sample ratio of the drive's decay: 50 ms at 48 kHz gives e^(−1/2400) ≈ 0.99958.
        v.driveDecayStep[stage] = std::exp (-(1000.0f / sampleRate) * v.invDriveDecayMs[stage]);
    }

    // One-pole mix 1 − e^(−2π × cutoff / rate): 1 kHz at 48 kHz gives about 0.123.
    v.lowpassMix = 1.0f - std::exp (-2.0f * pi * p[sp::lowPass] / sampleRate);

    // The EQ coefficient stops growing at 0.12 of the sample rate.
    const float g = std::min (p[sp::eqFrequency] / sampleRate, 0.12f);
    // At 48 kHz the cap is hit from 5760 Hz, where the coefficient is 2 sin(0.12π) ≈ 0.736.
    v.eqCoefficient = 2.0f * std::sin (pi * g);
    // Linear EQ gain minus one, so 0 dB gives 0 and turns the EQ off in finishChainParams.
    v.eqGainMinusOne = std::pow (10.0f, p[sp::eqGain] / 20.0f) - 1.0f;

    for (int b = 0; b < 4; ++b)
    {
        // Each band reads its time, gain in dB and width from three consecutive settings.
        v.bandTimeMs[b] = p[(size_t) bandIndices[b]];
        v.bandGainDb[b] = p[(size_t) bandIndices[b] + 1];
        v.invBandWidthMs[b] = 1.0f / p[(size_t) bandIndices[b] + 2];
        v.bandStep[b] = (1000.0f / sampleRate) * v.invBandWidthMs[b];
        v.bandCurve[b] = std::exp (-(v.bandStep[b] * v.bandStep[b]));
    }

    v.ceiling = p[sp::clipCeiling];
    v.invCeiling = 1.0f / p[sp::clipCeiling];
    return v;
}

template <typename V>
void finishChainParams (ChainParams<V>& chain, const int (*driveStyles)[laneCount<V>], const int* clipCharacters) noexcept
{
    const auto& v = chain.values;

    for (int stage = 0; stage < 3; ++stage)
    {
        // A stage is off only when every lane's amount is exactly 0.
        chain.stageOn[stage] = anyLane (v.driveAmount[stage]);
        chain.driveStyles[stage] = makeShaperSet<V> (driveStyles[stage]);
    }

    chain.clipCharacters = makeShaperSet<V> (clipCharacters);
    chain.eqOn = anyLane (v.eqGainMinusOne);
    chain.bandsOn = false;

    for (int b = 0; b < 4; ++b)
    {
        // A band at 0 dB in every lane is off; bandsOn is set when any band is on.
        chain.bandOn[b] = anyLane (v.bandGainDb[b]);
        chain.bandsOn = chain.bandsOn || chain.bandOn[b];
    }
}

template void finishChainParams<float> (ChainParams<float>&, const int (*)[1], const int*) noexcept;
template void finishChainParams<Float4> (ChainParams<Float4>&, const int (*)[4], const int*) noexcept;
#if OMBREL_USE_SSE2
template void finishChainParams<PortableFloat4> (ChainParams<PortableFloat4>&, const int (*)[4], const int*) noexcept;
#endif

ChainParams<float> makeChainParams (const SourceSettings& p, float sampleRate) noexcept
{
    ChainParams<float> chain;
    chain.values = makeChainValues (p, sampleRate);

    int styles[3][1];

    // Values that are not numbers or lie outside the list fall back to Smooth, as the clip
    // character falls back to Soft.
    for (int stage = 0; stage < 3; ++stage)
        styles[stage][0] = knownDriveStyle (choiceIndex (p[(size_t) styleIndices[stage]]));

    const int clip = knownClipCharacter (choiceIndex (p[sp::clipCharacter]));
    finishChainParams (chain, styles, &clip);
    return chain;
}

float shapeChain (ChainState<float>& filters, const SourceSettings& p, float x, float t, float f, float sampleRate) noexcept
{
    const auto chain = makeChainParams (p, sampleRate);
    // The drive envelope is read at the body fraction f and passed with t to shapeChainBlock as a
    // one-sample block.
    const float driveEnvelope = envelope5 (p, sp::driveEnvelope, f);
    float y = x;
    shapeChainBlock (filters, chain, &y, &t, &driveEnvelope, 1);
    return y;
}

float gainBandsDb (const SourceSettings& p, float t) noexcept
{
    return gainBandsDb (makeChainParams (p, 48000.0f), t);
}

float gainBandsFactor (const SourceSettings& p, float t) noexcept
{
    return gainBandsFactor (makeChainParams (p, 48000.0f), t);
}

} // namespace ombrel
