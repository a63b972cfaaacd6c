/*
 * Measures text into integer boxes and picks clear positions for them. Displays lay labels out
 * first, then use the same boxes to draw the text and to cut it out of the clip. firstClear only
 * avoids labels the caller has already added to the list it is given.
 */
#include "PlacedText.h"

#include <cmath>

namespace ombrel::editor::displays::PlacedText
{
juce::Rectangle<int> boxAt (const juce::String& text, const juce::Font& font, int x, int y)
{
    // Width is the measured width rounded up plus 2 px, and height is the font height rounded up.
    // For example, text 37.2 px wide gives a 40 px box.
    return { x, y, (int) std::ceil (font.getStringWidthFloat (text)) + 2, (int) std::ceil (font.getHeight()) };
}

juce::Rectangle<int> boxCentredOn (const juce::String& text, const juce::Font& font, float centreX, float centreY)
{
    const auto box = boxAt (text, font, 0, 0);
    return box.withPosition (juce::roundToInt (centreX - (float) box.getWidth() * 0.5f),
                             juce::roundToInt (centreY - (float) box.getHeight() * 0.5f));
}

bool overlapsAny (juce::Rectangle<int> box, const Labels& labels) noexcept
{
    for (const auto& label : labels)
        if (label.area.intersects (box))
            return true;

    return false;
}

juce::Rectangle<int> firstClear (const std::vector<juce::Rectangle<int>>& candidates, juce::Rectangle<int> bounds,
                                 const Labels& placed)
{
    // First pass: a candidate is accepted unchanged only if it is fully inside and overlaps
    // nothing.
    for (const auto& box : candidates)
        if (bounds.contains (box) && ! overlapsAny (box, placed))
            return box;

    for (const auto& box : candidates)
    {
        if (! bounds.contains (box))
            continue;

        // Steps down one box height at a time while the box stays inside the bounds; a candidate
        // already at the bottom gets no further tries.
        for (auto moved = box; bounds.contains (moved); moved = moved.translated (0, moved.getHeight()))
            if (! overlapsAny (moved, placed))
                return moved;
    }

    // The last resort may overlap other labels. With no candidates it returns an empty rectangle
    // at the origin.
    return candidates.empty() ? juce::Rectangle<int>() : candidates.front().constrainedWithin (bounds);
}

void draw (juce::Graphics& g, const Labels& labels)
{
    for (const auto& label : labels)
    {
        g.setFont (label.font);
        g.drawText (label.text, label.area, juce::Justification::centred, false);
    }
}

void excludeFromClip (juce::Graphics& g, const Labels& labels)
{
    for (const auto& label : labels)
        g.excludeClipRegion (label.area);
}
} // namespace ombrel::editor::displays::PlacedText
