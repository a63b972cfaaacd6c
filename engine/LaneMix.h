#pragma once

#include "Morph.h"
#include "SourceParameters.h"

namespace ombrel
{
/** A sample limited to ±1, as std::clamp limits it, except that a sample that is
    not a number becomes silence (std::clamp passes it on).
*/
inline float limitToFullScale (float v) noexcept
{
    return v > -1.0f ? (v < 1.0f ? v : 1.0f) : (v <= -1.0f ? -1.0f : 0.0f);
}

/** At most four lanes play in one note. */
constexpr int maxMorphLanes = 4;

/** The morph's coefficients for the global values they were last worked out
    for: recomputed only when those values change.
*/
struct MorphCoefficients
{
    static constexpr float unset = -1.0e30f;

    float crossoverHz = unset, sampleRate = unset, crossoverMix = 0.0f; // 1 − e^(−2π × crossover / rate)
    float position = unset, lowPosition = unset, returnBlend = unset;
    int mask = -1, count = -1;
    MorphBlend main, low;
};

/** Brings the coefficients up to date for these values and lanes, and returns them. */
const MorphCoefficients& updateMorph (MorphCoefficients& morph, const GlobalSettings& globals, float sampleRate, int mask,
                                      float returnBlend, int laneCount) noexcept;

/** What one note's lanes sound like together, sample by sample: the one place the
    lanes are morphed, for the voices and for a recording of a voice's lanes alike.
*/
struct LaneMixInput
{
    const float* lanes = nullptr;   // maxMorphLanes floats per sample, lane 0 first
    const float* timesMs = nullptr; // each sample's time since the note started
    int numSamples = 0;
    int laneCount = 1;
    float velocityGain = 1.0f;
};

/** Combines the lanes of each sample by the morph (nullptr for a single lane),
    applies velocity and output gain, limits to ±1 and adds the result to mix[0 …
    numSamples−1]. crossoverLow holds each lane's running low band, before and after.
*/
void mixLanes (const LaneMixInput& input, const GlobalSettings& globals, const MorphCoefficients* morph, float returnBlend,
               float* crossoverLow, float* mix) noexcept;

} // namespace ombrel
