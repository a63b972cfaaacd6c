// The Win32 side of moving the host's window: read the chain of windows above
// the editor's own, pick one, and hand it to the system's move loop.

#include "HostWindowMove.h"

#if JUCE_WINDOWS

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace ombrel::editor::window::HostWindowMove
{
namespace
{
    // Upper bound on how many parent windows the walk collects.
    constexpr int maxAncestors = 32;

    juce::Rectangle<int> toRectangle (const RECT& r)
    {
        // RECT stores right and bottom edges, so width and height are their differences.
        return { (int) r.left, (int) r.top, (int) (r.right - r.left), (int) (r.bottom - r.top) };
    }

    AncestorWindow describe (HWND window)
    {
        AncestorWindow description;
        RECT rect{};
        // When the rectangle cannot be read, bounds stay default and chooseWindowToMove passes
        // this window over.
        description.boundsKnown = GetWindowRect (window, &rect) != 0;

        if (description.boundsKnown)
            description.bounds = toRectangle (rect);

        const auto style = (DWORD) GetWindowLongPtrW (window, GWL_STYLE);
        const auto extendedStyle = (DWORD) GetWindowLongPtrW (window, GWL_EXSTYLE);
        description.maximised = IsZoomed (window) != 0;
        // Both bits of WS_CAPTION must be set to count as a full title bar.
        description.hasCaption = (style & WS_CAPTION) == WS_CAPTION;
        description.hasOwner = GetWindow (window, GW_OWNER) != nullptr;
        description.isToolWindow = (extendedStyle & WS_EX_TOOLWINDOW) != 0;
        return description;
    }
} // namespace

bool beginMovingHostWindow (juce::Component& editor)
{
    auto* peer = editor.getPeer();

    if (peer == nullptr)
        return false;

    auto editorWindow = static_cast<HWND> (peer->getNativeHandle());
    RECT editorRect{};
    POINT cursor{};

    // The editor's handle, its screen rectangle and the cursor are all needed; losing any one
    // means no move.
    if (editorWindow == nullptr || ! GetWindowRect (editorWindow, &editorRect) || ! GetCursorPos (&cursor))
        return false;

    std::vector<HWND> handles;
    std::vector<AncestorWindow> chain;
    const auto desktop = GetDesktopWindow();

    // Stops at the desktop so it is never a candidate; handles and chain grow together, so one
    // index picks both the description and its handle.
    for (auto window = GetAncestor (editorWindow, GA_PARENT);
         window != nullptr && window != desktop && handles.size() < (size_t) maxAncestors;
         window = GetAncestor (window, GA_PARENT))
    {
        handles.push_back (window);
        chain.push_back (describe (window));
    }

    const auto chosen = chooseWindowToMove (toRectangle (editorRect), chain);

    if (chosen < 0)
        return false;

    // The editor's mouse capture is released, then the chosen window gets a non-client left press
    // on its caption at the cursor's screen position, which makes the system start its own move
    // loop as if its title bar were pressed.
    ReleaseCapture();
    SendMessageW (handles[(size_t) chosen], WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM (cursor.x, cursor.y));
    return true;
}
} // namespace ombrel::editor::window::HostWindowMove

#endif
