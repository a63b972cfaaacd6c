#pragma once

#include "editor/PageModel.h"
#include "editor/window/Editor.h"
#include "editor/window/EditorLayout.h"
#include "plugin/ParameterTable.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vurutest
{
/** Runs whatever the message loop has queued (asynchronous notifications, posted
    clicks, timer ticks), so that a stray notification gets its chance to do harm.
    Every message posted before the call is handled, however many others a busy
    machine has queued ahead of it (a marker posted last must have run), then
    whatever those handlers posted in turn.
*/
inline void pumpMessages()
{
    auto* messageManager = juce::MessageManager::getInstance();
    auto markerRan = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });

    for (int i = 0; i < 5000 && ! *markerRan; ++i)
        messageManager->runDispatchLoopUntil (1);

    for (int i = 0; i < 3; ++i)
        messageManager->runDispatchLoopUntil (0);
}

/** Visible on the editor (the headless editor has no window, so nothing "shows"). */
inline bool shownIn (const juce::Component& editor, const juce::Component& c)
{
    if (! editor.isParentOf (&c))
        return false;

    // Visible, on a visible panel.
    for (auto* p = &c; p != &editor; p = p->getParentComponent())
        if (! p->isVisible())
            return false;

    return true;
}

/** Clicks a button the way the framework does (a posted click), then pumps. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

/** Picks a combo box item as the user's popup does: asynchronously, then pumps. */
inline void choose (juce::ComboBox& box, int itemId)
{
    box.setSelectedId (itemId, juce::sendNotificationAsync);
    pumpMessages();
}

/** The parameters whose normalised value differs between two snapshots, by ID. */
inline juce::StringArray changedParameters (const Processor& p, const std::vector<float>& before, const std::vector<float>& after)
{
    juce::StringArray changed;
    const auto& params = p.getParameters();

    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) i]))
                changed.add (withId->paramID);

    return changed;
}

/** The undo history's state after writing pending values into the tree. */
inline bool undoHistoryIsEmpty (Processor& p)
{
    p.parameters.copyState(); // flush
    return ! p.undoManager.canUndo() && ! p.undoManager.canRedo() && p.undoManager.getNumActionsInCurrentTransaction() == 0;
}

/** A value inside a slider's range, on its grid, that differs from its current value. */
inline double anotherValue (juce::Slider& slider)
{
    const auto lo = slider.getMinimum(), hi = slider.getMaximum(), step = slider.getInterval();

    for (double proportion : { 0.37, 0.71, 0.12, 0.93 })
    {
        auto v = slider.proportionOfLengthToValue (proportion);

        if (step > 0.0)
            v = juce::jlimit (lo, hi, lo + step * std::round ((v - lo) / step));

        if (std::abs (v - slider.getValue()) > 1.0e-6 * std::max (1.0, std::abs (hi)))
            return v;
    }

    return hi;
}

/** A mouse event on a component, as the framework makes them: at a position of the
    component, pressed at `downPosition` (the position itself unless given).
*/
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1,
                                    bool dragged = false, std::optional<juce::Point<float>> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &c,
             &c,
             now,
             downPosition.value_or (position),
             now,
             clicks,
             dragged };
}

inline float rawValue (Processor& p, const juce::String& id)
{
    return p.model.getParameterValue (id);
}
/** Moving an attached slider changes exactly its parameter; setting the parameter moves the slider. */
inline void expectSliderAttached (Processor& p, juce::Slider& slider, const juce::String& id)
{
    SCOPED_TRACE ("slider on " + id);
    const auto before = vurutest::allParameterValues (p);
    const auto target = anotherValue (slider);

    slider.setValue (target, juce::sendNotificationSync);
    vurutest::pumpMessages();

    EXPECT_EQ (vurutest::changedParameters (p, before, vurutest::allParameterValues (p)), juce::StringArray (id));
    EXPECT_NEAR (rawValue (p, id), slider.getValue(), 1.0e-4 * std::max (1.0, std::abs (slider.getMaximum())));

    auto* param = p.parameters.getParameter (id);
    const auto range = param->getNormalisableRange();
    const auto fromHost = range.convertFrom0to1 (0.25f);
    vurutest::setParameter (p, id, fromHost);
    vurutest::pumpMessages();
    EXPECT_NEAR (slider.getValue(), rawValue (p, id), 1.0e-4 * std::max (1.0f, std::abs (range.end)));
}

/** Clicking an attached toggle flips exactly its parameter; setting the parameter flips the toggle. */
inline void expectToggleAttached (Processor& p, juce::Button& toggle, const juce::String& id)
{
    SCOPED_TRACE ("toggle on " + id);
    const bool was = toggle.getToggleState();
    ASSERT_EQ (was, rawValue (p, id) > 0.5f);
    const auto before = vurutest::allParameterValues (p);

    vurutest::click (toggle);

    EXPECT_EQ (vurutest::changedParameters (p, before, vurutest::allParameterValues (p)), juce::StringArray (id));
    EXPECT_EQ (rawValue (p, id) > 0.5f, ! was);

    vurutest::setParameter (p, id, was ? 1.0f : 0.0f);
    vurutest::pumpMessages();
    EXPECT_EQ (toggle.getToggleState(), was);
}

/** A processor and its editor (at the default size unless given), with an empty undo
    history. With Ticks::byTest the editor's own timer is stopped and only `tick`
    runs it: under a slow build the real timer would tick while the loop is pumped
    and show the next state before a check reads the controls. Tests build one in
    a case, or take EditorFixture.
*/
struct EditorBench
{
    enum class Ticks
    {
        byTimer,
        byTest
    };

    Processor processor;
    std::unique_ptr<ombrel::editor::window::Editor> editor;

    EditorBench() = default;

    explicit EditorBench (Ticks ticks, juce::Point<int> size = defaultEditorSize()) { open (ticks, size); }

    ~EditorBench() { close(); }

    static juce::Point<int> defaultEditorSize()
    {
        using ombrel::editor::window::EditorLayout::defaultHeight, ombrel::editor::window::EditorLayout::defaultWidth;
        return { defaultWidth, defaultHeight };
    }

    void open (Ticks ticks, juce::Point<int> size = defaultEditorSize())
    {
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<ombrel::editor::window::Editor> (processor);
        editor->setSize (size.x, size.y);

        if (ticks == Ticks::byTest)
            editor->stopTimer();

        processor.parameters.copyState();
        processor.undoManager.clearUndoHistory();
    }

    void close()
    {
        if (editor == nullptr)
            return;

        editor.reset();
        pumpMessages();
    }

    /** Ticks the editor's timer once and lets the loop run, as the real timer would. */
    void tick()
    {
        editor->timerCallback();
        pumpMessages();
    }

    ombrel::editor::panels::EditorPanels& panels() { return editor->getPanels(); }

    /** Where a control sits in the editor (controls sit on panels). */
    juce::Rectangle<int> inEditor (const juce::Component& control) const
    {
        return editor->getLocalArea (&control, control.getLocalBounds());
    }

    JUCE_DECLARE_NON_COPYABLE (EditorBench)
};

/** The editor bench as a test fixture; the editor's timer runs. */
struct EditorFixture : public testing::Test, public EditorBench
{
    void SetUp() override { open (Ticks::byTimer); }
    void TearDown() override { close(); }
};
} // namespace vurutest
