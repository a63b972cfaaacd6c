#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::widgets
{
/** A linear slider as producers know them from other instruments: a plain drag puts
    the value under the mouse, a drag with Shift held moves it ten times more finely
    from where it was (without jumping to the mouse), and once Shift has been used in
    a drag the rest of that drag moves from where the value is. Double-click returns
    it to its default when one is set (setDoubleClickReturnValue). Message thread.
*/
class ValueSlider : public juce::Slider
{
public:
    static constexpr double fineRatio = 0.1;

    ValueSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Shows values with their unit ("150 Hz") and reads typed values with or without it. */
    void showUnit (const juce::String& unit);

private:
    bool relative = false, fine = false;
    float anchorX = 0.0f;
    double anchorProportion = 0.0;
};
} // namespace ombrel::editor::widgets
