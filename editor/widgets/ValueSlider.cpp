// The framework's own velocity mode, which Shift switches on here, keeps a Shift
// click from jumping the value to the mouse; its drag speeds up with the mouse's
// speed and stands still at the slow movements a fine adjustment is made of, so the
// drag itself is worked out here, in proportion to the distance moved.

#include "ValueSlider.h"

#include "ValueText.h"

namespace ombrel::editor::widgets
{
ValueSlider::ValueSlider()
{
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
}

void ValueSlider::mouseDown (const juce::MouseEvent& e)
{
    // A press with Shift held starts a fine drag from the value where it is.
    relative = e.mods.isShiftDown() && isHorizontal() && ! e.mods.isPopupMenu();
    fine = relative;
    anchorX = e.position.x;
    juce::Slider::mouseDown (e);
    anchorProportion = valueToProportionOfLength (getValue());
}

void ValueSlider::mouseDrag (const juce::MouseEvent& e)
{
    const bool shift = e.mods.isShiftDown();

    if (! isEnabled() || ! isHorizontal() || (! shift && ! relative) || e.mods.isPopupMenu())
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    // Each change between fine and plain starts again from where the value is.
    if (! relative || shift != fine)
    {
        relative = true;
        fine = shift;
        anchorX = e.position.x;
        anchorProportion = valueToProportionOfLength (getValue());
    }

    const double trackLength = getPositionOfValue (getMaximum()) - getPositionOfValue (getMinimum());

    if (trackLength <= 0.0)
        return;

    const double moved = (double) (e.position.x - anchorX) / trackLength * (fine ? fineRatio : 1.0);
    const double proportion = juce::jlimit (0.0, 1.0, anchorProportion + moved);
    setValue (snapValue (proportionOfLengthToValue (proportion), juce::Slider::absoluteDrag), juce::sendNotificationSync);
}

void ValueSlider::mouseUp (const juce::MouseEvent& e)
{
    relative = false;
    juce::Slider::mouseUp (e);
}

void ValueSlider::showUnit (const juce::String& unit)
{
    textFromValueFunction = [unit] (double value) { return valueText (value, unit); };
    valueFromTextFunction = [unit] (const juce::String& text) { return valueFromText (text, unit); };
    updateText();
}
} // namespace ombrel::editor::widgets
