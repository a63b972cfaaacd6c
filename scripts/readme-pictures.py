#!/usr/bin/env python3
"""Takes the README's pictures of the running standalone app. Run inside a bare X display
(no window manager) whose screen Xvfb keeps as a file (-fbdir), after scripts/x-wm-atoms.py:

    scripts/readme-pictures.py APP FRAMEBUFFER_FILE OUTPUT_FOLDER

Starts APP, waits until its editor has drawn and stopped changing, saves the app's window as
OUTPUT_FOLDER/editor.png, clicks the header's "Browse presets" button through the XTEST
extension (the X server sees an ordinary pointer press), waits for the preset window and saves
it as OUTPUT_FOLDER/preset-window.png, then stops the app. Each picture is cropped to its
window as the X server places it. Exits non-zero, saying why, when the app does not start,
the editor or the preset window does not appear, or a picture comes out empty.
Standard library only (Xlib and libXtst through ctypes).
"""
import ctypes
import ctypes.util
import os
import runpy
import subprocess
import sys
import time
import types

here = os.path.dirname(os.path.abspath(__file__))
# The PNG writing of xwd-to-png.py (its name has dashes, so it is run as a file, not imported).
xwd = types.SimpleNamespace(**runpy.run_path(os.path.join(here, "xwd-to-png.py"), run_name="xwd_to_png"))

# The header band of the default theme runs across the editor (920 pixels at the default size),
# and "Browse presets" sits in it at this rectangle, relative to the editor (HeaderBar::layout).
HEADER_COLOUR = bytes.fromhex("131917")
HEADER_MIN_RUN_PX = 800
BROWSE_PRESETS_BUTTON = (321, 12, 131, 36)

APP_WINDOW_TITLE = "Ombrel Vuru"
PRESET_WINDOW_TITLE = "Ombrel Vuru Presets"


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XTextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                ("nitems", ctypes.c_ulong)]


IS_VIEWABLE = 2


def load_library(name, package):
    path = ctypes.util.find_library(name)
    if path is None:
        sys.exit(f"lib{name} is missing; install it with: apt-get install {package}")
    return ctypes.CDLL(path)


class Display:
    """The few Xlib calls needed: list the mapped top-level windows and press a mouse button."""

    def __init__(self):
        self.xlib = load_library("X11", "libx11-6")
        self.xtst = load_library("Xtst", "libxtst6")
        x = self.xlib
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XTextProperty)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display")
        self.root = x.XDefaultRootWindow(self.display)
        numbers = [ctypes.c_int() for _ in range(4)]
        if not self.xtst.XTestQueryExtension(self.display, *[ctypes.byref(n) for n in numbers]):
            sys.exit("the X server has no XTEST extension")

    def top_level_windows(self):
        """(title, x, y, width, height) of each viewable child of the root window, bottom first."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.xlib.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                             ctypes.byref(children), ctypes.byref(count))
        windows = []
        for i in range(count.value):
            attributes = XWindowAttributes()
            if not self.xlib.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE:
                continue
            # The framework writes the title as UTF8_STRING, which XFetchName does not return.
            name = XTextProperty()
            title = ""
            if self.xlib.XGetWMName(self.display, children[i], ctypes.byref(name)) and name.value:
                title = ctypes.string_at(name.value, name.nitems).decode("utf-8", "replace")
                self.xlib.XFree(name.value)
            windows.append((title, attributes.x, attributes.y, attributes.width, attributes.height))
        if children:
            self.xlib.XFree(children)
        return windows

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, 0, x, y, 0)
        self.xlib.XSync(self.display, 0)
        time.sleep(0.3)
        for pressed in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, 1, pressed, 0)
            self.xlib.XSync(self.display, 0)
            time.sleep(0.1)


def read_screen(framebuffer):
    return xwd.read_xwd(framebuffer)


def crop(screen, box):
    width, height, rows = screen
    x, y, w, h = box
    if x < 0 or y < 0 or x + w > width or y + h > height:
        sys.exit(f"window {box} reaches outside the {width} x {height} screen")
    return w, h, [row[3 * x: 3 * (x + w)] for row in rows[y: y + h]]


def find_window(display, title):
    for name, x, y, w, h in reversed(display.top_level_windows()):
        if name == title and w > 1 and h > 1:
            return (x, y, w, h)
    return None


def differing_pixels(picture, other):
    count = 0
    for row, other_row in zip(picture[2], other[2]):
        if row != other_row:
            count += sum(1 for i in range(0, len(row), 3) if row[i: i + 3] != other_row[i: i + 3])
    return count


# A blinking text caret changes a few dozen pixels between polls; anything drawn changes more.
SETTLED_MAX_DIFFERING_PX = 100


def wait_until_drawn(framebuffer, box, ready, timeout_s, what):
    """Polls the screen until ready(cropped picture) holds and the window's pixels stayed the
    same (but for a caret) over three polls a second apart, long enough for the displays'
    background render on a busy machine; returns the picture."""
    deadline = time.monotonic() + timeout_s
    previous = None
    settled_polls = 0
    while time.monotonic() < deadline:
        time.sleep(1.0)
        picture = crop(read_screen(framebuffer), box)
        settled = previous is not None and differing_pixels(picture, previous) <= SETTLED_MAX_DIFFERING_PX
        settled_polls = settled_polls + 1 if settled and ready(picture) else 0
        if settled_polls >= 2:
            return picture
        previous = picture
    sys.exit(f"{what} did not finish drawing within {timeout_s} s")


def colour_count(picture):
    _, _, rows = picture
    colours = set()
    for row in rows[::4]:
        for i in range(0, len(row), 12):
            colours.add(row[i: i + 3])
    return len(colours)


def check_not_empty(picture, what):
    width, height, _ = picture
    colours = colour_count(picture)
    print(f"{what}: {width} x {height}, {colours} colours sampled")
    if width < 300 or height < 200 or colours < 16:
        sys.exit(f"{what} looks empty")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    app, framebuffer, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    display = Display()

    process = subprocess.Popen([app])
    try:
        deadline = time.monotonic() + 30
        editor_window = None
        while editor_window is None:
            if process.poll() is not None:
                sys.exit(f"the app stopped at once (exit status {process.returncode})")
            if time.monotonic() > deadline:
                sys.exit("the app opened no window within 30 s")
            time.sleep(0.5)
            editor_window = find_window(display, APP_WINDOW_TITLE)

        def shows_header(picture):
            return xwd.longest_run(picture[0], picture[2], HEADER_COLOUR)[0] >= HEADER_MIN_RUN_PX

        editor = wait_until_drawn(framebuffer, editor_window, shows_header, 30, "the editor")
        check_not_empty(editor, "editor")
        xwd.write_png(os.path.join(out_dir, "editor.png"), *editor)

        # The header's top-left corner is the editor's: the first row of the band's run.
        _, run_x, run_y = xwd.longest_run(editor[0], editor[2], HEADER_COLOUR)
        bx, by, bw, bh = BROWSE_PRESETS_BUTTON
        button_centre = (editor_window[0] + run_x + bx + bw // 2, editor_window[1] + run_y + by + bh // 2)

        # A press can go unseen while the app is still busy starting (on a loaded machine), and
        # pressing again only brings the same window to the front, so press up to three times.
        preset_window = None
        for attempt in range(1, 4):
            if attempt > 1:
                print(f"no preset window yet; pressing \"Browse presets\" again (press {attempt})")
            display.click(*button_centre)
            deadline = time.monotonic() + 10
            while preset_window is None and time.monotonic() < deadline:
                time.sleep(0.5)
                preset_window = find_window(display, PRESET_WINDOW_TITLE)
            if preset_window is not None:
                break
        if preset_window is None:
            xwd.write_png(os.path.join(out_dir, "failed-screen.png"), *read_screen(framebuffer))
            sys.exit(f"pressing \"Browse presets\" at {button_centre} three times opened no preset window")

        presets = wait_until_drawn(framebuffer, preset_window, lambda picture: colour_count(picture) >= 16, 30,
                                   "the preset window")
        check_not_empty(presets, "preset window")
        xwd.write_png(os.path.join(out_dir, "preset-window.png"), *presets)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
