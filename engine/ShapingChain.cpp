#include "ShapingChain.h"

#include "Shapers.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
namespace
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr float eqDamping = 1.4f;

    /** Index of each gain band's time; its gain and width follow it. */
    constexpr int gainBandIndices[4] = { sp::gainPointTime, sp::gainPointTime2, sp::gainPointTime2 + 3, sp::gainPointTime2 + 6 };

    /** A drive stage's amount: decaying from the note start, shaped by the drive envelope, at most 1. */
    inline float driveAmount (const SourceSettings& p, int amountIndex, int decayIndex, float t, float driveEnvelope) noexcept
    {
        return std::min (std::exp (-t / p[(size_t) decayIndex]) * driveEnvelope * p[(size_t) amountIndex], 1.0f);
    }
} // namespace

float gainBandsDb (const SourceSettings& p, float t) noexcept
{
    float db = 0.0f;

    for (int base : gainBandIndices)
    {
        const float gainDb = p[(size_t) base + 1];

        if (gainDb != 0.0f)
        {
            const float z = (t - p[(size_t) base]) / p[(size_t) base + 2];
            db = db + std::exp (-0.5f * (z * z)) * gainDb;
        }
    }

    return db;
}

float gainBandsFactor (const SourceSettings& p, float t) noexcept
{
    const float db = gainBandsDb (p, t);
    return db == 0.0f ? 1.0f : std::exp (std::clamp (db, -36.0f, 24.0f) * 0.11512925f);
}

float shapeChain (SourceVoiceState& s, const SourceSettings& p, float x, float t, float f, float sampleRate) noexcept
{
    const float driveEnvelope = envelope5 (p, sp::driveEnvelope, f);
    x = shapeDrive (x, driveAmount (p, sp::drive, sp::driveDecay, t, driveEnvelope), choiceIndex (p[sp::driveStyle]));
    x = shapeDrive (x, driveAmount (p, sp::drive2, sp::driveDecay2, t, driveEnvelope), choiceIndex (p[sp::driveStyle2]));
    x = shapeDrive (x, driveAmount (p, sp::drive3, sp::driveDecay3, t, driveEnvelope), choiceIndex (p[sp::driveStyle3]));

    // One-pole low-pass.
    const float k = std::exp (-2.0f * pi * p[sp::lowPass] / sampleRate);
    s.lowpassState = s.lowpassState + (x - s.lowpassState) * (1.0f - k);
    const float low = s.lowpassState;

    // Peaking EQ: a state-variable filter whose band output is added back with
    // the EQ gain. The coefficient stops growing at 0.12 of the sample rate.
    const float g = std::min (p[sp::eqFrequency] / sampleRate, 0.12f);
    const float c = 2.0f * std::sin (pi * g);
    s.eqLow = s.eqLow + s.eqBand * c;
    s.eqBand = ((low - s.eqLow) - s.eqBand * eqDamping) * c + s.eqBand;
    const float eqGain = std::pow (10.0f, p[sp::eqGain] / 20.0f);
    const float equalised = low + (eqGain - 1.0f) * s.eqBand * eqDamping;

    const float z = gainBandsFactor (p, t) * equalised / p[sp::clipCeiling];
    return std::clamp (clipShape (z, choiceIndex (p[sp::clipCharacter])), -1.0f, 1.0f);
}

} // namespace ombrel
