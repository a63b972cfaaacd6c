#pragma once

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

/** One sample of a source's click at `timeMs` after the note: a decaying tone
    mixed with high-passed noise (white − smooth), cut off over its last 2 ms and
    faded with the body's own tail fade.
*/
float clickSample (const ClickStyle& style, const SourceSettings& settings, float timeMs, float sampleRate, float white,
                   float smooth, float bodyFade) noexcept;

} // namespace ombrel
