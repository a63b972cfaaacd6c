#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::panels
{
/** A group of the editor's controls that lays them out itself. It draws nothing of
    its own and lets clicks between its controls through to what lies beneath (the
    displays, or the window's background, which moves the host's window).
    Message thread.
*/
class Panel : public juce::Component
{
public:
    Panel() { setInterceptsMouseClicks (false, true); }

    /** Adds controls in the order given (later ones are drawn on top). */
    template <typename... Components>
    void addAndShow (Components&... components)
    {
        (addAndMakeVisible (components), ...);
    }

    template <typename Container>
    void addAndShowAll (Container& components)
    {
        for (auto& c : components)
            addAndMakeVisible (c);
    }
};
} // namespace ombrel::editor::panels
