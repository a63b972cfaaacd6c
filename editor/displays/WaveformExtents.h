#pragma once

#include <array>
#include <cmath>

/** The waveform drawn without aliasing: where one pixel column of the plot spans
    several samples, the column shows the smallest to the largest of them, so a
    peak between two columns' first samples still reaches its full height.
    Pure: any thread, no allocation.
*/
namespace ombrel::editor::displays::WaveformExtents
{
/** A sample as the waveform shows it: 0.5 + 0.49 × sample (0 … 1 for samples in
    −1 … 1); a non-finite sample counts as silence. The points and the extents share it.
*/
inline float shownLevel (float sample) noexcept
{
    return (std::isfinite (sample) ? sample : 0.0f) * 0.49f + 0.5f;
}

/** More columns than the plot of the largest editor has pixels (1433); the
    extents live in fixed arrays of this size, filled without allocating.
*/
constexpr int maxColumns = 2048;

/** Per pixel column, the lowest and highest value it shows, each scaled as the
    waveform's points are (shownLevel).
*/
struct Extents
{
    int numColumns = 0;
    std::array<float, maxColumns> low{}, high{};
};

/** Column c of n covers samples floor(c·inView/n) up to floor((c+1)·inView/n)
    (end excluded) and also reaches the first sample of the next column, never a
    sample past the view, so neighbouring extents join as the line through the
    samples would. A column whose span is empty (fewer samples than columns) holds
    the one sample at floor(c·inView/n). A non-finite sample counts as silence; no
    samples give every column at 0.5. n is held within 0 … maxColumns and inView
    within 0 … numSamples.
*/
void compute (const float* samples, int numSamples, int inView, int numColumns, Extents& extents) noexcept;

/** True when the columns span more than one sample each on average, so the
    waveform draws its extents; otherwise it draws the line through its points.
*/
constexpr bool drawsExtents (int inView, int numColumns) noexcept
{
    return numColumns > 0 && inView > numColumns;
}
} // namespace ombrel::editor::displays::WaveformExtents
