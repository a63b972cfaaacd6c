/*
 * Reduces a render to columns of smallest and largest sample value, then turns those columns into
 * one vertical line per pixel column. summarise and columnsFor share summariseInto, and both draw
 * overloads share linesOf and drawLines. This lets the fixed 160-column thumbnail and the
 * per-pixel large waveform be built and drawn in the same way. Columns are computed once per
 * render, while lines are recomputed for whatever area each draw is given.
 */
#include "PresetThumbnail.h"

#include <algorithm>

namespace ombrel::editor::browsers::PresetThumbnail
{
namespace
{
    void summariseInto (const float* samples, int numSamples, Column* columns, int count) noexcept
    {
        // Leaves the columns untouched, so they stay at their default zeros.
        if (samples == nullptr || numSamples <= 0)
            return;

        for (int k = 0; k < count; ++k)
        {
            // The 64-bit products keep long renders from overflowing. For example, with 100
            // samples and 160 columns, column 0 has start 0 and end 100/160 = 0, which the next
            // line raises to 1.
            const auto start = (int) ((juce::int64) k * numSamples / count);
            const auto end = std::max (start + 1, (int) ((juce::int64) (k + 1) * numSamples / count));
            // start < numSamples for every k < count, so the one-sample span of an empty column is inside.
            const auto [lowest, highest] = std::minmax_element (samples + start, samples + end);
            columns[k] = { *lowest, *highest };
        }
    }

    std::vector<Line> linesOf (const Column* columns, int count, juce::Rectangle<int> area)
    {
        std::vector<Line> lines;
        const int w = area.getWidth(), h = area.getHeight();

        if (w <= 0 || count <= 0)
            return lines;

        const auto centre = (float) (area.getY() + h / 2);
        const auto halfHeight = (float) h * 0.5f;
        lines.reserve ((size_t) w);

        for (int i = 0; i < w; ++i)
        {
            // Maps a pixel to a column. For example, 160 columns in an 80 px area give pixel i
            // column 2i, so odd columns are skipped.
            const auto& column = columns[(juce::int64) i * count / w];
            // Sample values are scaled by half the height around the centre, so ±1 reaches the
            // area's edges. Because y grows downward, positive values lie above the centre.
            const auto top = centre - halfHeight * column.maximum;
            const auto bottom = centre - halfHeight * column.minimum;
            // The 0.65 px minimum keeps a flat stretch, such as silence, visible as a short line.
            lines.push_back ({ area.getX() + i, top, std::max (bottom, top + 0.65f) });
        }

        return lines;
    }

    void drawLines (juce::Graphics& g, const std::vector<Line>& lines, juce::Rectangle<int> area, juce::Colour colour)
    {
        const auto centre = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (colour.withAlpha (0.26f));
        // The faint centre line is drawn first so the waveform lines cover it.
        g.drawHorizontalLine ((int) centre, (float) area.getX(), (float) area.getRight());

        g.setColour (colour);

        for (const auto& line : lines)
            g.drawVerticalLine (line.x, line.top, line.bottom);
    }
} // namespace

Summary summarise (const float* samples, int numSamples) noexcept
{
    Summary summary{};
    summariseInto (samples, numSamples, summary.data(), numColumns);
    return summary;
}

std::vector<Column> columnsFor (const float* samples, int numSamples, int numColumnsWanted)
{
    std::vector<Column> columns ((size_t) std::max (0, numColumnsWanted));
    summariseInto (samples, numSamples, columns.data(), (int) columns.size());
    return columns;
}

std::vector<Line> linesIn (const std::vector<Column>& columns, juce::Rectangle<int> area)
{
    return linesOf (columns.data(), (int) columns.size(), area);
}

std::vector<Line> linesIn (const Summary& summary, juce::Rectangle<int> area)
{
    return linesOf (summary.data(), numColumns, area);
}

void draw (juce::Graphics& g, const std::vector<Column>& columns, juce::Rectangle<int> area, juce::Colour colour)
{
    drawLines (g, linesIn (columns, area), area, colour);
}

void draw (juce::Graphics& g, const Summary& summary, juce::Rectangle<int> area, juce::Colour colour)
{
    drawLines (g, linesIn (summary, area), area, colour);
}
} // namespace ombrel::editor::browsers::PresetThumbnail
