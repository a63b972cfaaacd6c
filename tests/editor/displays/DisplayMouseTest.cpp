/*
 * Drives the editor's display components (the morph field, timeline, spectrum view and waveform
 * view) with synthetic mouse and wheel events. Each test checks which parameters changed, their
 * exact stored values, and the undo step the edit landed in. `DisplayMouse` opens an editor that
 * ticks only when a test calls `timerCallback`, and fixes the sweep clock at `nowMs`. Its
 * `press`/`drag`/`release` helpers pump messages after each event. Expected values pass through
 * `stored()` so they equal what the parameter actually keeps. The timeline geometry tests call
 * static `Timeline` helpers directly, without a fixture.
 */
#include "editor/EditorTestSupport.h"

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using vurutest::EditorFixture;
using namespace ombrel;

namespace
{
// `press` and `drag` default to this; `release` passes no modifiers because no button is down at
// mouse-up.
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
// Shift with the left button turns a click-page press into a level drag instead of a texture edit.
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

/** A mouse event at a point of a component (its own coordinates). */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = leftButton, bool dragged = false)
{
    // Always a single click; `dragged` marks drag and release events as coming after movement.
    return vurutest::mouseEvent (c, p.toFloat(), mods, 1, dragged);
}

/** The float a parameter stores for a value (its grid and range applied). */
float stored (Processor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    // Round-tripping through the normalised 0..1 form applies the parameter's range and grid, so
    // tests can compare with `EXPECT_EQ` rather than a tolerance.
    return param->convertFrom0to1 (param->convertTo0to1 (value));
}

struct DisplayMouse : public EditorFixture
{
    // Returned by the sweep clock installed in `SetUp`, so sweep state does not depend on
    // wall-clock time.
    double nowMs = 10000.0;

    void SetUp() override
    {
        open (Ticks::byTest); // only the ticks a test makes
        processor.model.setSweepClock ([this] { return nowMs; });
        // One tick up front so the displays have a snapshot and layout before the first event
        // arrives.
        editor->timerCallback();
    }

    EditorDisplays& displays() { return editor->getDisplays(); }
    float value (const juce::String& id) { return processor.model.getParameterValue (id); }

    void press (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = leftButton)
    {
        c.mouseDown (mouseAt (c, p, mods));
        // Runs whatever the event posted to the message loop before the test inspects parameters
        // or undo state.
        vurutest::pumpMessages();
    }

    void drag (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = leftButton)
    {
        c.mouseDrag (mouseAt (c, p, mods, true));
        vurutest::pumpMessages();
    }

    void release (juce::Component& c, juce::Point<int> p)
    {
        c.mouseUp (mouseAt (c, p, {}, true));
        vurutest::pumpMessages();
    }

    /** The step the last edit landed in. */
    juce::String lastStep()
    {
        processor.parameters.copyState(); // flush
        // Starting a new transaction closes the one the last edit opened, so the undo description
        // names that finished step.
        processor.undoManager.beginNewTransaction();
        return processor.undoManager.getUndoDescription();
    }

    void selectPage (int page)
    {
        vurutest::click (panels().pages.pageButtons[(size_t) page]);
        // The tick lets the displays pick up the newly selected page before the next event.
        editor->timerCallback();
    }
};
} // namespace

TEST_F (DisplayMouse, ViewsCoverThePanelsBehindTheirControls)
{
    editor->setVisible (true); // hit-testing looks only at visible components
    EXPECT_EQ (displays().morphField.getBounds(), editor->getMorphFieldArea());
    EXPECT_EQ (displays().waveformView.getBounds(), editor->getWaveformArea());
    EXPECT_EQ (displays().spectrumView.getBounds(), editor->getSpectrumArea());
    EXPECT_EQ (displays().timeline.getBounds(), editor->getTimelineArea());

    // The controls on the panels still get the clicks.
    for (juce::Component* control :
         { (juce::Component*) &panels().frequencyBar.tiltToggle, (juce::Component*) &panels().frequencyBar.spectrumRangeBox,
           (juce::Component*) &panels().timelineBar.includeToggles[1], (juce::Component*) &panels().timelineBar.loopToggle })
    {
        // `inEditor` gives the control's bounds in editor coordinates; the hit may be a child of
        // the control, e.g. a button inside a combo box.
        auto* hit = editor->getComponentAt (inEditor (*control).getCentre());
        EXPECT_TRUE (hit == control || control->isParentOf (hit)) << control->getName();
    }

    // Where no control sits on the panel, the display view itself takes the click.
    EXPECT_EQ (editor->getComponentAt (editor->getSpectrumArea().getCentre()), &displays().spectrumView);
}

/** Morph field positions → Morph (and Low morph while split), with the four-source snapping. */
TEST_F (DisplayMouse, MorphFieldPositionsSetTheMorph)
{
    auto& field = displays().morphField;
    const int w = field.getWidth(), h = field.getHeight();
    // The expected values below are written for a 277 × 101 field, so a different layout must stop
    // the test here.
    ASSERT_EQ (w, 277);
    ASSERT_EQ (h, 101);
    const auto morph = ParameterIds::global (gp::morph), lowMorph = ParameterIds::global (gp::lowMorph);
    // C's column is 2/3 of 277 ≈ 184.67 px and rounds to 185; 182 px snaps to it, while 180 px
    // gives 180/277.
    const float cColumn = 2.0f / 3.0f * (float) w;

    struct Case
    {
        const char* what;
        bool fourSources, split;
        juce::Point<int> p;
        float expectedMorph, expectedLow; // expectedLow < 0: Low morph unchanged
    };

    // Examples: the strip at y = 91 with x = 110 snaps to B's column (1/3 × 277 ≈ 92.3). With
    // split on, y = 25 gives low morph (101 − 25)/101 ≈ 0.752, since the top of the field is 1.
    // Points outside the field clamp to 0 or 1 on each axis.
    const Case cases[] = {
        { "between columns", true, false, { 138, 40 }, 138.0f / 277.0f, -1.0f },
        { "3 px left of C snaps", true, false, { (int) std::round (cColumn) - 3, 40 }, 2.0f / 3.0f, -1.0f },
        { "5 px left of C does not",
          true,
          false,
          { (int) std::round (cColumn) - 5, 40 },
          (std::round (cColumn) - 5.0f) / 277.0f,
          -1.0f },
        { "the letter strip snaps to the nearest column", true, false, { 110, h - 10 }, 1.0f / 3.0f, -1.0f },
        { "just above the strip does not", true, false, { 110, h - 20 }, 110.0f / 277.0f, -1.0f },
        { "a pair never snaps",
          false,
          false,
          { (int) std::round (cColumn) - 3, 40 },
          (std::round (cColumn) - 3.0f) / 277.0f,
          -1.0f },
        { "split: height sets the low morph", false, true, { 50, 25 }, 50.0f / 277.0f, (101.0f - 25.0f) / 101.0f },
        { "outside clamps", true, true, { 400, 300 }, 1.0f, 0.0f },
        { "left and above", false, true, { -30, -30 }, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from the same values: morph 0.9 and low morph 0.2. No expected morph
        // equals 0.9, so morph always counts as changed.
        vurutest::setParameter (processor, ParameterIds::fourSourceMorph, c.fourSources ? 1.0f : 0.0f);
        vurutest::setParameter (processor, ParameterIds::global (gp::splitMorph), c.split ? 1.0f : 0.0f);
        vurutest::setParameter (processor, morph, 0.9f);
        vurutest::setParameter (processor, lowMorph, 0.2f);
        editor->timerCallback(); // the layout the field snaps by comes from the snapshot

        const auto before = vurutest::allParameterValues (processor);
        press (field, c.p);
        release (field, c.p);

        juce::StringArray expectedChanged (morph);

        // Low morph is expected in the changed list only when its new stored value differs from
        // the stored 0.2.
        if (c.expectedLow >= 0.0f && stored (processor, lowMorph, c.expectedLow) != stored (processor, lowMorph, 0.2f))
            expectedChanged.add (lowMorph);

        EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)), expectedChanged);
        EXPECT_EQ (value (morph), stored (processor, morph, c.expectedMorph));
        // A negative `expectedLow` means low morph must still hold 0.2.
        EXPECT_EQ (value (lowMorph), stored (processor, lowMorph, c.expectedLow >= 0.0f ? c.expectedLow : 0.2f));
        EXPECT_EQ (lastStep(), "Edit graph");
    }
}

TEST_F (DisplayMouse, MorphFieldDragFollowsThePointerAndPressStopsTheSweep)
{
    auto& field = displays().morphField;
    const auto morph = ParameterIds::global (gp::morph);
    const float morphBefore = value (morph);

    processor.model.startSweep();
    ASSERT_TRUE (processor.model.isSweepRunning());
    press (field, { 20, 50 });
    // The press alone stops a running sweep, before any drag.
    EXPECT_FALSE (processor.model.isSweepRunning());

    drag (field, { 200, 50 });
    // 200 px is about 15 px from C's column, so no snapping applies: the value is 200/277 ≈ 0.722.
    EXPECT_EQ (value (morph), stored (processor, morph, 200.0f / 277.0f));
    drag (field, { 93, 50 }); // 1 px from B's column
    EXPECT_EQ (value (morph), stored (processor, morph, 1.0f / 3.0f));
    release (field, { 93, 50 });
    // Releasing ends the drag mode.
    EXPECT_EQ (field.getDrag(), MorphField::Drag::none);

    // One press, one step.
    EXPECT_EQ (lastStep(), "Edit graph");
    // One undo restores the value from before the press, so the press and both drags form a single
    // transaction.
    processor.undoManager.undo();
    EXPECT_EQ (value (morph), morphBefore);
}

TEST_F (DisplayMouse, ClickPadSetsTextureAndShiftDragSetsLevel)
{
    auto& field = displays().morphField;
    // Item 2 in the box is source B, whose parameter ids use index 1.
    vurutest::choose (panels().editBar.editSourceBox, 2); // edit source B
    selectPage (clickPage);

    const auto x = ParameterIds::source (1, sp::clickTextureX), y = ParameterIds::source (1, sp::clickTextureY);
    const auto level = ParameterIds::source (1, sp::clickLevel);

    processor.model.startSweep();
    auto before = vurutest::allParameterValues (processor);
    press (field, { 69, 25 });                      // u = 69/277, v = 76/101
    EXPECT_TRUE (processor.model.isSweepRunning()); // the pads leave the sweep alone
    processor.model.stopSweep();
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
               juce::StringArray (x, y));
    // Texture maps u to −1..1: 2 × 69/277 − 1 ≈ −0.502, and v gives 2 × 76/101 − 1 ≈ 0.505.
    EXPECT_EQ (value (x), stored (processor, x, 2.0f * 69.0f / 277.0f - 1.0f));
    EXPECT_EQ (value (y), stored (processor, y, 2.0f * 76.0f / 101.0f - 1.0f));
    release (field, { 69, 25 });

    // Shift-press: nothing until the mouse moves, then the height sets the level.
    before = vurutest::allParameterValues (processor);
    press (field, { 10, 10 }, shiftLeft);
    // A shift-press only picks the level drag mode; the parameter changes wait for movement.
    EXPECT_EQ (field.getDrag(), MorphField::Drag::clickLevel);
    EXPECT_TRUE (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)).isEmpty());
    drag (field, { 10, 80 }, shiftLeft);
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
               juce::StringArray (level));
    // The level comes from height: y = 80 gives (101 − 80)/101 = 21/101 ≈ 0.208.
    EXPECT_EQ (value (level), stored (processor, level, 21.0f / 101.0f));
    release (field, { 10, 80 });

    // A right-press is a level drag too.
    press (field, { 10, 10 }, rightButton);
    EXPECT_EQ (field.getDrag(), MorphField::Drag::clickLevel);
    drag (field, { 10, -40 }, rightButton);
    // y = −40 lies above the field, so the level clamps at 1.
    EXPECT_EQ (value (level), 1.0f);
    release (field, { 10, -40 });
}

TEST_F (DisplayMouse, GritPadSetsItsTexture)
{
    auto& field = displays().morphField;
    selectPage (gritPage);
    const auto x = ParameterIds::source (0, sp::gritTextureX), y = ParameterIds::source (0, sp::gritTextureY);

    const auto before = vurutest::allParameterValues (processor);
    // The bottom-right corner gives u = 1 → x = 1 and v = 0 → y = −1. Only source A's ids change,
    // because A is the edit source by default here.
    press (field, { 277, 101 });
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
               juce::StringArray (x, y));
    EXPECT_EQ (value (x), 1.0f);
    EXPECT_EQ (value (y), -1.0f);
}

TEST_F (DisplayMouse, WheelStepsTheClickLevelOnlyOnTheClickPage)
{
    auto& field = displays().morphField;
    const auto level = ParameterIds::source (0, sp::clickLevel);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;

    auto before = vurutest::allParameterValues (processor);
    // The first wheel turn is on the default morph page and the second on the grit page; neither
    // may change any parameter.
    field.mouseWheelMove (mouseAt (field, { 50, 50 }, {}), wheel); // the morph page
    selectPage (gritPage);
    field.mouseWheelMove (mouseAt (field, { 50, 50 }, {}), wheel);
    EXPECT_TRUE (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)).isEmpty());

    selectPage (clickPage);
    vurutest::setParameter (processor, level, 0.5f);

    struct Step
    {
        float deltaY, expected;
    };

    // Each wheel unit steps the level by 0.15: 0.5 → 0.65, then −2 gives 0.35. +5 and −10 clamp at
    // 1 and 0. Each turn is its own "Click level" step.
    for (auto [deltaY, expected] : { Step{ 1.0f, 0.65f }, Step{ -2.0f, 0.35f }, Step{ 5.0f, 1.0f }, Step{ -10.0f, 0.0f } })
    {
        wheel.deltaY = deltaY;
        field.mouseWheelMove (mouseAt (field, { 50, 50 }, {}), wheel);
        EXPECT_EQ (value (level), stored (processor, level, expected)) << deltaY;
        EXPECT_EQ (lastStep(), "Click level");
    }
}

//==============================================================================
TEST (TimelineGeometry, PickingMarkers)
{
    const auto axis = Timeline::axisFor (876); // x 23, width 830
    const std::array<float, 4> arrivals{ 0.0f, 0.25f, 0.5f, 0.75f };
    // B sits at 23 + 0.25 × 830 = 230.5 px and C at 438 px.
    const float b = 23.0f + 0.25f * 830.0f, c = 23.0f + 0.5f * 830.0f;

    struct Case
    {
        float x;
        int expected;
    };

    // A marker is picked within less than 12 px on either side: 11.9 px away picks B, 12 px does
    // not.
    const Case cases[] = {
        { b, 1 },          { b + 11.9f, 1 },
        { b - 12.0f, -1 }, { b + 12.0f, -1 },
        { 23.0f, -1 }, // A cannot be dragged
        { c - 3.0f, 2 },   { 23.0f + 0.75f * 830.0f, 3 },
    };

    for (auto [x, expected] : cases)
        EXPECT_EQ (Timeline::pickMarker (x, arrivals, axis), expected) << x;

    // Ties: B before C before D.
    const std::array<float, 4> close{ 0.0f, 0.50f, 0.51f, 0.52f };
    // Markers 8.3 px apart: bx = 438, cx ≈ 446.3, dx ≈ 454.6. The exact midpoints below test how
    // ties break.
    const float bx = 23.0f + 0.50f * 830.0f, cx = 23.0f + 0.51f * 830.0f, dx = 23.0f + 0.52f * 830.0f;
    EXPECT_EQ (Timeline::pickMarker ((bx + cx) / 2.0f, close, axis), 1);
    EXPECT_EQ (Timeline::pickMarker ((cx + dx) / 2.0f, close, axis), 2);
    EXPECT_EQ (Timeline::pickMarker (dx + 1.0f, close, axis), 3);
    // Just right of C, C is nearer than B, so C wins without a tie.
    EXPECT_EQ (Timeline::pickMarker (cx + 0.1f, close, axis), 2);
}

TEST (TimelineGeometry, DragLimitsKeepMarkersBetweenTheirNeighbours)
{
    const auto axis = Timeline::axisFor (876);
    const std::array<float, 4> a{ 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    auto at = [&] (float fraction) { return axis.x + fraction * axis.width; };

    // Each marker is held 0.01 inside its neighbours, e.g. dragging C past the right end stops at
    // D − 0.01 = 0.99.
    EXPECT_FLOAT_EQ (Timeline::dragValue (2, at (1.2f), a, axis), 0.99f);               // C stops at D − 0.01
    EXPECT_FLOAT_EQ (Timeline::dragValue (3, at (0.1f), a, axis), 2.0f / 3.0f + 0.01f); // D stops at C + 0.01
    EXPECT_FLOAT_EQ (Timeline::dragValue (3, at (1.5f), a, axis), 1.0f);                // D reaches 1
    EXPECT_FLOAT_EQ (Timeline::dragValue (1, at (-0.5f), a, axis), 0.01f);              // B stops at A + 0.01
    EXPECT_FLOAT_EQ (Timeline::dragValue (1, at (0.5f), a, axis), 0.5f);
    EXPECT_FLOAT_EQ (Timeline::dragValue (2, at (0.5f), a, axis), 0.5f);

    // Neighbours closer than two gaps: the lower limit wins.
    const std::array<float, 4> squeezed{ 0.0f, 0.5f, 0.505f, 0.51f };
    // Here C's lower limit (B + 0.01 = 0.51) is above its upper limit (D − 0.01 = 0.50); the
    // result is 0.51.
    EXPECT_FLOAT_EQ (Timeline::dragValue (2, at (0.9f), squeezed, axis), 0.51f);
    // An axis of no width never divides by it.
    EXPECT_FLOAT_EQ (Timeline::dragValue (2, 100.0f, a, Timeline::axisFor (20)), 1.0f / 3.0f + 0.01f);
}

TEST (TimelineGeometry, LabelsAndTicks)
{
    const int tw = 876;
    // Labels for crowded markers are pushed 87 px apart from the left edge at 4. At the right end
    // they are stacked back from the width instead.
    EXPECT_EQ (Timeline::labelLefts ({ 0.0f, 0.01f, 0.02f, 0.03f }, tw), (std::array<int, 4>{ 4, 91, 178, 265 }));
    EXPECT_EQ (Timeline::labelLefts ({ 0.0f, 0.98f, 0.99f, 1.0f }, tw), (std::array<int, 4>{ 4, tw - 265, tw - 178, tw - 91 }));

    const auto spread = Timeline::labelLefts ({ 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f }, tw);
    // The label's left edge is 43 px left of B's rounded pixel position, which centres it over B.
    EXPECT_EQ (spread[1], juce::roundToInt (23.0f + 830.0f / 3.0f) - 43); // centred over B

    const char* four[] = { "0.0 s", "1.0 s", "2.0 s", "3.0 s", "4.0 s" };
    const char* long_[] = { "0 s", "30 s", "60 s", "90 s", "120 s" };
    // Ticks are quarters of the total time. 98 s shows tenths (24.5 s), while 101 s and 150 s show
    // rounded whole seconds (25.25 → 25, 37.5 → 38).
    const char* uneven[] = { "0 s", "38 s", "75 s", "113 s", "150 s" }; // quarters of 150 s rounded
    const char* justOver[] = { "0 s", "25 s", "51 s", "76 s", "101 s" };
    const char* justUnder[] = { "0.0 s", "24.5 s", "49.0 s", "73.5 s", "98.0 s" };

    for (int i = 0; i <= 4; ++i)
    {
        EXPECT_EQ (Timeline::tickLabel (i, 4.0f), four[i]);
        EXPECT_EQ (Timeline::tickLabel (i, 120.0f), long_[i]);
        EXPECT_EQ (Timeline::tickLabel (i, 150.0f), uneven[i]);
        EXPECT_EQ (Timeline::tickLabel (i, 101.0f), justOver[i]);
        EXPECT_EQ (Timeline::tickLabel (i, 98.0f), justUnder[i]);
    }

    // The marker letter, two spaces, then the marker's time: 1/3 of 4 s = 1.33 s here; 120 s is
    // shown as 120.0 s.
    EXPECT_EQ (Timeline::markerLabel (1, 1.0f / 3.0f, 4.0f), "B  1.33 s");
    EXPECT_EQ (Timeline::markerLabel (3, 1.0f, 120.0f), "D  120.0 s");
}

TEST_F (DisplayMouse, TimelineDragMovesOneSweepPointInItsOwnStep)
{
    auto& timeline = displays().timeline;
    const auto axis = Timeline::axisFor (timeline.getWidth());
    const auto arrivals = processor.model.computeArrivals();
    const int y = 45;
    // Converts an arrival fraction to a rounded pixel on the timeline axis.
    auto xOf = [&] (float a) { return juce::roundToInt (axis.x + a * axis.width); };

    processor.model.startSweep();
    auto before = vurutest::allParameterValues (processor);
    // 4 px from C is inside the pick distance, so C is grabbed; the press also stops the sweep.
    press (timeline, { xOf (arrivals[2]) + 4, y }); // near C
    EXPECT_EQ (timeline.getDraggedPoint(), 2);
    EXPECT_FALSE (processor.model.isSweepRunning());

    // Dragging past the right edge stops C 0.01 before D, and only C's sweep point changes.
    drag (timeline, { timeline.getWidth() + 50, y });
    const auto c = ParameterIds::sweepPoint (2);
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)), juce::StringArray (c));
    EXPECT_EQ (value (c), stored (processor, c, arrivals[3] - 0.01f));
    release (timeline, { timeline.getWidth() + 50, y });
    EXPECT_EQ (timeline.getDraggedPoint(), -1);
    // Each marker drag is its own undo step, named by the marker's letter.
    EXPECT_EQ (lastStep(), "Move sweep point C");

    // B to the far left stops just after A.
    const auto b = ParameterIds::sweepPoint (1);
    press (timeline, { xOf (processor.model.computeArrivals()[1]) - 5, y });
    EXPECT_EQ (timeline.getDraggedPoint(), 1);
    drag (timeline, { -100, y });
    EXPECT_EQ (value (b), stored (processor, b, 0.01f));
    release (timeline, { -100, y });
    EXPECT_EQ (lastStep(), "Move sweep point B");

    // D to the far left stops just after C, once C is back in the middle.
    vurutest::setParameter (processor, c, 0.5f);
    const auto d = ParameterIds::sweepPoint (3);
    press (timeline, { xOf (processor.model.computeArrivals()[3]), y });
    EXPECT_EQ (timeline.getDraggedPoint(), 3);
    drag (timeline, { 0, y });
    EXPECT_EQ (value (d), stored (processor, d, 0.51f));
    release (timeline, { 0, y });
    EXPECT_EQ (lastStep(), "Move sweep point D");

    // Excluded sources keep their markers and can still be dragged.
    vurutest::setParameter (processor, ParameterIds::morphEnable (2), 0.0f);
    editor->timerCallback();
    press (timeline, { xOf (processor.model.computeArrivals()[2]), y });
    EXPECT_EQ (timeline.getDraggedPoint(), 2);
    drag (timeline, { xOf (0.3f), y });
    // The value comes from the rounded pixel, not from 0.3 itself: (xOf(0.3) − 23)/830. It lies
    // between B at 0.01 and D at 0.51, so no limit applies.
    EXPECT_EQ (value (c), stored (processor, c, (float) (xOf (0.3f) - 23) / axis.width));
    release (timeline, { 0, y });
    EXPECT_EQ (lastStep(), "Move sweep point C");
}

TEST_F (DisplayMouse, TimelinePressAwayFromMarkersOrWithoutTheLeftButtonDoesNothing)
{
    auto& timeline = displays().timeline;
    const auto axis = Timeline::axisFor (timeline.getWidth());
    const int bx = juce::roundToInt (axis.x + processor.model.computeArrivals()[1] * axis.width);

    processor.model.startSweep();
    const auto before = vurutest::allParameterValues (processor);

    // 13 px from B is outside the pick distance; the right-button press on B then picks nothing
    // either.
    press (timeline, { bx + 13, 45 });
    EXPECT_EQ (timeline.getDraggedPoint(), -1);
    press (timeline, { bx, 45 }, rightButton);
    EXPECT_EQ (timeline.getDraggedPoint(), -1);
    drag (timeline, { bx + 100, 45 });

    // With no marker picked, the sweep keeps running and the later drag writes nothing.
    EXPECT_TRUE (processor.model.isSweepRunning());
    EXPECT_TRUE (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)).isEmpty());
    processor.model.stopSweep();
    // No parameter changed, so no undo step was recorded either.
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}

//==============================================================================
TEST_F (DisplayMouse, SpectrumDragSetsTheLowPassOnFilterAndTheEqOnEq)
{
    auto& spectrum = displays().spectrumView;
    const auto plot = PlotMaths::plotArea (spectrum.getLocalBounds());
    auto at = [&] (float u, float v)
    {
        return juce::Point<int> (plot.getX() + juce::roundToInt (u * (float) plot.getWidth()),
                                 plot.getBottom() - juce::roundToInt (v * (float) plot.getHeight()));
    };
    auto hzAt = [&] (juce::Point<int> p)
    { return 25.0f * std::pow (800.0f, (float) (p.x - plot.getX()) / (float) plot.getWidth()); };

    // Other pages: an empty "Edit graph" step, nothing changes.
    auto before = vurutest::allParameterValues (processor);
    press (spectrum, at (0.5f, 0.5f));
    EXPECT_TRUE (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)).isEmpty());

    selectPage (filterPage);
    const auto lowPass = ParameterIds::source (0, sp::lowPass);
    before = vurutest::allParameterValues (processor);
    press (spectrum, at (0.5f, 0.5f));
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
               juce::StringArray (lowPass));
    EXPECT_NEAR (value (lowPass), hzAt (at (0.5f, 0.5f)), 0.01f);
    drag (spectrum, at (0.0f, 0.5f));
    // The low-pass clamps to 120 Hz at the left and 18 kHz at the right.
    EXPECT_EQ (value (lowPass), 120.0f);
    drag (spectrum, at (1.0f, 0.5f));
    EXPECT_EQ (value (lowPass), 18000.0f);
    release (spectrum, at (1.0f, 0.5f));
    EXPECT_EQ (lastStep(), "Edit graph");

    selectPage (eqPage);
    const auto frequency = ParameterIds::source (0, sp::eqFrequency), gain = ParameterIds::source (0, sp::eqGain);
    before = vurutest::allParameterValues (processor);
    press (spectrum, at (0.3f, 1.0f));
    EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
               juce::StringArray (frequency, gain));
    EXPECT_NEAR (value (frequency), hzAt (at (0.3f, 1.0f)), 0.01f);
    // On the EQ page height sets gain from −18 dB at the bottom to +18 dB at the top, so v = 1
    // gives 18.
    EXPECT_EQ (value (gain), 18.0f);
    drag (spectrum, at (0.99f, -1.0f));
    // The EQ frequency clamps to 6 kHz at the top and 35 Hz at the bottom; gain clamps at −18.
    EXPECT_EQ (value (frequency), 6000.0f);
    EXPECT_EQ (value (gain), -18.0f);
    const auto middle = at (-1.0f, 0.5f);
    drag (spectrum, middle);
    EXPECT_EQ (value (frequency), 35.0f);
    // Halfway up the plot the gain is about 0 dB; the rounded pixel is used, so a tolerance covers
    // the remainder.
    EXPECT_NEAR (value (gain), 36.0f * (float) (plot.getBottom() - middle.y) / (float) plot.getHeight() - 18.0f, 0.001f);
}

TEST_F (DisplayMouse, AWaveformPressOpensEditGraphEvenWhereItEditsNothing)
{
    // "Filter" draws nothing in the waveform: the press opens its step all the same,
    // and a change made while the button is held is filed under it.
    selectPage (filterPage);
    auto& waveform = displays().waveformView;
    const auto before = vurutest::allParameterValues (processor);

    press (waveform, { 100, 60 });
    drag (waveform, { 140, 90 });
    EXPECT_TRUE (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)).isEmpty());

    // Changed while the button is still held, so the edit is filed in the step the press opened.
    processor.model.setParameterValue (ParameterIds::source (0, sp::duration), 300.0f);
    release (waveform, { 140, 90 });
    EXPECT_EQ (lastStep(), "Edit graph");
}
