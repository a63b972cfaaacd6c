#pragma once

#include "FastMath.h"
#include "SourceParameters.h"

namespace ombrel
{
/** What a position in the click texture field gives the click: how much noise
    it mixes into the tone, and how its frequency and decay are scaled.
*/
struct ClickStyle
{
    float noiseMix = 0.35f;
    float freqScale = 1.0f;
    float decayScale = 1.0f;
};

/** One of the six named click styles and where it sits in the texture field. */
struct NamedClickStyle
{
    const char* name;
    float x, y;
    ClickStyle style;
};

/** "Wood", "Thump", "Snap", "Tick", "Tight" and "Crunch", in this order. */
extern const NamedClickStyle clickStyles[6];

/** The click style at a texture position (X, Y in −1 … 1): an inverse-distance
    blend of the six named styles, faded in from the neutral click at the centre
    to full strength at a radius of 2/3. Computed once per note.
*/
ClickStyle clickStyleBlend (float textureX, float textureY) noexcept;

/** A click's values for a note, ready for the per-sample render. */
template <typename V>
struct ClickParams
{
    V startMs;      // Click start
    V cutMs;        // Click cut, counted from the click's start
    V invDecayMs;   // 1 / (2.4 ms × the style's decay scale)
    V decayStep;    // e^(−(1000 / rate) / decay): the envelope's ratio from one sample to the next
    V radiansPerMs; // 2π × the tone frequency (tamed, at most 0.45 of the rate) / 1000
    V toneMix;      // 1 − noise mix
    V noiseMix;
    V level; // Click level
    V mute;  // Mute click, raw
};

ClickParams<float> makeClickParams (const ClickStyle& style, const SourceSettings& settings, float sampleRate) noexcept;

/** The click's decay envelope e^(−tc / decay) at time t (tc = t − Click start). */
template <typename V>
inline V clickEnvelope (const ClickParams<V>& c, V t) noexcept
{
    return fastExp ((c.startMs - t) * c.invDecayMs);
}

/** True where the click is silent: muted, not started, or past its cut. */
template <typename V>
inline auto clickSilent (const ClickParams<V>& c, V t) noexcept
{
    const V tc = t - c.startMs;
    return (c.mute >= 0.5f) | (tc < 0.0f) | (vclamp ((c.cutMs - tc) * 0.5f, V (0.0f), V (1.0f)) == 0.0f);
}

/** The click: a decaying tone mixed with high-passed noise (white − smooth),
    starting Click start ms after the note, faded out over the 2 ms before its
    cut and faded with the body's own tail fade. `envelope` is clickEnvelope (t).
*/
template <typename V>
inline V clickLayer (const ClickParams<V>& c, V t, V envelope, V white, V smooth, V bodyFade) noexcept
{
    const V tc = t - c.startMs;
    const V cut = vclamp ((c.cutMs - tc) * 0.5f, V (0.0f), V (1.0f));
    const auto silent = (c.mute >= 0.5f) | (tc < 0.0f) | (cut == 0.0f);

    if (allOf (silent))
        return V (0.0f);

    const V tone = fastSin (c.radiansPerMs * tc);
    const V click = envelope * (tone * c.toneMix + (white - smooth) * c.noiseMix) * c.level * cut * bodyFade;
    return select (silent, V (0.0f), click);
}

/** One sample of a source's click at `timeMs` after the note. */
float clickSample (const ClickStyle& style, const SourceSettings& settings, float timeMs, float sampleRate, float white,
                   float smooth, float bodyFade) noexcept;

} // namespace ombrel
