#pragma once

#include "SourceRender.h"

namespace ombrel
{
/** The sum of the four time-localised gain bands at `timeMs`, in dB, before it
    is limited. Bands with a gain of exactly 0 dB take no part.
*/
float gainBandsDb (const SourceSettings& settings, float timeMs) noexcept;

/** The linear gain of the bands: 1 when they sum to 0 dB, otherwise the sum
    limited to −36 … +24 dB.
*/
float gainBandsFactor (const SourceSettings& settings, float timeMs) noexcept;

/** The shaping chain of one source for one sample: three drive stages, the
    one-pole low-pass, the peaking EQ, the gain bands and the clipper. Takes the
    layer sum and returns a value within ±1 relative to the clip ceiling.
    @param normalisedTime  time as a fraction of the body length (0 … 1)
*/
float shapeChain (SourceVoiceState& state, const SourceSettings& settings, float layerSum, float timeMs, float normalisedTime,
                  float sampleRate) noexcept;

} // namespace ombrel
