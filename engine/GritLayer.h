#pragma once

#include "SourceParameters.h"

namespace ombrel
{
/** Where the grit ends: its own Grit duration when set, else the body's Duration. */
float gritEnd (const SourceSettings& settings) noexcept;

/** One sample of a source's grit at `timeMs` after the note: noise between the
    smoothed (dark) and the white (bright) value by its colour, with a grainy
    cubed-noise part from texture X, decaying over its length and, when it has
    its own duration, faded out over its last 8 ms.
*/
float gritSample (const SourceSettings& settings, float timeMs, float white, float smooth) noexcept;

} // namespace ombrel
