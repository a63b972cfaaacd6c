#include "PresetThumbnail.h"

#include <algorithm>

namespace ombrel::editor::browsers::PresetThumbnail
{
Summary summarise (const float* samples, int numSamples) noexcept
{
    Summary summary{};

    if (samples == nullptr || numSamples <= 0)
        return summary;

    for (int k = 0; k < numColumns; ++k)
    {
        const auto start = (int) ((juce::int64) k * numSamples / numColumns);
        const auto end = std::max (start + 1, (int) ((juce::int64) (k + 1) * numSamples / numColumns));
        // start < numSamples for every k < 160, so the one-sample span of an empty column is inside.
        const auto [lowest, highest] = std::minmax_element (samples + start, samples + end);
        summary[(size_t) k] = { *lowest, *highest };
    }

    return summary;
}

std::vector<Line> linesIn (const Summary& summary, juce::Rectangle<int> area)
{
    std::vector<Line> lines;
    const int w = area.getWidth(), h = area.getHeight();

    if (w <= 0)
        return lines;

    const auto centre = (float) (area.getY() + h / 2);
    const auto halfHeight = (float) h * 0.5f;
    lines.reserve ((size_t) w);

    for (int i = 0; i < w; ++i)
    {
        const auto& column = summary[(size_t) ((i * numColumns) / w)];
        const auto top = centre - halfHeight * column.maximum;
        const auto bottom = centre - halfHeight * column.minimum;
        lines.push_back ({ area.getX() + i, top, std::max (bottom, top + 0.65f) });
    }

    return lines;
}

void draw (juce::Graphics& g, const Summary& summary, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto centre = (float) (area.getY() + area.getHeight() / 2);
    g.setColour (colour.withAlpha (0.26f));
    g.drawHorizontalLine ((int) centre, (float) area.getX(), (float) area.getRight());

    g.setColour (colour);

    for (const auto& line : linesIn (summary, area))
        g.drawVerticalLine (line.x, line.top, line.bottom);
}
} // namespace ombrel::editor::browsers::PresetThumbnail
