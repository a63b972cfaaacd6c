#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::widgets
{
/** A small button with a triangle pointing up (previous) or down (next), drawn on the
    look-and-feel's button face in its button text colour, so it follows the theme.
    Message thread.
*/
class StepArrow : public juce::Button
{
public:
    enum class Direction
    {
        previous,
        next
    };

    explicit StepArrow (Direction direction = Direction::next);

    void setDirection (Direction newDirection);
    Direction getDirection() const noexcept { return direction; }

    /** The triangle inside a button of this size. Pure. */
    static juce::Path triangle (juce::Rectangle<float> bounds, Direction direction);

private:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    Direction direction;

    JUCE_DECLARE_NON_COPYABLE (StepArrow)
};
} // namespace ombrel::editor::widgets
