/*
 * Tests for the host-window move helpers. `chooseWindowToMove` walks an ancestor chain from
 * nearest to farthest and returns the index of the window to move, or -1. `startsWindowMove`
 * decides from a mouse event whether a press begins a move. `beginMovingHostWindow` is only
 * checked away from Windows.
 */
#include "editor/window/HostWindowMove.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::window;

namespace
{
using HostWindowMove::AncestorWindow;

// Every ancestor sits at 100, 80 and has every flag off, so cases differ only by size and the
// flags set afterwards.
AncestorWindow window (int w, int h)
{
    AncestorWindow a;
    a.bounds = { 100, 80, w, h };
    return a;
}

AncestorWindow captioned (int w, int h)
{
    auto a = window (w, h);
    a.hasCaption = true;
    return a;
}

struct ChainCase
{
    const char* what;
    std::vector<AncestorWindow> chain;
    // Index into `chain` of the ancestor that should be chosen, or -1 when none should be.
    int expected;
};

TEST (HostWindowMove, PicksTheNearestCaptionedOwnedOrToolAncestorOfAboutTheEditorsSize)
{
    // The editor is 920 × 722.
    auto owned = window (920, 760);
    owned.hasOwner = true;
    auto tool = window (930, 722);
    tool.isToolWindow = true;
    auto maximisedCaption = captioned (920, 722);
    maximisedCaption.maximised = true;
    auto unreadable = captioned (0, 0);
    // Bounds that could not be read: such an ancestor is skipped rather than judged by its size.
    unreadable.boundsKnown = false;
    auto maximisedHuge = captioned (1920, 1080);
    maximisedHuge.maximised = true;
    auto unreadableHuge = window (5000, 5000);
    unreadableHuge.boundsKnown = false;

    // Worked bounds for the 920 × 722 editor: 968 × 802 is 48 wider and 80 taller and is accepted,
    // as is 872 × 642. 969 or 803 is rejected. A too-big plain window earlier in the chain ends
    // the walk with -1, while a maximised or unreadable one is only passed over.
    const ChainCase cases[] = {
        { "the host's plug-in window right above", { captioned (936, 780) }, 0 },
        { "a plain container first, then the captioned window", { window (920, 722), captioned (936, 780) }, 1 },
        { "owned window", { window (920, 722), owned }, 1 },
        { "tool window", { tool, captioned (936, 780) }, 0 },
        { "wider by exactly 48 and taller by exactly 80", { captioned (968, 802) }, 0 },
        { "narrower by 48 and shorter by 80", { captioned (872, 642) }, 0 },
        { "wider by 49", { captioned (969, 722) }, -1 },
        { "taller by 81", { captioned (920, 803) }, -1 },
        { "embedded in a big host window", { window (920, 722), captioned (1600, 1000) }, -1 },
        { "a big window stops the walk before a fitting one", { window (1600, 1000), captioned (936, 780) }, -1 },
        { "a maximised ancestor is passed over", { maximisedCaption, captioned (936, 780) }, 1 },
        { "a maximised big ancestor does not stop the walk", { maximisedHuge, captioned (936, 780) }, 1 },
        { "an unreadable ancestor is passed over", { unreadable, owned }, 1 },
        { "an unreadable ancestor does not stop the walk", { unreadableHuge, captioned (936, 780) }, 1 },
        { "nothing movable", { window (920, 722), window (930, 740) }, -1 },
        { "no ancestors", {}, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HostWindowMove::chooseWindowToMove ({ 10, 10, 920, 722 }, c.chain), c.expected) << c.what;
}

TEST (HostWindowMove, OnlyALeftPressOutsideTheDragAreasMovesTheWindow)
{
    juce::Component editor;
    editor.setBounds (0, 0, 920, 722);
    // These rectangles exclude their right and bottom edges. The timeline covers x 100…299 and y
    // 100…149, so (299, 149) falls inside it and (300, 150) falls outside.
    const juce::Rectangle<int> timeline{ 100, 100, 200, 50 }, field{ 400, 300, 100, 100 };
    auto source = juce::Desktop::getInstance().getMainMouseSource();

    struct Case
    {
        juce::Point<float> at;
        juce::ModifierKeys mods;
        bool expected;
    };

    const Case cases[] = {
        { { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, true },
        { { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier, false },
        { { 20.0f, 20.0f }, juce::ModifierKeys::middleButtonModifier, false },
        { { 150.0f, 120.0f }, juce::ModifierKeys::leftButtonModifier, false },
        { { 450.0f, 350.0f }, juce::ModifierKeys::leftButtonModifier, false },
        { { 299.0f, 149.0f }, juce::ModifierKeys::leftButtonModifier, false },
        { { 300.0f, 150.0f }, juce::ModifierKeys::leftButtonModifier, true },
    };

    for (const auto& c : cases)
    {
        // The editor is both the event's component and its originator, and the press position
        // doubles as the mouse-down position, so `at` is in editor coordinates.
        const juce::MouseEvent event (source, c.at, c.mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, juce::Time(), c.at,
                                      juce::Time(), 1, false);
        EXPECT_EQ (HostWindowMove::startsWindowMove (event, { timeline, field }), c.expected) << c.at.toString();
    }
}

TEST (HostWindowMove, DoesNothingOutsideWindows)
{
#if ! JUCE_WINDOWS
    juce::Component editor;
    EXPECT_FALSE (HostWindowMove::beginMovingHostWindow (editor));
#endif
}
} // namespace
