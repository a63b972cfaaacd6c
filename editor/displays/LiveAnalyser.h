#pragma once

#include "PlotMaths.h"
#include "RealFft.h"

#include <array>

struct CaptureBuffer;

namespace ombrel::editor::displays
{
/** The 36-band bar analyser of the plug-in's output. Each tick it takes the
    capture buffer's finished block if there is one (Hann window, one 4096-point
    transform, the loudest bin of each band), lets the bars jump up to their
    targets and fall 0.047 a tick otherwise. All buffers are allocated here, once.
    Threads: message thread.
*/
class LiveAnalyser
{
public:
    LiveAnalyser();

    /** One tick; returns true when a bar moved (the panel needs a repaint). */
    bool update (CaptureBuffer& capture) noexcept;

    /** One tick from a block already taken (a null block counts as no block). */
    bool update (const float* block, float sampleRate) noexcept;

    const PlotMaths::BandLevels& getLevels() const noexcept { return levels; }

private:
    RealFft fft{ PlotMaths::analyserOrder };
    std::array<float, PlotMaths::analyserSize> window{}, block{}, windowed{};
    std::array<float, PlotMaths::analyserSize / 2 + 1> magnitudes{};
    PlotMaths::BandLevels levels{}, targets{};
};
} // namespace ombrel::editor::displays
