/*
 * Geometry and scaling for the editor's plots. It turns panels into plot areas, zoom and sources
 * into view lengths and sample counts, and bin magnitudes into normalised curve points and
 * analyser bands. It also turns values into bar rectangles, grid columns and axis labels. The
 * functions share the namespace's size, frequency, dB-floor and fall constants, and most of them
 * replace non-finite input before using it. The analyser runs analysisWindow once, then
 * analyserTargets and fallTowards on each tick.
 */
#include "PlotMaths.h"

#include "WaveformExtents.h"

#include "engine/Morph.h"
#include "engine/SourceRender.h"

#include <algorithm>
#include <cmath>

namespace ombrel::editor::displays::PlotMaths
{
namespace
{
    float finiteOr (float x, float fallback) noexcept
    {
        return std::isfinite (x) ? x : fallback;
    }

    /** Rounds into the int range (a huge or non-finite value never reaches the cast). */
    int roundToIntClamped (double x) noexcept
    {
        if (! std::isfinite (x))
            return 0;

        // ±1e9 lies inside the int range, so the rounded value fits the cast.
        return (int) std::llround (std::clamp (x, -1.0e9, 1.0e9));
    }

    // A blend resting fully on one source uses that source's end; any in-between blend uses the
    // longer of the two ends.
    float lengthForMorph (const std::array<ombrel::SourceSettings, ombrel::numSources>& sources, float x, int mask,
                          float returnBlend) noexcept
    {
        const auto b = ombrel::morphBlend (x, ombrel::numSources, mask, returnBlend);
        const float firstEnd = ombrel::sourceEnd (sources[(size_t) b.first]);
        const float secondEnd = ombrel::sourceEnd (sources[(size_t) b.second]);

        if (b.fraction <= 0.0f)
            return firstEnd;

        if (b.fraction >= 1.0f)
            return secondEnd;

        return std::max (firstEnd, secondEnd);
    }
} // namespace

juce::Point<float> fractionsIn (juce::Rectangle<int> area, juce::Point<float> p) noexcept
{
    // u runs left to right and v bottom to top, both clamped, so outside points pin to the edges.
    // With area x 10 and width 100, p.x 60 gives u 0.5.
    const float u = area.getWidth() > 0 ? std::clamp ((p.x - (float) area.getX()) / (float) area.getWidth(), 0.0f, 1.0f) : 0.0f;
    const float v =
        area.getHeight() > 0 ? std::clamp (((float) area.getBottom() - p.y) / (float) area.getHeight(), 0.0f, 1.0f) : 0.0f;
    return { u, v };
}

juce::Rectangle<int> plotArea (juce::Rectangle<int> panel) noexcept
{
    // 12 px side margins, 24 px at the top, and 17 px more below, where columnLabels centres its
    // text 8.5 px under the plot.
    return { panel.getX() + 12, panel.getY() + 24, std::max (0, panel.getWidth() - 24),
             std::max (0, std::max (0, panel.getHeight() - 24) - 17) };
}

float zoomLimitMs (int zoomId) noexcept
{
    static constexpr float limits[] = { 30000.0f, 100.0f, 25.0f, 10.0f, 5.0f };
    // Zoom ids 1…5 pick a limit; ids below 1 use the first and ids above 5 the last.
    return limits[std::clamp (zoomId - 1, 0, 4)];
}

float shownLengthMs (const std::array<ombrel::SourceSettings, ombrel::numSources>& sources, const ombrel::GlobalSettings& globals,
                     int selection, int layout, int includeMask, float returnBlend) noexcept
{
    float length = 0.0f;

    // Selection 1…numSources shows that source alone; other values fall back to the layout.
    if (selection >= 1 && selection <= numSources)
    {
        length = sourceEnd (sources[(size_t) selection - 1]);
    }
    else if (layout == (int) MorphLayout::fourSources)
    {
        length = lengthForMorph (sources, globals[gp::morph], includeMask, returnBlend);

        // With split morph, the longer of the two morph positions' lengths wins.
        if (globals[gp::splitMorph] > 0.5f)
            length = std::max (length, lengthForMorph (sources, globals[gp::lowMorph], includeMask, returnBlend));
    }
    else
    {
        // Pair layouts show sources 0 and 1, or 2 and 3 for pairCD.
        const size_t first = layout == (int) MorphLayout::pairCD ? 2 : 0;
        length = std::max (sourceEnd (sources[first]), sourceEnd (sources[first + 1]));
    }

    return std::isfinite (length) && length > 0.0f ? length : 0.0f;
}

float viewDurationMs (int zoomId, float shownLength) noexcept
{
    // The view never outlasts the sound: a 40 ms sound at a 100 ms limit gives 40 ms.
    return std::min (zoomLimitMs (zoomId), std::isfinite (shownLength) ? std::max (0.0f, shownLength) : 0.0f);
}

int samplesInView (float viewDurationMs, int numSamples) noexcept
{
    // At 48 per ms, 2.5 ms wants 120 samples. The result is at least 1, then capped by the buffer,
    // so an empty buffer gives 0.
    const int wanted = std::max (roundToIntClamped ((double) viewDurationMs * 48.0), 1);
    return std::max (0, std::min (wanted, numSamples));
}

void waveformPoints (const float* samples, int numSamples, int inView, WaveformPoints& points) noexcept
{
    inView = std::min (inView, numSamples);

    for (int k = 0; k < numWaveformPoints; ++k)
    {
        // Picks the sample at floor(k·inView / numWaveformPoints), computed in long long, without
        // averaging. With inView 0 every point shows the level of 0.
        const auto index = (int) ((long long) k * inView / numWaveformPoints);
        points[(size_t) k] = WaveformExtents::shownLevel (inView > 0 ? samples[index] : 0.0f);
    }
}

SampleRange spectrumWindow (int rangeId, int numSamples, int inView, float bandTimeMs, float bandWidthMs) noexcept
{
    // Range 1 is the whole buffer, range 3 a band around bandTime, and any other value the visible
    // part.
    if (rangeId == 1)
        return { 0, numSamples };

    if (rangeId != 3)
        return { 0, std::min (inView, numSamples) };

    const double time = finiteOr (bandTimeMs, 0.0f), width = finiteOr (bandWidthMs, 0.0f);
    // With time 10 ms and width 2 ms the window is samples 384…576. The start is clamped into the
    // buffer, and the end is kept at least start + 1.
    const int start = std::clamp (roundToIntClamped ((time - width) * 48.0), 0, std::max (0, numSamples - 1));
    const int end = roundToIntClamped ((time + width) * 48.0);
    return { start, end >= start + 1 ? std::min (numSamples, end) : start + 1 };
}

float spectrumPointHz (int k) noexcept
{
    // Log-spaced: point 0 is at lowestHz and the last point at lowestHz × frequencySpan.
    return lowestHz * std::pow (frequencySpan, (float) k / (float) (numSpectrumPoints - 1));
}

float tiltDb (float frequencyHz) noexcept
{
    // Zero at 1 kHz, adding tiltDbPerOctave per doubling above it and subtracting it per halving
    // below.
    return tiltDbPerOctave * std::log2 (frequencyHz / 1000.0f);
}

float relativeDb (float magnitude, float peak) noexcept
{
    const float ratio = magnitude / peak;

    if (! std::isfinite (ratio) || ratio <= 0.0f)
        return floorDb;

    // Non-finite or non-positive ratios, for example a zero magnitude or zero peak, read as the
    // floor.
    return std::max (floorDb, 20.0f * std::log10 (ratio));
}

void spectrumPoints (const float* magnitudes, bool tilt, SpectrumPoints& points) noexcept
{
    // Starting at 0.0001 keeps a silent spectrum from dividing by zero; only the lower half of the
    // bins set the peak.
    float peak = 0.0001f;

    for (int bin = 0; bin < spectrumSize / 2; ++bin)
        if (std::isfinite (magnitudes[bin]))
            peak = std::max (peak, magnitudes[bin]);

    for (int k = 0; k < numSpectrumPoints; ++k)
    {
        const float f = spectrumPointHz (k);
        const float q = (float) spectrumSize * f / renderRate;
        const auto bin = (int) q;
        // Linear interpolation at the fractional bin q, reading bins bin and bin + 1.
        const float m = magnitudes[bin] + (q - (float) bin) * (magnitudes[bin + 1] - magnitudes[bin]);
        const float lift = tilt ? tiltDb (f) : 0.0f;
        // Maps floorDb…0 dB to 0…1 after adding the tilt; the result is not clamped here, but
        // curvePoint clamps it when drawn.
        points[(size_t) k] = (relativeDb (m, peak) + lift) / -floorDb + 1.0f;
    }
}

void analyserTargets (const float* magnitudes, float sampleRate, BandLevels& targets) noexcept
{
    targets.fill (0.0f);
    constexpr int lastBin = analyserSize / 2 - 1; // 2047

    if (! std::isfinite (sampleRate) || sampleRate <= 0.0f)
        return;

    const float binsPerHz = (float) analyserSize / sampleRate;

    for (int i = 0; i < numBands; ++i)
    {
        // Band i spans lowestHz × span^(i/numBands) to lowestHz × span^((i+1)/numBands), converted
        // to bin positions.
        const float lo = lowestHz * std::pow (frequencySpan, (float) i / numBands) * binsPerHz;
        const float hi = lowestHz * std::pow (frequencySpan, (float) (i + 1) / numBands) * binsPerHz;

        // Once a band starts above the last bin, it and all later bands stay 0.
        if (lo > (float) lastBin)
            break;

        // Takes the bins whose index lies in [lo, hi), skipping bin 0.
        const int first = std::max (1, (int) std::ceil (lo));
        const int last = std::min (lastBin, (int) std::ceil (hi) - 1);
        float magnitude = 0.0f;

        // A band narrower than one bin, or holding no whole bin, interpolates at its geometric
        // centre instead of taking a maximum.
        if (hi - lo < 1.0f || first > last)
        {
            const float centre = std::clamp (std::sqrt (lo * hi), 1.0f, (float) lastBin);
            const auto bin = (int) centre;
            const auto next = std::min (bin + 1, lastBin);
            magnitude = magnitudes[bin] + (centre - (float) bin) * (magnitudes[next] - magnitudes[bin]);
        }
        else
        {
            magnitude = magnitudes[first];

            for (int bin = first + 1; bin <= last; ++bin)
                magnitude = std::max (magnitude, magnitudes[bin]);
        }

        // The magnitude is divided by 1024 and compared with 1, then mapped from floorDb…0 dB onto
        // 0…1.
        const float db = relativeDb (magnitude / 1024.0f, 1.0f);
        targets[(size_t) i] = finiteOr (std::clamp ((db - floorDb) / -floorDb, 0.0f, 1.0f), 0.0f);
    }
}

bool fallTowards (BandLevels& levels, const BandLevels& targets) noexcept
{
    bool changed = false;

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const float target = finiteOr (targets[i], 0.0f);
        // A bar rises straight to its target but falls at most barFallPerTick per call and never
        // below 0; a non-finite level restarts from 0.
        const float next = std::max (target, std::max (0.0f, finiteOr (levels[i], 0.0f) - barFallPerTick));

        if (next != levels[i])
        {
            levels[i] = next;
            changed = true;
        }
    }

    return changed;
}

float analysisWindow (int n) noexcept
{
    // 0 at both ends: n = 0 gives 0.5 − 0.5·cos 0, and n = analyserSize − 1 gives 0.5 − 0.5·cos
    // 2π.
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) n / (float) (analyserSize - 1));
}

juce::Point<float> curvePoint (juce::Rectangle<int> plot, int i, int n, float value) noexcept
{
    // Spreads n points from the plot's left edge to its right edge; a single point sits at the
    // left.
    const float x = n > 1 ? (float) plot.getX() + (float) i * (float) plot.getWidth() / (float) (n - 1) : (float) plot.getX();
    const float v = std::clamp (finiteOr (value, 0.0f), 0.0f, 1.0f);
    return { x, (float) plot.getBottom() - (float) plot.getHeight() * v };
}

juce::Rectangle<float> columnBar (juce::Rectangle<int> plot, int column, float low, float high, float minHeight) noexcept
{
    const float a = std::clamp (finiteOr (low, 0.0f), 0.0f, 1.0f), b = std::clamp (finiteOr (high, 0.0f), 0.0f, 1.0f);
    const float lo = std::min (a, b), hi = std::max (a, b);
    const float bottom = (float) plot.getBottom() - (float) plot.getHeight() * lo;
    const float top = (float) plot.getBottom() - (float) plot.getHeight() * hi;
    // Bars shorter than minHeight grow equally up and down about their middle.
    const float grow = std::max (0.0f, minHeight - (bottom - top)) * 0.5f;
    return { (float) (plot.getX() + column), top - grow, 1.0f, bottom - top + 2.0f * grow };
}

juce::Rectangle<float> barArea (juce::Rectangle<int> plot, int band, float level) noexcept
{
    const float height = (float) plot.getHeight() * std::clamp (finiteOr (level, 0.0f), 0.0f, 1.0f);
    // Each band gets an equal share of the width with a 1 px gap on each side; bars under 1 px
    // tall or with no width left return an empty rectangle.
    const float step = (float) plot.getWidth() / (float) numBands;

    if (height < 1.0f || step - 2.0f <= 0.0f)
        return {};

    return { (float) plot.getX() + 1.0f + (float) band * step, (float) plot.getBottom() - height, step - 2.0f, height };
}

float frequencyFraction (float frequencyHz) noexcept
{
    // Matches spectrumPointHz's spacing: lowestHz gives 0, and lowestHz × frequencySpan gives 1.
    return std::log (frequencyHz / lowestHz) / std::log (frequencySpan);
}

juce::String frequencyLabel (int frequencyHz)
{
    return frequencyHz < 1000 ? juce::String (frequencyHz) + " Hz" : juce::String (frequencyHz / 1000) + " kHz";
}
juce::String timeLabel (float ms)
{
    if (! std::isfinite (ms))
        return "0 ms";

    // One second or more shows whole milliseconds.
    if (std::abs (ms) >= 1000.0f)
        return juce::String (juce::roundToInt (ms)) + " ms";

    // Two decimals under 10 ms and one otherwise, then trailing zeros and a bare point are
    // trimmed, so 2.50 becomes 2.5 and 3.00 becomes 3.
    auto text = juce::String (ms, std::abs (ms) < 10.0f ? 2 : 1);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // Small negatives that print as -0 are shown as 0.
    return (text == "-0" ? juce::String ("0") : text) + " ms";
}

std::vector<GridColumn> waveformColumns (float viewDurationMs)
{
    std::vector<GridColumn> columns;

    for (float fraction : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        columns.push_back ({ fraction, timeLabel (viewDurationMs * fraction) });

    return columns;
}

std::vector<GridColumn> spectrumColumns()
{
    std::vector<GridColumn> columns;

    for (int f : { 50, 100, 250, 500, 1000, 5000, 10000 })
        columns.push_back ({ frequencyFraction ((float) f), frequencyLabel (f) });

    return columns;
}

int columnX (juce::Rectangle<int> plot, float fraction) noexcept
{
    return plot.getX() + juce::roundToInt ((float) plot.getWidth() * fraction);
}

juce::Font axisLabelFont()
{
    return { juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain };
}

PlacedText::Labels columnLabels (juce::Rectangle<int> plot, const std::vector<GridColumn>& columns)
{
    const auto font = axisLabelFont();
    PlacedText::Labels labels;
    // Each label must start at least 4 px after the right edge of the previous one.
    int nextFreeX = plot.getX();

    for (const auto& column : columns)
    {
        auto box = PlacedText::boxCentredOn (column.label, font, (float) columnX (plot, column.fraction),
                                             (float) plot.getBottom() + 8.5f);
        // The box is pushed right past the previous label and the plot's left edge, then pulled
        // left to end inside the plot. If that pulls it back over the previous label or past the
        // left edge, the label is skipped.
        box = box.withX (std::max ({ box.getX(), nextFreeX, plot.getX() }));
        box = box.withX (std::min (box.getX(), plot.getRight() - box.getWidth()));

        if (box.getX() < nextFreeX || box.getX() < plot.getX())
            continue; // no room left for it

        labels.push_back ({ column.label, box, font });
        nextFreeX = box.getRight() + 4;
    }

    return labels;
}
} // namespace ombrel::editor::displays::PlotMaths
