/*
 * Turns a press-and-drag on a text button into at most one onDragOut call per press, using a flag
 * that each mouseDown clears.
 */
#include "DragWaveButton.h"

namespace ombrel::editor::widgets
{
void DragWaveButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::TextButton::mouseDown (e);
}

void DragWaveButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.getDistanceFromDragStart() <= dragThresholdPixels)
        return;

    dragStarted = true;

    if (onDragOut != nullptr)
        onDragOut();
}
} // namespace ombrel::editor::widgets
