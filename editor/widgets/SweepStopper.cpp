/*
 * Listens to each given slider from construction until destruction, so the sliders must outlive
 * it. Any drag start on one of them stops the model's sweep.
 */
#include "SweepStopper.h"

#include "plugin/KickModel.h"

namespace ombrel::editor::widgets
{
SweepStopper::SweepStopper (KickModel& m, std::vector<juce::Slider*> s) : model (m), sliders (std::move (s))
{
    for (auto* slider : sliders)
        slider->addListener (this);
}

SweepStopper::~SweepStopper()
{
    for (auto* slider : sliders)
        slider->removeListener (this);
}

void SweepStopper::sliderDragStarted (juce::Slider*)
{
    model.stopSweep();
}
} // namespace ombrel::editor::widgets
