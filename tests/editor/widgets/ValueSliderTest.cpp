// The editor's parameter sliders: units in their value boxes, a double-click back to
// the default as one undoable step, a fine drag with Shift.

#include "editor/EditorTestSupport.h"

using vurutest::EditorFixture;

namespace
{
// Builds one event of a horizontal drag: the pointer at x, the press remembered at downX on the
// same row, the left button held, and Shift added only when asked. Every event of one gesture
// passes the same downX, so the slider measures each move from one press point.
juce::MouseEvent dragEvent (juce::Component& c, float x, float downX, bool shift, bool dragged)
{
    auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    // The vertical centre keeps the event inside the slider whatever its height, so only x varies
    // between events.
    const float y = (float) c.getHeight() / 2.0f;
    return vurutest::mouseEvent (c, { x, y }, mods, 1, dragged, juce::Point<float> (downX, y));
}

// The thumb's pixel position, found from the current value; the drag cases place their press
// relative to it.
float thumbX (juce::Slider& slider)
{
    return (float) slider.getPositionOfValue (slider.getValue());
}

// The pixel span from minimum to maximum, used to turn pixel moves into proportions: on a 400 px
// track, a 40 px move is 0.1 of the length.
double trackLength (juce::Slider& slider)
{
    return slider.getPositionOfValue (slider.getMaximum()) - slider.getPositionOfValue (slider.getMinimum());
}
} // namespace

/** Every page's value boxes name the parameter's unit, and a typed value with or
    without it sets the parameter.
*/
TEST_F (EditorFixture, ValueBoxesShowTheParametersUnitAndReadTypedValues)
{
    auto& c = panels();
    vurutest::click (c.pages.pageButtons[0]); // Pitch: Fundamental, Start pitch, Pitch fall
    auto& fundamental = c.pages.pageSliders[0];
    // Stops the test if row 0 is not source 0's first parameter, since the unit checks below would
    // then be testing some other parameter.
    ASSERT_EQ (fundamental.attachedId, ombrel::ParameterIds::source (0, 0));

    // getTextFromValue runs the slider's current value through the editor's formatting: the
    // number, then a space, then the unit.
    EXPECT_EQ (fundamental.slider.getTextFromValue (fundamental.slider.getValue()), "51 Hz");
    EXPECT_EQ (c.pages.pageSliders[1].slider.getTextFromValue (c.pages.pageSliders[1].slider.getValue()), "420 Hz");
    EXPECT_EQ (c.pages.pageSliders[2].slider.getTextFromValue (c.pages.pageSliders[2].slider.getValue()), "23 ms");

    vurutest::click (c.pages.pageButtons[1]); // Body: Duration first
    EXPECT_EQ (c.pages.pageSliders[0].slider.getTextFromValue (c.pages.pageSliders[0].slider.getValue()), "430 ms");

    // Typed into the box, with and without the unit.
    vurutest::click (c.pages.pageButtons[0]);
    const auto id = ombrel::ParameterIds::source (0, 0);

    // Three typed forms: with the unit, bare, and with a prefixed unit, where "0.1 kHz" reads as
    // 100 Hz.
    for (const auto& [typed, expected] :
         { std::pair<const char*, float>{ "80 Hz", 80.0f }, { "95", 95.0f }, { "0.1 kHz", 100.0f } })
    {
        SCOPED_TRACE (typed);
        // Going through getValueFromText and a synchronous setValue follows the text box's own
        // path. pumpMessages lets queued updates reach the parameter before its raw value is read.
        fundamental.slider.setValue (fundamental.slider.getValueFromText (typed), juce::sendNotificationSync);
        vurutest::pumpMessages();
        EXPECT_NEAR (vurutest::rawValue (processor, id), expected, 0.01f);
    }

    // Every attached slider on every page shows its unit when it has one.
    for (int page = 0; page < ombrel::editor::numPages; ++page)
    {
        // Each page click reassigns the rows, so each row's attachment and visibility are read
        // again on every page.
        vurutest::click (c.pages.pageButtons[(size_t) page]);

        for (auto& row : c.pages.pageSliders)
        {
            if (row.attachedId.isEmpty() || ! row.slider.isVisible())
                continue;

            const auto unit = processor.parameters.getParameter (row.attachedId)->getLabel();
            const auto text = row.slider.getTextFromValue (row.slider.getValue());
            // A parameter with no label must show a bare number with no space, e.g. "0.25". One
            // with a label must end in it, e.g. "51 Hz"; a text like "50%" also passes since it
            // ends with "%".
            EXPECT_TRUE (unit.isEmpty() ? ! text.containsChar (' ') : text.endsWith (unit)) << row.attachedId << ": " << text;
        }
    }
}

// Runs on the first row of three pages. Each time it moves the slider off its default, files that
// change, and double-clicks. It then expects the default value, no other parameter touched, and
// exactly one undo step that restores everything.
TEST_F (EditorFixture, ADoubleClickReturnsASliderToItsDefaultAsOneUndoableStep)
{
    auto& c = panels();

    for (int page : { 0, 1, 4 })
    {
        vurutest::click (c.pages.pageButtons[(size_t) page]);
        auto& row = c.pages.pageSliders[0];
        SCOPED_TRACE (row.attachedId);
        auto* parameter = processor.parameters.getParameter (row.attachedId);
        // getDefaultValue is normalised to 0..1, so it is mapped into real units to match the raw
        // value read below.
        const float defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

        row.slider.setValue (vurutest::anotherValue (row.slider), juce::sendNotificationSync);
        // copyState writes pending parameter values into the state tree. This files the setup
        // change before clearUndoHistory drops it, so it cannot merge into the double-click's
        // step.
        processor.parameters.copyState();
        processor.undoManager.clearUndoHistory();
        const auto before = vurutest::allParameterValues (processor);

        const auto at = row.slider.getLocalBounds().getCentre().toFloat();
        row.slider.mouseDoubleClick (vurutest::mouseEvent (row.slider, at, juce::ModifierKeys::leftButtonModifier, 2));
        vurutest::pumpMessages();

        EXPECT_FLOAT_EQ (vurutest::rawValue (processor, row.attachedId), defaultValue);
        EXPECT_EQ (vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)),
                   juce::StringArray (row.attachedId));

        // One step, and undoing it brings the value back.
        processor.parameters.copyState();
        // The second copyState files the reset's tree changes; one description then means the
        // reset went in as a single transaction.
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
        processor.undoManager.undo();
        vurutest::pumpMessages();
        EXPECT_EQ (vurutest::allParameterValues (processor), before);
    }
}

TEST_F (EditorFixture, ShiftDragsASliderTenTimesMoreFinelyWithoutJumping)
{
    auto& c = panels();
    vurutest::click (c.pages.pageButtons[1]); // Body: Duration (40 ms ... 2 s)
    auto& slider = c.pages.pageSliders[0].slider;
    const auto id = c.pages.pageSliders[0].attachedId;
    const double length = trackLength (slider);
    // Over 200 px, so drags of up to 70 px stay inside the track, and the two-pixel tolerance
    // (2/length) stays a small part of it.
    ASSERT_GT (length, 200.0);

    struct Case
    {
        const char* what;
        bool shift;
        float clickOffset; // where the press lands, from the thumb
        float moved;
        double expectedProportionChange;
    };

    // A plain press 30 px right of the thumb, moved 40 px, leaves the value under the mouse 70 px
    // from the start, so 70/length. With Shift the press keeps the value and the 40 px count a
    // tenth, giving 4/length. The third case gives 0.1 × -60 = -6 px, so -6/length.
    const Case cases[] = {
        { "plain drag puts the value under the mouse", false, 30.0f, 40.0f, 70.0 / length },
        { "Shift moves a tenth as far, from the value", true, 30.0f, 40.0f, 0.1 * 40.0 / length },
        { "Shift moves back as finely", true, -25.0f, -60.0f, 0.1 * -60.0 / length },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // Each case starts at mid-track, with over 100 px on either side, so moves of up to 70 px
        // cannot reach an end.
        slider.setValue (slider.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
        const double start = slider.valueToProportionOfLength (slider.getValue());
        const float down = thumbX (slider) + k.clickOffset;

        slider.mouseDown (dragEvent (slider, down, down, k.shift, false));

        // Only Shift presses are checked here. A plain press may jump to the mouse, and the final
        // 70/length already includes that jump.
        if (k.shift)
            EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), start, 1.0e-9) << "a Shift press does not jump";

        // Two drag events, halfway and then full, so the fine rate must hold across events and not
        // only for a single move.
        slider.mouseDrag (dragEvent (slider, down + k.moved * 0.5f, down, k.shift, true));
        slider.mouseDrag (dragEvent (slider, down + k.moved, down, k.shift, true));
        slider.mouseUp (dragEvent (slider, down + k.moved, down, k.shift, true));
        vurutest::pumpMessages();

        const double proportion = slider.valueToProportionOfLength (slider.getValue());
        EXPECT_NEAR (proportion - start, k.expectedProportionChange, 2.0 / length);
        // The attached parameter must follow the slider to within a thousandth of the maximum.
        EXPECT_NEAR (vurutest::rawValue (processor, id), slider.getValue(), 1.0e-3 * slider.getMaximum());
    }

    // Letting go of Shift mid-drag goes on from where the value is, at the plain rate.
    slider.setValue (slider.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
    const float down = thumbX (slider);
    slider.mouseDown (dragEvent (slider, down, down, true, false));
    slider.mouseDrag (dragEvent (slider, down + 50.0f, down, true, true));
    const double afterFine = slider.valueToProportionOfLength (slider.getValue());
    // After 50 px with Shift, the value sits at 0.5 + 5/length.
    EXPECT_NEAR (afterFine, 0.5 + 0.1 * 50.0 / length, 2.0 / length);
    // Shift is released with the mouse one pixel further on. The value must stay at afterFine, not
    // jump to 51/length past the start.
    slider.mouseDrag (dragEvent (slider, down + 51.0f, down, false, true));
    EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), afterFine, 2.0 / length) << "no jump to the mouse";
    slider.mouseDrag (dragEvent (slider, down + 71.0f, down, false, true));
    // The next 20 px are taken at the plain rate, counted from where the fine drag left the value.
    EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), afterFine + 20.0 / length, 2.0 / length);
    slider.mouseUp (dragEvent (slider, down + 71.0f, down, false, true));
    vurutest::pumpMessages();
}
