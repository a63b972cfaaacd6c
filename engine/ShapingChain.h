#pragma once

#include "Shapers.h"
#include "SourceParameters.h"

namespace ombrel
{
/** A source's chain values for a note, one value per lane. */
template <typename V>
struct ChainValues
{
    V driveAmount[3];     // Drive, Drive 2, Drive 3
    V invDriveDecayMs[3]; // 1 / their decay time constants
    V driveDecayStep[3];  // each decay's ratio from one sample to the next
    V lowpassMix;         // 1 − e^(−2π × Low-pass / rate)
    V eqCoefficient;      // 2 sin(π × min(EQ frequency / rate, 0.12))
    V eqGainMinusOne;     // 10^(EQ gain / 20) − 1
    V bandTimeMs[4];
    V bandGainDb[4];
    V invBandWidthMs[4];
    V bandStep[4];  // (1000 / rate) / width: how far z moves per sample
    V bandCurve[4]; // e^(−step²)
    V ceiling;      // Clip ceiling
    V invCeiling;
};

/** The chain of a note: its values and which parts any lane uses. */
template <typename V>
struct ChainParams
{
    ChainValues<V> values;
    ShaperSet<V> driveStyles[3];
    ShaperSet<V> clipCharacters;
    bool stageOn[3] {}; // some lane has a non-zero amount
    bool eqOn = false; // some lane has a non-zero EQ gain
    bool bandOn[4] {};  // some lane has a non-zero band gain
    bool bandsOn = false;
};

/** The chain's filter states. */
template <typename V>
struct ChainState
{
    V lowpass{};
    V eqLow{};
    V eqBand{};
};

ChainValues<float> makeChainValues (const SourceSettings& settings, float sampleRate) noexcept;

/** The chain's settings for lanes whose values, drive styles and clip
    characters are given (one per lane).
*/
template <typename V>
void finishChainParams (ChainParams<V>& chain, const int (*driveStyles)[laneCount<V>], const int* clipCharacters) noexcept;

/** The sum of the gain bands in dB at `timeMs`, before it is limited. Bands
    with a gain of exactly 0 dB take no part.
*/
template <typename V>
inline V gainBandsDb (const ChainParams<V>& chain, V t) noexcept
{
    const auto& v = chain.values;
    V db (0.0f);

    for (int b = 0; b < 4; ++b)
    {
        if (chain.bandOn[b])
        {
            const V z = (t - v.bandTimeMs[b]) * v.invBandWidthMs[b];
            db = db + fastExp (-0.5f * (z * z)) * v.bandGainDb[b];
        }
    }

    return db;
}

/** The linear gain of a band sum in dB: 1 at 0 dB, otherwise 10^(dB / 20)
    with the sum limited to −36 … +24 dB.
*/
template <typename V>
inline V bandGainOfDb (V db) noexcept
{
    return select (db == 0.0f, V (1.0f), fastExp (vclamp (db, V (-36.0f), V (24.0f)) * 0.11512925f));
}

/** The linear gain of the bands at time t. */
template <typename V>
inline V gainBandsFactor (const ChainParams<V>& chain, V t) noexcept
{
    return chain.bandsOn ? bandGainOfDb (gainBandsDb (chain, t)) : V (1.0f);
}

/** The shaping chain over a block of samples: three drive stages, the
    one-pole low-pass, the peaking EQ, the gain bands and the clipper. Turns the
    layer sums x[k] at times t[k] (one sample apart) into values within ±1
    relative to the clip ceiling; driveEnvelope[k] is the drive envelope (read
    only when a stage is on).
*/
template <typename V>
inline void shapeChainBlock (ChainState<V>& s, const ChainParams<V>& chain, V* x, const V* t, const V* driveEnvelope,
                             int numSamples) noexcept
{
    constexpr float eqDamping = 1.4f;
    const auto& v = chain.values;

    // Each amount decays from the note start, follows the drive envelope and is at most 1.
    for (int stage = 0; stage < 3; ++stage)
    {
        if (chain.stageOn[stage])
        {
            // The decay e^(−t / decay) from its value at the block's start, one
            // ratio per sample (the samples are evenly spaced).
            V amount[maxBlockSamples];
            V decay = fastExp (-t[0] * v.invDriveDecayMs[stage]);

            for (int k = 0; k < numSamples; ++k)
            {
                amount[k] = vmin (decay * driveEnvelope[k] * v.driveAmount[stage], V (1.0f));
                decay = decay * v.driveDecayStep[stage];
            }

            driveStageBlock (x, amount, chain.driveStyles[stage], numSamples);
        }
    }

    // What multiplies the filtered signal on its way into the clipper: the gain
    // bands' factor (which does not depend on the signal) over the ceiling.
    V scale[maxBlockSamples];

    if (chain.bandsOn)
    {
        // Each band's Gaussian g = e^(−z²/2) follows z = (t − time) / width from
        // sample to sample: g moves on by a = e^(−z·step − step²/2), and a by e^(−step²).
        V db[maxBlockSamples];

        for (int k = 0; k < numSamples; ++k)
            db[k] = V (0.0f);

        for (int b = 0; b < 4; ++b)
        {
            if (! chain.bandOn[b])
                continue;

            const V z = (t[0] - v.bandTimeMs[b]) * v.invBandWidthMs[b];
            const V step = v.bandStep[b];
            V g = fastExp (-0.5f * (z * z));
            V a = fastExp (-z * step - 0.5f * (step * step));

            for (int k = 0; k < numSamples; ++k)
            {
                db[k] = db[k] + g * v.bandGainDb[b];
                g = g * a;
                a = a * v.bandCurve[b];
            }
        }

        for (int k = 0; k < numSamples; ++k)
            scale[k] = bandGainOfDb (db[k]) * v.invCeiling;
    }
    else
    {
        for (int k = 0; k < numSamples; ++k)
            scale[k] = v.invCeiling;
    }

    // The low-pass and the EQ carry state from sample to sample; the clipper's
    // work for one sample overlaps the filters' for the next.
    const auto filterBlock = [&] (auto eqOn, auto&& clip)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            s.lowpass = s.lowpass + (x[k] - s.lowpass) * v.lowpassMix;
            V e = s.lowpass;

            // Peaking EQ: a state-variable filter whose band output is added back
            // with the EQ gain. At 0 dB it adds nothing, so its states need not run.
            if constexpr (decltype (eqOn)::value)
            {
                s.eqLow = s.eqLow + s.eqBand * v.eqCoefficient;
                s.eqBand = ((e - s.eqLow) - s.eqBand * eqDamping) * v.eqCoefficient + s.eqBand;
                e = e + v.eqGainMinusOne * s.eqBand * eqDamping;
            }

            x[k] = clip (e * scale[k]);
        }
    };

    const auto filterAndClip = [&] (auto&& clip)
    {
        if (chain.eqOn)
            filterBlock (std::true_type{}, clip);
        else
            filterBlock (std::false_type{}, clip);
    };

    if (chain.clipCharacters.count == 1)
    {
        withClipCharacter (
            chain.clipCharacters.shapes[0], [&] (auto c)
            { filterAndClip ([] (V z) { return vclamp (clipShapeOf<decltype (c)::value> (z), V (-1.0f), V (1.0f)); }); });
    }
    else
    {
        filterAndClip ([] (V z) { return z; });
        clipBlock (x, chain.clipCharacters, numSamples);

        for (int k = 0; k < numSamples; ++k)
            x[k] = vclamp (x[k], V (-1.0f), V (1.0f));
    }
}

/** The whole chain for one source and one sample, from its settings: the
    drive envelope evaluated at `normalisedTime` (a fraction of the body length);
    `filters` carry on from sample to sample.
*/
float shapeChain (ChainState<float>& filters, const SourceSettings& settings, float layerSum, float timeMs, float normalisedTime,
                  float sampleRate) noexcept;

/** The gain bands of a source's settings at `timeMs`: their sum in dB and the factor. */
float gainBandsDb (const SourceSettings& settings, float timeMs) noexcept;
float gainBandsFactor (const SourceSettings& settings, float timeMs) noexcept;

/** The chain's settings for one source. */
ChainParams<float> makeChainParams (const SourceSettings& settings, float sampleRate) noexcept;

} // namespace ombrel
