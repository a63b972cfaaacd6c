#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ombrel::editor::widgets
{
/** The "Drag WAV" button: a press followed by a drag of more than 7 pixels calls
    `onDragOut` once; further movement of the same press does nothing, so one
    gesture starts at most one export and one drag. Message thread.
*/
class DragWaveButton : public juce::TextButton
{
public:
    /** The distance a press must travel before the drag starts, exclusive. */
    static constexpr int dragThresholdPixels = 7;

    /** Called from mouseDrag, where an external drag may be started. */
    std::function<void()> onDragOut;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    bool hasDragStarted() const noexcept { return dragStarted; }

private:
    bool dragStarted = false;
};
} // namespace ombrel::editor::widgets
