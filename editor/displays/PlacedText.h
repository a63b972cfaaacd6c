#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Text a display lays out before it draws: each label with the rectangle its
    letters take (measured in its font), so that labels can be placed clear of one
    another and of their area's edges, grid lines can leave them out, and tests can
    check the placement without looking at pixels. Pure apart from the drawing
    helpers: any thread.
*/
namespace ombrel::editor::displays::PlacedText
{
struct Label
{
    juce::String text;
    juce::Rectangle<int> area; ///< the letters' box: measured width + 2, font height rounded up
    juce::Font font;
};

using Labels = std::vector<Label>;

/** The box a text takes in a font with its top-left corner at (x, y). */
juce::Rectangle<int> boxAt (const juce::String& text, const juce::Font& font, int x, int y);

/** The same box centred on (centreX, centreY). */
juce::Rectangle<int> boxCentredOn (const juce::String& text, const juce::Font& font, float centreX, float centreY);

/** Whether a box overlaps any of the labels. */
bool overlapsAny (juce::Rectangle<int> box, const Labels& labels) noexcept;

/** The first candidate that lies inside the bounds and overlaps none of the
    labels; otherwise the first candidate that fits inside, moved down row by row
    (by its height) while it overlaps; otherwise the first candidate moved inside.
*/
juce::Rectangle<int> firstClear (const std::vector<juce::Rectangle<int>>& candidates, juce::Rectangle<int> bounds,
                                 const Labels& placed);

/** Draws each label centred in its box, never squeezed. */
void draw (juce::Graphics& g, const Labels& labels);

/** Leaves the labels' boxes out of the clip region, so lines drawn next pass behind
    the text without running through it (use inside a ScopedSaveState).
*/
void excludeFromClip (juce::Graphics& g, const Labels& labels);
} // namespace ombrel::editor::displays::PlacedText
