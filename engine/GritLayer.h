#pragma once

#include "FastMath.h"
#include "SourceParameters.h"

namespace ombrel
{
/** Where the grit ends: its own Grit duration when set, else the body's Duration. */
float gritEnd (const SourceSettings& settings) noexcept;

/** A grit's values for a note, ready for the per-sample render. */
template <typename V>
struct GritParams
{
    V endMs;         // its own duration, or the body's
    V colour;        // Grit colour + texture Y / 2, within 0 … 1
    V textureX;      // Grit texture X: the cubed-noise part
    V level;         // Grit level
    V invFadeMs;     // 1 / the decay time constant (end × Grit fade)
    V decayStep;     // the decay's ratio from one sample to the next
    V ownDurationMs; // Grit duration, raw: > 0 gives the grit its own end ramp
    V mute;          // Mute grit, raw
};

GritParams<float> makeGritParams (const SourceSettings& settings, float sampleRate) noexcept;

/** The grit's decay e^(−t / (end × Grit fade)). */
template <typename V>
inline V gritDecay (const GritParams<V>& g, V t) noexcept
{
    return fastExp (-t * g.invFadeMs);
}

/** Which parts of the grit a stretch of samples needs: the cubed-noise part
    (some lane's texture X is not 0), the end ramp (some lane is within 8 ms of
    its own end) and the mute (some lane is muted). Leaving out a part that is
    not needed gives the same values.
*/
struct GritParts
{
    bool texture = true;
    bool endRamp = true;
    bool mute = true;
};

/** The grit: noise between the smoothed (dark) and the white (bright) value
    by its colour, with a grainy cubed-noise part from texture X, decaying over
    its length and, when it has its own duration, faded out over its last 8 ms.
    `decay` is gritDecay (t).
*/
template <typename V>
inline V gritLayer (const GritParams<V>& g, V t, V decay, V white, V smooth, GritParts parts = {}) noexcept
{
    const auto muted = g.mute >= 0.5f;

    if (allOf (muted))
        return V (0.0f);

    V noise = smooth + (white - smooth) * g.colour;

    if (parts.texture)
        noise = noise + (white * white * white - smooth) * 0.35f * g.textureX;

    V grit = decay * noise * g.level;

    if (parts.endRamp)
        grit = grit * select (g.ownDurationMs > 0.0f, vclamp ((g.endMs - t) * 0.125f, V (0.0f), V (1.0f)), V (1.0f));

    return parts.mute ? select (muted, V (0.0f), grit) : grit;
}

/** One sample of a source's grit at `timeMs` after the note. */
float gritSample (const SourceSettings& settings, float timeMs, float white, float smooth) noexcept;

} // namespace ombrel
