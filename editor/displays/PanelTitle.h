#pragma once

#include <juce_graphics/juce_graphics.h>

/** The titles of the framed panels the displays are drawn into: the window draws
    them, and a display that places text of its own keeps clear of them.
*/
namespace ombrel::editor::displays
{
/** The panels' title font: 11 px bold monospaced. */
juce::Font panelTitleFont();

/** Where a panel's title is written: 10 px in from the sides, in the top 23 px. */
juce::Rectangle<int> panelTitleArea (juce::Rectangle<int> panel) noexcept;

/** The morph field's title: the texture pads on "Click" and "Grit", else the layout (0 A/B, 1 C/D, 2 four). */
juce::String morphFieldTitle (int page, int morphLayout);
} // namespace ombrel::editor::displays
