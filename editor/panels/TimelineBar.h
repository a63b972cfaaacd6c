#pragma once

#include "Panel.h"

#include "engine/SourceParameters.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class Processor;

namespace ombrel::editor::panels
{
/** The timeline's toggles, along the right of its top edge: which sources the
    four-source morph and the sweep include, Ping-pong and Loop. Message thread.
*/
class TimelineBar : public Panel
{
public:
    static constexpr int width = 349, height = 23;

    struct Layout
    {
        std::array<juce::Rectangle<int>, ombrel::numSources> includeToggles;
        juce::Rectangle<int> pingPongToggle, loopToggle;
    };

    /** Pure. */
    static Layout layout();

    explicit TimelineBar (Processor& processor);

    void resized() override;

    /** The include toggles follow the sources the sweep includes. */
    void syncIncludeToggles();

    std::array<juce::ToggleButton, ombrel::numSources> includeToggles;
    juce::ToggleButton loopToggle, pingPongToggle;

private:
    Processor& processor;
    std::unique_ptr<juce::ButtonParameterAttachment> loopAttachment, pingPongAttachment;

    JUCE_DECLARE_NON_COPYABLE (TimelineBar)
};
} // namespace ombrel::editor::panels
