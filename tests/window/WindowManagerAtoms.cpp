// A bare X server (Xvfb without a window manager) does not know the window-manager
// atoms until some client creates them, and the framework only looks them up: it
// would then set a property named by atom 0 and X ends the process. A window
// manager creates them at start; this environment does the same before any test.

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, …) clash with other headers: it comes last.
#include <X11/Xlib.h>

namespace
{
struct WindowManagerAtoms : testing::Environment
{
    Display* display = nullptr;

    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display: run under xvfb-run";

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS",
                            "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
                            "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN",
                            "_NET_WM_NAME", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    // The connection stays open: the server forgets its atoms when its last client leaves.
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

const auto* const registered = testing::AddGlobalTestEnvironment (new WindowManagerAtoms);
} // namespace
