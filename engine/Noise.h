#pragma once

#include <cstdint>

namespace ombrel
{
/** Seed of every source's noise generator; it restarts here at each note. */
constexpr uint32_t noiseSeed = 0x12345678u;

/** One step of the noise generator: the white value and the smoothed value. */
struct NoiseValues
{
    float white;  // in [−1, 1)
    float smooth; // one-pole smoothed white noise (coefficient 0.12)
};

/** Advances a source's xorshift generator by one sample. `w − s` is a bright,
    high-passed noise (the click's), `s` alone a dark one (the grit's).
*/
inline NoiseValues noiseStep (uint32_t& noiseState, float& noiseSmooth) noexcept
{
    uint32_t x = noiseState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noiseState = x;

    const float white = (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f;
    noiseSmooth = noiseSmooth + (white - noiseSmooth) * 0.12f;
    return { white, noiseSmooth };
}

} // namespace ombrel
