/*
 * Builds the timeline's top-edge toggles and lays them out at fixed positions. There is one
 * include toggle per source: its click asks the model to toggle that source, then every include
 * tick is redrawn from the model's included mask. Loop and Ping-pong are tied to their parameters
 * through attachments that the bar keeps for its lifetime.
 */
#include "TimelineBar.h"

#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

namespace ombrel::editor::panels
{
TimelineBar::Layout TimelineBar::layout()
{
    Layout b;

    // Toggle k starts at 44 * k and is 42 wide, leaving a 2-pixel gap; toggle 2, for example,
    // spans x 88 to 130.
    for (int k = 0; k < (int) b.includeToggles.size(); ++k)
        b.includeToggles[(size_t) k] = { 44 * k, 0, 42, height };

    b.pingPongToggle = { 183, 0, 94, height };
    b.loopToggle = { 281, 0, 68, height };
    return b;
}

TimelineBar::TimelineBar (Processor& p) : processor (p)
{
    auto& model = processor.model;

    for (int s = 0; s < ombrel::numSources; ++s)
    {
        auto& toggle = includeToggles[(size_t) s];
        toggle.setButtonText (sourceLetter (s));
        toggle.setClickingTogglesState (false); // the state follows the parameters
        toggle.setTooltip ("Include " + sourceLetter (s) + " in the four-source morph and sweep.");
        toggle.onClick = [this, s]
        {
            processor.model.toggleIncluded (s);
            // The ticks are rebuilt from the model straight away, so the clicked toggle shows what
            // the model now holds instead of waiting for the next sync.
            syncIncludeToggles();
        };
    }

    loopToggle.setButtonText ("Loop");
    loopToggle.setTooltip ("Repeat with a direct blend from the last active kick to the first.");
    loopAttachment = model.attachControl (ParameterIds::morphSweepLoop, loopToggle);

    pingPongToggle.setButtonText ("Ping-pong");
    pingPongToggle.setTooltip ("With Loop on, retrace the same points in reverse before repeating.");
    pingPongAttachment = model.attachControl (ParameterIds::morphSweepPingPong, pingPongToggle);

    addAndShowAll (includeToggles);
    addAndShow (loopToggle, pingPongToggle);
}

void TimelineBar::resized()
{
    const auto b = layout();

    for (size_t k = 0; k < includeToggles.size(); ++k)
        includeToggles[k].setBounds (b.includeToggles[k]);

    pingPongToggle.setBounds (b.pingPongToggle);
    loopToggle.setBounds (b.loopToggle);
}

void TimelineBar::syncIncludeToggles()
{
    const int mask = processor.model.reader.includedMask();

    for (int s = 0; s < ombrel::numSources; ++s)
        includeToggles[(size_t) s].setToggleState ((mask >> s) & 1, juce::dontSendNotification);
}
} // namespace ombrel::editor::panels
