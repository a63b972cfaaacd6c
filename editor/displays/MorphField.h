#pragma once

#include "PlacedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::displays
{
class EditorDisplays;

/** The small two-dimensional field of the left column: the morph position (and
    the low-band morph while split) on most pages, the click or grit texture pad
    on "Click" and "Grit". It covers the morph panel; the editor draws the panel
    and its title underneath.

    Mouse: a press opens the "Edit graph" step; on a morph page it stops a running
    sweep first. A drag sets the morph (snapping to the A … D columns with four
    sources) or the texture position; on "Click" a shift- or right-drag sets the
    click level by height, and the wheel steps it by 0.15 per notch.
    Message thread.
*/
class MorphField : public juce::Component
{
public:
    explicit MorphField (EditorDisplays& owner);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The field's horizontal and vertical fractions (0 … 1, upwards) of a point
        in a field of this size; 0 along an axis of no size.
    */
    static juce::Point<float> fractions (juce::Point<int> p, int width, int height) noexcept;

    /** The morph position for a horizontal fraction: with four sources it snaps to
        the nearest column (0, 1/3, 2/3, 1) within 4 px or in the bottom 19 px strip.
    */
    static float morphPosition (float u, int y, int width, int height, bool fourSources) noexcept;

    /** Where a click style's dot sits on the click pad of this size (the pad's
        centre is the style (0, 0), its edges ±1).
    */
    static juce::Point<float> clickStyleCentre (float styleX, float styleY, int width, int height) noexcept;

    /** The texts of a field of this size: the panel's title (drawn by the editor
        underneath), then the field's own labels (the A … D letters with four
        sources, the click styles' names beside their dots on "Click", the four
        corners' words on "Grit"), each placed clear of the others and inside the
        field. Dots and the point stay where they are; only the words move.
    */
    struct Texts
    {
        PlacedText::Label title;
        PlacedText::Labels labels;
    };

    static Texts texts (int page, int morphLayout, int width, int height);

    enum class Drag
    {
        none,
        point,      // morph or texture point
        clickLevel, // shift- or right-drag on "Click"
    };

    Drag getDrag() const noexcept { return drag; }

private:
    void applyDrag (juce::Point<int> p);

    EditorDisplays& owner;
    Drag drag = Drag::none;
};
} // namespace ombrel::editor::displays
