#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KickModel;

namespace ombrel::editor::widgets
{
/** Stops a running morph sweep when the user starts dragging one of the given
    sliders. It must be added after the sliders' parameter attachments: the newest
    listener hears the drag start first, so the sweep's last Morph steps are filed
    under "Sweep morph" before the attachment opens the drag's own step.
    Message thread.
*/
class SweepStopper : private juce::Slider::Listener
{
public:
    SweepStopper (KickModel& model, std::vector<juce::Slider*> sliders);
    ~SweepStopper() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;

    KickModel& model;
    std::vector<juce::Slider*> sliders;

    JUCE_DECLARE_NON_COPYABLE (SweepStopper)
};
} // namespace ombrel::editor::widgets
