/*
 * Decides whether a press should move the host's window and which ancestor window that is. The
 * native move itself is a stub returning false outside Windows.
 */
#include "HostWindowMove.h"

#include <cstdlib>

namespace ombrel::editor::window::HostWindowMove
{
int chooseWindowToMove (juce::Rectangle<int> editorBounds, const std::vector<AncestorWindow>& ancestors) noexcept
{
    for (size_t i = 0; i < ancestors.size(); ++i)
    {
        const auto& window = ancestors[i];

        if (window.maximised || ! window.boundsKnown)
            continue;

        // The size test comes before the style test. An editor 900 wide under a 1000-wide ancestor
        // differs by 100 > 48, so the walk ends there with −1.
        if (std::abs (window.bounds.getWidth() - editorBounds.getWidth()) > maxExtraWidth
            || std::abs (window.bounds.getHeight() - editorBounds.getHeight()) > maxExtraHeight)
            return -1;

        if (window.hasCaption || window.hasOwner || window.isToolWindow)
            return (int) i;
    }

    return -1;
}

bool startsWindowMove (const juce::MouseEvent& event, std::initializer_list<juce::Rectangle<int>> areasWithOwnDrags) noexcept
{
    if (! event.mods.isLeftButtonDown())
        return false;

    // A press inside any listed area leaves the drag to that area.
    for (const auto& area : areasWithOwnDrags)
        if (area.contains (event.getPosition()))
            return false;

    return true;
}

#if ! JUCE_WINDOWS
bool beginMovingHostWindow (juce::Component&)
{
    return false;
}
#endif
} // namespace ombrel::editor::window::HostWindowMove
