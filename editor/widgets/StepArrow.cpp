/*
 * Draws a themed arrow button. The look-and-feel paints the button face, and the triangle from
 * triangle is filled over it in the text colour. setDirection changes both the shape drawn and the
 * component's name.
 */
#include "StepArrow.h"

namespace ombrel::editor::widgets
{
StepArrow::StepArrow (Direction d) : juce::Button (d == Direction::previous ? "Previous" : "Next"), direction (d) {}

void StepArrow::setDirection (Direction newDirection)
{
    direction = newDirection;
    setName (direction == Direction::previous ? "Previous" : "Next");
    repaint();
}

juce::Path StepArrow::triangle (juce::Rectangle<float> bounds, Direction d)
{
    // A triangle half the button's height, centred.
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    // The box is 0.6 as tall as it is wide. A 20 by 30 button, for example, gives side 10 and a 10
    // by 6 box at its centre.
    const auto box = bounds.withSizeKeepingCentre (side, side * 0.6f);
    juce::Path path;

    // Previous puts the apex at the top centre of the box; next puts it at the bottom centre.
    if (d == Direction::previous)
        path.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
    else
        path.addTriangle (box.getX(), box.getY(), box.getRight(), box.getY(), box.getCentreX(), box.getBottom());

    return path;
}

void StepArrow::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto& lf = getLookAndFeel();
    const auto face = findColour (juce::TextButton::buttonColourId);
    lf.drawButtonBackground (g, *this, face, isHighlighted, isDown);

    // A disabled arrow keeps its colour but is drawn at 40% opacity.
    const auto ink = findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f);
    g.setColour (ink);
    g.fillPath (triangle (getLocalBounds().toFloat(), direction));
}
} // namespace ombrel::editor::widgets
