#pragma once

#include "PlacedText.h"
#include "engine/SourceParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>
#include <vector>

/** The arithmetic behind the waveform, spectrum and analyser displays, as pure
    functions of plain values: the plot rectangle, the visible time span, the
    curve points and the analyser bars. No drawing and no processor here.
    Every result is finite whatever the input: a non-finite sample draws as 0, a
    non-finite magnitude sits on the floor, a non-finite analyser level is 0, and
    an empty rectangle is never divided by. Pure: any thread.
*/
namespace ombrel::editor::displays::PlotMaths
{
constexpr int numWaveformPoints = 576;
constexpr int numSpectrumPoints = 360;
constexpr int numBands = 36;

constexpr int spectrumOrder = 17;
constexpr int spectrumSize = 1 << spectrumOrder; // samples of the spectrum's transform
constexpr int analyserOrder = 12;
constexpr int analyserSize = 1 << analyserOrder; // one capture block

constexpr float floorDb = -72.0f;
constexpr float lowestHz = 25.0f;
constexpr float frequencySpan = 800.0f; // 25 Hz × 800 = 20 kHz
constexpr float renderRate = 48000.0f;
constexpr float barFallPerTick = 0.047f;
constexpr float tiltDbPerOctave = 4.5f;

using WaveformPoints = std::array<float, numWaveformPoints>;
using SpectrumPoints = std::array<float, numSpectrumPoints>;
using BandLevels = std::array<float, numBands>;

/** The plot inside a panel: 12 px in from the sides, below the 24 px title and
    above a 17 px label strip; never negative.
*/
juce::Rectangle<int> plotArea (juce::Rectangle<int> panel) noexcept;

/** The zoom box's longest view in ms (1 "Full kick" 30 s … 5 "First 5 ms"). */
float zoomLimitMs (int zoomId) noexcept;

/** The length in ms of what the waveform shows: a source's end for selection
    1 … 4; for the mix, the longer source of a pair, or with four sources the
    length the morph position (and the low morph while split) can hear.
    Sources carry their WAV duration as Duration when they play one. A length
    that is not a finite number ≥ 0 counts as 0.
*/
float shownLengthMs (const std::array<ombrel::SourceSettings, ombrel::numSources>& sources, const ombrel::GlobalSettings& globals,
                     int selection, int layout, int includeMask, float returnBlend) noexcept;

/** min(zoom limit, shown length). */
float viewDurationMs (int zoomId, float shownLength) noexcept;

/** The rendered samples the view covers at 48 kHz: at least 1, at most numSamples. */
int samplesInView (float viewDurationMs, int numSamples) noexcept;

/** Point k shows sample floor(k × inView / 576) (the nearest, no peak search),
    scaled into 0 … 1 around 0.5; a non-finite sample shows as silence.
    An empty buffer gives a flat line.
*/
void waveformPoints (const float* samples, int numSamples, int inView, WaveformPoints& points) noexcept;

/** A half-open range of rendered samples. */
struct SampleRange
{
    int start = 0, end = 0;
    bool operator== (const SampleRange&) const = default;
};

/** The samples the spectrum analyses, by the range box: 1 the whole kick,
    3 the gain band's time ± its width, anything else the zoom window.
*/
SampleRange spectrumWindow (int rangeId, int numSamples, int inView, float bandTimeMs, float bandWidthMs) noexcept;

/** The frequency of spectrum point k: 25 Hz × 800^(k / 359). */
float spectrumPointHz (int k) noexcept;

/** The tilt's lift at a frequency: 4.5 dB per octave about 1 kHz. */
float tiltDb (float frequencyHz) noexcept;

/** A magnitude relative to the peak in dB, never below the floor (the floor
    also for a ratio that is not a positive finite number).
*/
float relativeDb (float magnitude, float peak) noexcept;

/** The spectrum curve from the order-17 transform's magnitudes (bins 0 … 65536):
    1 at the loudest bin, 0 at 72 dB below it, plus the tilt while it is on.
*/
void spectrumPoints (const float* magnitudes, bool tilt, SpectrumPoints& points) noexcept;

/** The analyser's 36 targets (0 … 1) from the order-12 transform of a windowed
    capture block (bins 0 … 2048) at a capture rate. A band beyond the last bin,
    and any band at a non-positive or non-finite rate, stays 0.
*/
void analyserTargets (const float* magnitudes, float sampleRate, BandLevels& targets) noexcept;

/** One tick of the bars: each rises to its target at once or falls by 0.047.
    Returns true when any level changed.
*/
bool fallTowards (BandLevels& levels, const BandLevels& targets) noexcept;

/** The symmetric Hann window the analyser multiplies each block by. */
float analysisWindow (int n) noexcept;

/** Where curve point i of n with a value sits in the plot (the value clamped to 0 … 1). */
juce::Point<float> curvePoint (juce::Rectangle<int> plot, int i, int n, float value) noexcept;

/** The bar pixel column `column` of the waveform plot fills from its lowest to its
    highest value (both clamped to 0 … 1, either order): one pixel wide, and at least
    `minHeight` tall around its middle, so a still stretch keeps the line's weight.
*/
juce::Rectangle<float> columnBar (juce::Rectangle<int> plot, int column, float low, float high, float minHeight = 1.35f) noexcept;

/** An analyser bar, or an empty rectangle for a bar below one pixel. */
juce::Rectangle<float> barArea (juce::Rectangle<int> plot, int band, float level) noexcept;

/** Where a point lies in an area: the fraction of its width from the left and of its
    height from the bottom, each held within 0 … 1 (0 for an empty side).
*/
juce::Point<float> fractionsIn (juce::Rectangle<int> area, juce::Point<float> p) noexcept;

/** A path of straight segments through points, in their order (empty for none). */
template <typename Points>
juce::Path pathThrough (const Points& points)
{
    juce::Path path;
    bool first = true;

    for (const juce::Point<float>& p : points)
    {
        if (std::exchange (first, false))
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    return path;
}

/** The x fraction of a frequency on the 25 Hz … 20 kHz axis. */
float frequencyFraction (float frequencyHz) noexcept;

/** Grid and label text of the axes: "50 Hz", "1 kHz"; "25 ms". */
juce::String frequencyLabel (int frequencyHz);

/** A time on the waveform's axis, as precise as it needs: "0 ms", "2.5 ms",
    "0.63 ms", "107.5 ms", "430 ms" (two decimals below 10 ms, one below 1 s,
    whole milliseconds from 1 s; trailing zeros dropped).
*/
juce::String timeLabel (float ms);

/** A labelled grid column: where it stands across the plot, and its text. */
struct GridColumn
{
    float fraction;
    juce::String label;
};

/** The waveform's grid: quarters of the view, labelled with their times. */
std::vector<GridColumn> waveformColumns (float viewDurationMs);

/** The spectrum's grid: 50 Hz … 10 kHz. */
std::vector<GridColumn> spectrumColumns();

/** The x of a grid column's line in a plot. */
int columnX (juce::Rectangle<int> plot, float fraction) noexcept;

/** The 10 px monospaced font of the axis labels. */
juce::Font axisLabelFont();

/** The columns' labels in the 17 px strip below a plot, left to right: each
    centred under its line and kept within the plot's width; one that would touch
    the label before it moves right, and is left out when that takes it past the
    plot's right edge.
*/
PlacedText::Labels columnLabels (juce::Rectangle<int> plot, const std::vector<GridColumn>& columns);
} // namespace ombrel::editor::displays::PlotMaths
