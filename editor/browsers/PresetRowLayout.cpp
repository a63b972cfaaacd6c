/*
 * Places a preset row's thumbnail, name and details from the row's width, and shortens the details
 * text when it is too wide. Both compute and fittedDetail go through maximumDetailWidth, so the
 * details never squeeze the name below minimumNameWidth.
 */
#include "PresetRowLayout.h"

#include <algorithm>
#include <cmath>

namespace ombrel::editor::browsers::PresetRowLayout
{
namespace
{
    int widthOf (const juce::String& text)
    {
        return (int) std::ceil (textFont().getStringWidthFloat (text));
    }
} // namespace

juce::Font textFont()
{
    return juce::Font (13.0f);
}

int maximumDetailWidth (int rowWidth) noexcept
{
    // The room left after the buttons, both gaps, the name's start and its minimum width. For
    // example, a 500 px row gives 500 − 128 − 10 − 172 − 60 − 8 = 122 px, and any row narrower
    // than 378 px gives 0.
    return std::max (0, rowWidth - buttonsWidth - detailGap - nameX - minimumNameWidth - nameGap);
}

Areas compute (int rowWidth, int rowHeight, float detailWidth)
{
    // Clamped to nameX so that in a very narrow row the details' right edge never lies left of
    // where the name starts.
    const int detailRight = std::max (nameX, rowWidth - buttonsWidth - detailGap);
    const int detailW = std::min (maximumDetailWidth (rowWidth), (int) std::ceil (detailWidth));
    const int detailX = detailRight - detailW;

    Areas areas;
    areas.thumbnail = { 12, 2, 145, std::max (0, rowHeight - 4) };
    areas.detail = { detailX, 0, detailW, rowHeight };
    // The name ends nameGap before the details, and its width is 0 when the details reach it.
    areas.name = { nameX, 0, std::max (0, detailX - nameGap - nameX), rowHeight };
    return areas;
}

juce::String joinedDetail (const juce::String& style, const juce::String& noteAndLength)
{
    return style.isEmpty() ? noteAndLength : style + "  |  " + noteAndLength;
}

juce::String fittedDetail (const juce::String& style, const juce::String& noteAndLength, int rowWidth)
{
    const int room = maximumDetailWidth (rowWidth);
    const auto full = joinedDetail (style, noteAndLength);

    // A missing style cannot be shortened, so the full text is returned even when it is too wide.
    if (widthOf (full) <= room || style.isEmpty())
        return full;

    // Shorten the style word until the whole line fits; the note and length stay.
    for (int keep = style.length() - 1; keep > 0; --keep)
    {
        const auto shortened = joinedDetail (style.substring (0, keep).trimEnd() + "...", noteAndLength);

        if (widthOf (shortened) <= room)
            return shortened;
    }

    // Reached when even one character plus "..." does not fit, so the style is dropped.
    return noteAndLength;
}
} // namespace ombrel::editor::browsers::PresetRowLayout
