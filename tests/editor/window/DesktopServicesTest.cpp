#include "editor/window/DesktopServices.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::window;

namespace
{
struct DragTextCase
{
    const char* path;
    bool linux;
    const char* expected;
};

TEST (DesktopServices, DraggedFileTextIsAnEncodedUrlOnLinuxAndAPlainPathElsewhere)
{
    // On Linux the path becomes a file URL with each "/" kept and space, "#" and "%" escaped as
    // %20, %23 and %25. Elsewhere the path passes unchanged, spaces included.
    const DragTextCase cases[] = {
        { "/tmp/Ombrel Vuru.wav", true, "file:///tmp/Ombrel%20Vuru.wav" },
        { "/tmp/a#b/kick 1%.wav", true, "file:///tmp/a%23b/kick%201%25.wav" },
        { "/tmp/plain.wav", true, "file:///tmp/plain.wav" },
        { "/tmp/Ombrel Vuru.wav", false, "/tmp/Ombrel Vuru.wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ombrel::editor::window::externalDragText (juce::File (c.path), c.linux), juce::String (c.expected)) << c.path;
}

struct RecordingServices : ombrel::editor::window::DesktopServices
{
    void revealFolder (const juce::File& folder) override { revealed = folder; }
    juce::File revealed;
};

// The call made inside the scope reaches the recording object. Once the scope ends, the accessor
// returns the earlier object again, while the recorded folder remains.
TEST (DesktopServices, AScopedReplacementIsUsedForItsLifetimeOnly)
{
    auto& real = ombrel::editor::window::desktopServices();
    RecordingServices recording;
    {
        ombrel::editor::window::ScopedDesktopServices scope (recording);
        ombrel::editor::window::desktopServices().revealFolder (juce::File ("/tmp"));
        EXPECT_EQ (&ombrel::editor::window::desktopServices(), &recording);
    }
    EXPECT_EQ (recording.revealed, juce::File ("/tmp"));
    EXPECT_EQ (&ombrel::editor::window::desktopServices(), &real);
}
} // namespace
