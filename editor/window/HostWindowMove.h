#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

/** Dragging the editor's background moves the host's window around the plug-in,
    where the host gives it a window of its own (Windows).
*/
namespace ombrel::editor::window::HostWindowMove
{
/** Most a window around the editor may be wider or taller than the editor and
    still count as the plug-in's own window.
*/
constexpr int maxExtraWidth = 48;
constexpr int maxExtraHeight = 80;

/** One window above the editor's native window, as the system describes it. */
struct AncestorWindow
{
    juce::Rectangle<int> bounds; ///< screen rectangle
    bool boundsKnown = true;     ///< false when the rectangle could not be read
    bool maximised = false;
    bool hasCaption = false; ///< a full title bar
    bool hasOwner = false;
    bool isToolWindow = false;
};

/** Which ancestor (index into the chain, nearest first) to move, or −1 for none.
    Ancestors that are maximised or whose rectangle is unknown are passed over; the
    walk stops at the first one whose size differs from the editor's by more than
    maxExtraWidth / maxExtraHeight, so a host that embeds the editor in a larger
    window is never moved. The first ancestor reached with a caption, an owner or
    the tool-window style is the one.
*/
int chooseWindowToMove (juce::Rectangle<int> editorBounds, const std::vector<AncestorWindow>& ancestors) noexcept;

/** True for a left-button press on the editor's background, outside the areas that
    take drags of their own.
*/
bool startsWindowMove (const juce::MouseEvent& event, std::initializer_list<juce::Rectangle<int>> areasWithOwnDrags) noexcept;

/** Lets the system move the host's window with the mouse from now on. Call it from
    the editor's mouseDown. Windows only; elsewhere it does nothing and returns false.
    True when a window was handed to the system.
*/
bool beginMovingHostWindow (juce::Component& editor);
} // namespace ombrel::editor::window::HostWindowMove
