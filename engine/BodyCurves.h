#pragma once

#include "FastMath.h"
#include "SourceParameters.h"

#include <cmath>

/*  The body's curves over time, as the lanes' render computes them: the pitch
    glide, the WAV body's playback rate and the tail fade. Written once for
    `float` and the four-lane types; the tests call these same functions.
*/
namespace ombrel
{
/** The pitch glide in Hz at t ms: from Start pitch down to Fundamental with
    the time constant Pitch fall. The oscillator's phase sums it sample after
    sample, so the product is never fused with the add: every build rounds it
    alike.
*/
template <typename V>
inline V glideHz (V timeMs, V pitchFallMs, V glideSpanHz, V fundamentalHz) noexcept
{
    return unfused (accurateExp (-timeMs / pitchFallMs) * glideSpanHz) + fundamentalHz;
}

/** The default pitch curve, 51 Hz + 369 Hz × e^(−t / 23 ms) (Fundamental 51 Hz,
    Start pitch 420 Hz, Pitch fall 23 ms), computed exactly as a source's glide.
*/
template <typename V>
inline V defaultGlideHz (V timeMs) noexcept
{
    return glideHz (timeMs, V (23.0f), V (369.0f), V (51.0f));
}

/** The WAV body's playback-speed ratio at t ms for a source whose glide is
    `sourceGlideHz`: the source's pitch curve divided by the default one. Both
    come from the same exponential, so a source on the default curve gets
    exactly 1: its WAV plays at its own speed.
*/
template <typename V>
inline V wavRate (V sourceGlideHz, V timeMs) noexcept
{
    return sourceGlideHz / defaultGlideHz (timeMs);
}

/** A ramp raised to its lane's fade curve. A ramp at exactly 1 stays 1, and a
    curve of exactly 1 leaves the ramp as it is.
*/
template <typename V>
inline V curved (V ramp, V curve) noexcept
{
    if (allOf ((ramp == 1.0f) | (curve == 1.0f)))
        return ramp;

    return perLane (ramp,
                    [&curve] (int lane, float r)
                    {
                        const float c = laneOf (curve, lane);
                        return c != 1.0f && r != 1.0f ? std::pow (r, c) : r;
                    });
}

/** The tail fade with `toEndMs` left before an end: clamp(toEnd / Tail fade,
    0, 1) raised to the Fade curve. Exactly 1 from Tail fade before the end on,
    exactly 0 at and past the end. `anyCurve` false says that no lane's curve
    differs from 1.
*/
template <typename V>
inline V fadeRamp (V toEndMs, V tailFadeMs, V fadeCurve, bool anyCurve = true) noexcept
{
    const auto full = toEndMs >= tailFadeMs;
    const auto over = toEndMs <= 0.0f;

    if (allOf (full | over))
        return select (full, V (1.0f), V (0.0f));

    const V r = vclamp (toEndMs / tailFadeMs, V (0.0f), V (1.0f));
    return anyCurve ? curved (r, fadeCurve) : r;
}

} // namespace ombrel
