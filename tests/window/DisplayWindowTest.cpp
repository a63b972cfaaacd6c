// The displays in a real window: presses, drags and the wheel reach the morph field
// and the timeline through the window's peer, and the controls that sit on those
// panels still get their own clicks.

#include "editor/displays/GraphMaths.h"
#include "editor/displays/PlotMaths.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "theme/ThemeStore.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor;
using namespace ombrel::editor::displays;
using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

struct DisplayWindow : testing::Test
{
    Processor processor;
    std::unique_ptr<Editor> editor;
    juce::int64 time = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        studio::themesFile().deleteFile();
        editor = std::make_unique<Editor> (processor);
        showAsWindow (*editor);
        processor.parameters.copyState();
        processor.undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        editor.reset();
        pump (100);
        studio::themesFile().deleteFile();
    }

    juce::ComponentPeer& peer() { return *editor->getPeer(); }

    void mouse (juce::Point<int> p, juce::ModifierKeys mods)
    {
        time += 40;
        mouseThroughPeer (peer(), p, mods, time);
        pump (10);
    }

    /** Press at `from`, move with the button held to `to`, release there. */
    void dragThroughPeer (juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        mouse (from, {});
        mouse (from, left);
        mouse ((from + to) / 2, left);
        mouse (to, left);
        mouse (to, {});
        time += 1000; // the next press is no double-click
    }

    float value (const juce::String& id) { return processor.model.getParameterValue (id); }

    juce::String lastStep()
    {
        processor.parameters.copyState();
        processor.undoManager.beginNewTransaction();
        return processor.undoManager.getUndoDescription();
    }
};
} // namespace

TEST_F (DisplayWindow, MorphFieldAndTimelineTakeTheMouseThroughTheWindow)
{
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto field = editor->getMorphFieldArea();
    const auto morph = ombrel::ParameterIds::global (ombrel::gp::morph);

    // A drag in the morph field ends where the mouse was let go.
    dragThroughPeer (field.getPosition() + juce::Point<int> (30, 40), field.getPosition() + juce::Point<int> (200, 40));
    EXPECT_NEAR (value (morph), 200.0f / (float) field.getWidth(), 0.0011f);
    EXPECT_EQ (lastStep(), "Edit graph");

    // Marker C dragged left stops just after B.
    const auto timeline = editor->getTimelineArea();
    const auto axis = Timeline::axisFor (timeline.getWidth());
    const auto arrivals = processor.model.computeArrivals();
    const juce::Point<int> c (timeline.getX() + juce::roundToInt (axis.x + arrivals[2] * axis.width), timeline.getY() + 45);
    dragThroughPeer (c, { timeline.getX() + 30, c.y });
    EXPECT_NEAR (value (ombrel::ParameterIds::sweepPoint (2)), arrivals[1] + 0.01f, 0.0011f);
    EXPECT_EQ (lastStep(), "Move sweep point C");
}

TEST_F (DisplayWindow, TheWheelStepsTheClickLevelOnTheClickPage)
{
    auto& tab = editor->getPanels().pages.pageButtons[clickPage];
    const auto centre = editor->getLocalArea (&tab, tab.getLocalBounds()).getCentre();
    mouse (centre, juce::ModifierKeys::leftButtonModifier);
    mouse (centre, {});
    pump (150);
    ASSERT_EQ (editor->getCurrentPage(), (int) clickPage);

    const auto level = ombrel::ParameterIds::source (0, ombrel::sp::clickLevel);
    const float before = value (level);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    time += 1000;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, editor->getMorphFieldArea().getCentre().toFloat(),
                             time, wheel);
    pump (20);
    EXPECT_NEAR (value (level), juce::jmin (1.0f, before + 0.15f), 0.0011f);
    EXPECT_EQ (lastStep(), "Click level");
}

TEST_F (DisplayWindow, TogglesOnTheTimelineStillTakeTheirClicks)
{
    auto& loop = editor->getPanels().timelineBar.loopToggle;
    const bool was = loop.getToggleState();
    const auto centre = editor->getLocalArea (&loop, loop.getLocalBounds()).getCentre();
    ASSERT_TRUE (editor->getTimelineArea().contains (centre));

    mouse (centre, juce::ModifierKeys::leftButtonModifier);
    mouse (centre, {});
    pump (150);
    EXPECT_NE (loop.getToggleState(), was);
}

TEST_F (DisplayWindow, DoubleClickTimingDecidesWhatTheWaveformPanelAdds)
{
    ASSERT_EQ (editor->getCurrentPage(), (int) pitchPage);
    const auto plot = PlotMaths::plotArea (editor->getWaveformArea());
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    const auto pointsInUse = [this] { return GraphMaths::numSlotsInUse (processor.model.currentSourceSettings (0), pitchPage); };

    const auto clickAt = [this] (juce::Point<int> p, juce::ModifierKeys mods, int gapMs)
    {
        time += gapMs;
        mouse (p, mods);
        mouse (p, mods.withoutMouseButtons());
    };

    ASSERT_EQ (pointsInUse(), 0);

    // Two clicks 1 s apart are two single clicks: nothing is added.
    const juce::Point<int> first (plot.getX() + plot.getWidth() / 5, plot.getCentreY());
    clickAt (first, left, 0);
    clickAt (first, left, 1000);
    pump (100);
    EXPECT_EQ (pointsInUse(), 0);

    // 80 ms apart they make a double-click, which adds a point where it lands.
    const juce::Point<int> second (plot.getX() + plot.getWidth() / 3, plot.getCentreY() - 10);
    clickAt (second, left, 1000);
    clickAt (second, left, 0);
    pump (100);
    EXPECT_EQ (pointsInUse(), 1);
    EXPECT_EQ (lastStep(), "Edit graph");
    EXPECT_EQ (editor->getCurrentPage(), (int) pitchPage);

    // With Shift the double-click places a gain band and shows it on its page. The
    // framework takes the keyboard's modifiers from its own record, not the mouse event.
    const juce::Point<int> third (plot.getX() + plot.getWidth() / 2, plot.getCentreY());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    clickAt (third, shiftLeft, 1000);
    clickAt (third, shiftLeft, 0);
    pump (100);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (pointsInUse(), 1);
    EXPECT_EQ (editor->getCurrentPage(), (int) gainPage);
    EXPECT_EQ (editor->getPanels().editBar.gainBandBox.getSelectedId(), 1);
    EXPECT_EQ (value (ombrel::ParameterIds::source (0, ombrel::sp::pointGain)), 3.0f);
    EXPECT_EQ (lastStep(), "Edit gain band");
}
