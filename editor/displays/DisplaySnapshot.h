#pragma once

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"

#include <array>

class Processor;

namespace ombrel::editor::displays
{
/** Everything the kick's displays are drawn from, read from the processor in one
    go: each source's 105 values (Duration replaced by the WAV duration while a
    WAV plays), the ten globals, the morph layout, the displayed note, the
    included sources, the sweep's return blend and which WAV each source plays.
    The editor compares each tick's snapshot with the last one and renders the
    kick again only when they differ.
    Threads: read on the message thread; a plain value afterwards.
*/
struct DisplaySnapshot
{
    std::array<ombrel::SourceSettings, ombrel::numSources> sources{};
    ombrel::GlobalSettings globals{};
    int layout = 2;         // 0 pair A/B, 1 pair C/D, 2 four sources
    int displayedNote = 36; // the last note while key tracking is on
    int includeMask = 15;   // never 0
    float returnBlend = -1.0f;
    std::array<const ombrel::WaveSample*, ombrel::numSources> samples{}; // identity only, never read through

    /** The processor's values now. */
    static DisplaySnapshot read (const Processor& processor);

    /** True when nothing a display shows differs. A value counts as unchanged when
        its bits are the same, so a parameter stuck at NaN does not count as a
        change on every tick.
    */
    bool sameAs (const DisplaySnapshot& other) const noexcept;
};
} // namespace ombrel::editor::displays
