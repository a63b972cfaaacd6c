#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a preset browser row draws its thumbnail, name and details, worked out
    from the row's width and the texts. The details (style, root note, length) end
    where the row's load buttons begin and take the room they need; the name gets
    what is left. Pure: any thread.
*/
namespace ombrel::editor::browsers::PresetRowLayout
{
/** The row buttons' width at the right of a row (four 27 px buttons, 31 px apart). */
constexpr int buttonsWidth = 128;

/** The gap between the details and the row's buttons, and between name and details. */
constexpr int detailGap = 10, nameGap = 8;

/** Where the name starts (right of the thumbnail), and the least room the name keeps. */
constexpr int nameX = 172, minimumNameWidth = 60;

/** The 13 px font of a row's texts. */
juce::Font textFont();

struct Areas
{
    juce::Rectangle<int> thumbnail, name, detail;
};

/** The areas in a row of this size whose details text is detailWidth px wide
    (measured in textFont): the details right-aligned before the buttons, at most as
    wide as leaves the name its minimum.
*/
Areas compute (int rowWidth, int rowHeight, float detailWidth);

/** The widest details text a row of this width can show. */
int maximumDetailWidth (int rowWidth) noexcept;

/** The details text to draw: the full text when it fits maximumDetailWidth,
    otherwise the style word shortened with "..." so that the note and the length
    still show in full ("Very long st...  |  C1  |  300 ms").
*/
juce::String fittedDetail (const juce::String& style, const juce::String& noteAndLength, int rowWidth);

/** The full details text: "style  |  note  |  length", or "note  |  length" without a style. */
juce::String joinedDetail (const juce::String& style, const juce::String& noteAndLength);
} // namespace ombrel::editor::browsers::PresetRowLayout
