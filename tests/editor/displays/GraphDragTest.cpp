// Mouse drawing in the waveform panel, driven by synthesized mouse events on the
// panel at two editor sizes. Each row of the table sets a page and the values it
// needs, presses (with modifiers and a click count), drags, releases, and checks
// the exact set of parameters that changed, their values from the drawing rules
// (worked out here from the plot's rectangle, not by the code under test) and the
// undo step they were filed under.

#include "editor/EditorTestSupport.h"
#include "editor/displays/GraphMaths.h"
#include "editor/displays/PlotMaths.h"

#include <functional>
#include <map>
#include <optional>

using namespace ombrel::editor;
using namespace ombrel::editor::displays;
using namespace ombrel::editor::panels;
using namespace ombrel::editor::window;

using namespace ombrel;

namespace
{
// Mouse-drawing tests for the waveform panel: each test builds a fresh Bench at the editor size
// the test parameter gives, chooses a page, and sends mouseDown, mouseDrag, mouseUp and
// mouseDoubleClick straight to the panel, pumping messages after each. Expected values come from
// an Axes snapshot taken before the press, except the base pitch curve, slot positions and hints,
// which come from GraphMaths. expectChanges compares every parameter before and after, so any side
// effect on another parameter fails the row. Each row runs page, set-up, tick, copyState and
// clearUndoHistory before its snapshot, so set-up edits are neither counted as changes nor as the
// step read afterwards. left and right carry only a button; shiftLeft adds Shift.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

/** The waveform panel as the test sees it: the plot, V and the source's duration. */
struct Axes
{
    // Panel-local rectangle from PlotMaths::plotArea, so it changes with the editor size under
    // test.
    juce::Rectangle<float> plot;
    // viewMs is the time the plot's full width shows and durationMs the source's own length. They
    // can differ, so envelope x positions, which are fractions of the duration, need both values.
    float viewMs, durationMs;

    /** A point at fractions of the plot's width (from the left) and height (from the bottom). */
    juce::Point<float> at (float fu, float fv) const
    {
        // Screen y grows downward, so fv is measured up from the bottom. Fractions outside 0..1
        // give points beyond the plot, which the rows use to test holding at the edges.
        return { plot.getX() + fu * plot.getWidth(), plot.getBottom() - fv * plot.getHeight() };
    }

    // Clamped to 0..1, so a point at fu 1.4 reads as 1 and one left of the plot reads as 0.
    float u (juce::Point<float> p) const { return juce::jlimit (0.0f, 1.0f, (p.x - plot.getX()) / plot.getWidth()); }
    float v (juce::Point<float> p) const { return juce::jlimit (0.0f, 1.0f, (plot.getBottom() - p.y) / plot.getHeight()); }
    // Time under the mouse, held inside the view by u: with viewMs 400 and u 0.35 this gives 140
    // ms.
    float timeMs (juce::Point<float> p) const { return viewMs * u (p); }
    // Inverse of timeMs with no clamp: a time past viewMs lies right of the plot.
    float xOfTime (float t) const { return plot.getX() + plot.getWidth() * t / viewMs; }
};

using Values = SourceSettings;
using Expected = std::map<int, float>; // per-source index of source A → value before the grid

// One Bench per row or test, so settings made for one case never reach the next.
struct Bench : vurutest::EditorBench
{
    explicit Bench (juce::Point<int> size) : EditorBench (Ticks::byTest, size)
    {
        vurutest::click (panels().auditions.auditionButtons[1]); // V follows source A alone
        // Ticks so the view takes up the audition change before the first axes() read.
        tick();
    }

    WaveformView& panel() { return editor->getDisplays().waveformView; }
    Values values() { return processor.model.currentSourceSettings (0); }
    // Index is a per-source index, mapped to source A's parameter id.
    void set (int index, float value) { vurutest::setParameter (processor, ParameterIds::source (0, index), value); }
    float get (int index) { return processor.model.getParameterValue (ParameterIds::source (0, index)); }

    void page (int p)
    {
        // The tick after the click lets the panel take up the new page before any geometry is
        // read.
        vurutest::click (panels().pages.pageButtons[(size_t) p]);
        tick();
    }

    Axes axes()
    {
        const auto plot = PlotMaths::plotArea (panel().getLocalBounds()).toFloat();
        // Both view and duration depend on current settings, so axes() must be taken after any
        // set-up that changes them.
        return { plot, editor->getDisplays().viewDurationMs(), values()[sp::duration] };
    }

    // clicks lets a press be the second of a double-click; pumping afterwards handles queued
    // messages before the next event or check.
    void down (juce::Point<float> p, juce::ModifierKeys mods = left, int clicks = 1)
    {
        panel().mouseDown (vurutest::mouseEvent (panel(), p, mods, clicks, false));
        vurutest::pumpMessages();
    }

    void move (juce::Point<float> p, juce::ModifierKeys mods = left, int clicks = 1)
    {
        panel().mouseDrag (vurutest::mouseEvent (panel(), p, mods, clicks, true));
        vurutest::pumpMessages();
    }

    void up (juce::Point<float> p, int clicks = 1)
    {
        // The release passes empty modifiers, so no row can depend on Shift or the button being
        // reported at release.
        panel().mouseUp (vurutest::mouseEvent (panel(), p, {}, clicks, false));
        vurutest::pumpMessages();
    }

    /** The framework's order for the second click of a double-click: press, release, double-click. */
    void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = left)
    {
        // Only the second click's events are sent; any first click is whatever the caller sent
        // before, if anything.
        down (p, mods, 2);
        up (p, 2);
        panel().mouseDoubleClick (vurutest::mouseEvent (panel(), p, mods, 2, false));
        vurutest::pumpMessages();
    }

    juce::String lastStep()
    {
        // copyState makes the state tree catch up with the parameters' latest values, and
        // beginNewTransaction then closes the open transaction so its description can be read. A
        // change made after this call starts a new step.
        processor.parameters.copyState();
        processor.undoManager.beginNewTransaction();
        return processor.undoManager.getUndoDescription();
    }

    /** What a parameter of source A stores for a value: its range and grid applied. */
    float stored (int index, float value)
    {
        auto* param = processor.parameters.getParameter (ParameterIds::source (0, index));
        // The normalised round trip applies the parameter's range clamp and interval snapping, so
        // an out-of-range expectation such as 1.4 for a 0..1 parameter compares as 1.
        return param->convertFrom0to1 (param->convertTo0to1 (value));
    }

    /** Exactly the expected parameters of source A changed (those whose stored value
        differs from before), each to its expected value.
    */
    void expectChanges (const std::vector<float>& before, const Expected& expected)
    {
        // Only ids whose stored value really moved are required in the changed set, so a row may
        // expect a value equal to the old one.
        juce::StringArray wanted;
        const auto now = vurutest::allParameterValues (processor);

        for (auto [index, value] : expected)
        {
            const auto id = ParameterIds::source (0, index);
            const float want = stored (index, value);
            // Tolerance is 0.002 plus a relative part: for 1800 Hz it is 0.002 + 0.018 = 0.02.
            EXPECT_NEAR (get (index), want, 2.0e-3f + 1.0e-5f * std::abs (want)) << id;

            auto* param = processor.parameters.getParameter (id);
            // Indexes the allParameterValues vectors by the parameter's own index.
            const auto position = (size_t) param->getParameterIndex();

            if (now[position] != before[position])
                wanted.add (id);
        }

        // Both lists are sorted case-sensitively, so the check is set equality: any parameter
        // changed but not expected, or expected to move but still, fails.
        auto changed = vurutest::changedParameters (processor, before, now);
        changed.sort (false);
        wanted.sort (false);
        EXPECT_EQ (changed, wanted);
    }
};

/** One row: what to set up, the press, the drag, and what must come of them. */
struct Case
{
    const char* what;
    int page;
    std::function<void (Bench&)> setUp;
    // Press and drag are computed from the axes and the values before any mouse event.
    std::function<juce::Point<float> (const Axes&, const Values&)> press;
    juce::ModifierKeys pressMods;
    int clicks;
    std::function<juce::Point<float> (const Axes&, const Values&)> drag; // empty: no drag
    juce::ModifierKeys dragMods;
    // Receives both the press and drag points, though most rows need only the drag.
    std::function<Expected (const Axes&, const Values&, juce::Point<float> pressed, juce::Point<float> dragged)> expected;
    // An empty string skips the undo check; expectChanges has already required that nothing
    // changed.
    const char* step; // the step the values are filed under; "" when nothing changes
};

// An empty Expected makes expectChanges demand that no parameter changed at all.
const auto nothing = [] (const Axes&, const Values&, juce::Point<float>, juce::Point<float>) { return Expected{}; };
const auto noSetUp = [] (Bench&) {};

// Five envelope points: levels at base..base+4, inner times at base+5..base+7 as fractions of the
// duration, with the first time fixed at 0 and the last at 1.
std::array<juce::Point<float>, 5> envelopeAt (const Axes& a, const Values& s, int base)
{
    std::array<juce::Point<float>, 5> points;
    const float times[] = { 0.0f, s[(size_t) base + 5], s[(size_t) base + 6], s[(size_t) base + 7], 1.0f };

    for (int k = 0; k < 5; ++k)
        points[(size_t) k] = { a.plot.getX() + times[k] * a.plot.getWidth() * a.durationMs / std::max (a.viewMs, 1.0f),
                               a.plot.getBottom() - a.plot.getHeight() * s[(size_t) (base + k)] * 0.5f };

    return points;
}

/** The graph band's height fraction → y (the band runs from the panel's top + 46, 68 px shorter than the panel). */
float graphY (const Bench& b, float fraction)
{
    // Uses the editor's waveform area, not the plot. With an area 400 px high, height is 332 and
    // fraction 0.6 gives y = 46 + 332 − 199.2 = 178.8.
    const float top = 46.0f, height = (float) b.editor->getWaveformArea().getHeight() - 68.0f;
    return top + height - height * fraction;
}

std::vector<Case> dragCases()
{
    using EL = Page;
    // A click toggles, so calling this twice in one set-up would hide the envelope again.
    const auto showEnvelope = [] (Bench& b) { vurutest::click (b.panels().pages.envelopeToggle); };

    std::vector<Case> cases;

    //==========================================================================
    // Direct drags.
    cases.push_back (
        { "Pitch with Shift: Start pitch and Pitch fall", EL::pitchPage, noSetUp,
          [] (const Axes& a, const Values&) { return a.at (0.3f, 0.4f); }, shiftLeft, 1,
          [] (const Axes& a, const Values&) { return a.at (0.6f, 0.7f); }, shiftLeft,
          [] (const Axes& a, const Values&, auto, auto d) {
              // Drag u sets Pitch fall over 1..150 and v sets Start pitch over 40..1800; at (0.6,
              // 0.7) these are 90.4 and 1272.
              return Expected{ { sp::pitchFall, 1.0f + 149.0f * a.u (d) }, { sp::startPitch, 40.0f + 1760.0f * a.v (d) } };
          },
          "Edit graph" });

    cases.push_back ({ "Pitch with Shift, dragged beyond the plot: held at the corner", EL::pitchPage, noSetUp,
                       [] (const Axes& a, const Values&) { return a.at (0.3f, 0.4f); }, shiftLeft, 1,
                       [] (const Axes& a, const Values&) { return a.at (1.4f, -0.3f); }, shiftLeft,
                       [] (const Axes&, const Values&, auto, auto) {
                           // u clamps to 1 and v to 0, so the far corner gives the ends of both
                           // ranges.
                           return Expected{ { sp::pitchFall, 150.0f }, { sp::startPitch, 40.0f } };
                       },
                       "Edit graph" });

    cases.push_back (
        { "Body margin outside the plot falls through to Duration and Body decay", EL::bodyPage, noSetUp,
          [] (const Axes& a, const Values&) { return juce::Point<float> (a.plot.getX() - 6.0f, a.plot.getY() - 8.0f); }, left, 1,
          [] (const Axes& a, const Values&) { return a.at (0.5f, 0.25f); }, left,
          [] (const Axes& a, const Values&, auto, auto d) {
              // u maps to 40..2000 ms and v to 0.06..0.9; the drag at (0.5, 0.25) gives 1020 ms
              // and 0.27.
              return Expected{ { sp::duration, 40.0f + 1960.0f * a.u (d) }, { sp::bodyDecay, 0.06f + 0.84f * a.v (d) } };
          },
          "Edit graph" });

    cases.push_back ({ "Body with a WAV: the WAV duration from the mouse time", EL::bodyPage,
                       [] (Bench& b)
                       {
                           b.processor.model.loadWav (0, vurutest::makeWave (0.2f, 9600));
                           b.processor.undoManager.clearUndoHistory();
                       },
                       [] (const Axes& a, const Values&)
                       { return juce::Point<float> (a.plot.getX() - 6.0f, a.plot.getY() + 5.0f); },
                       left, 1, [] (const Axes& a, const Values&) { return a.at (0.4f, 0.9f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           // The mouse time, with 0.02 as a floor.
                           return Expected{ { sp::wavDuration, std::max (0.02f, a.timeMs (d)) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Grit: Grit duration", EL::gritPage, noSetUp,
                       [] (const Axes& a, const Values&) { return a.at (0.1f, 0.5f); }, left, 1,
                       [] (const Axes& a, const Values&) { return a.at (0.35f, 0.2f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           return Expected{ { sp::gritDuration, a.timeMs (d) } };
                       },
                       "Edit graph" });

    cases.push_back (
        { "Drive layer 2: its amount and decay", EL::drivePage,
          [] (Bench& b) { vurutest::choose (b.panels().editBar.driveLayerBox, 2); },
          [] (const Axes& a, const Values&) { return a.at (0.1f, 0.5f); }, left, 1,
          [] (const Axes& a, const Values&) { return a.at (0.45f, 0.65f); }, left,
          [] (const Axes& a, const Values&, auto, auto d) {
              // v sets layer 2's amount directly, and the time sets its decay, held within 4..1500
              // ms.
              return Expected{ { sp::drive2, a.v (d) }, { sp::driveDecay2, juce::jlimit (4.0f, 1500.0f, a.timeMs (d)) } };
          },
          "Edit graph" });

    cases.push_back ({ "Drive layer 3 at the left edge: decay held at 4 ms", EL::drivePage,
                       [] (Bench& b) { vurutest::choose (b.panels().editBar.driveLayerBox, 3); },
                       [] (const Axes& a, const Values&) { return a.at (0.1f, 0.5f); }, left, 1,
                       [] (const Axes& a, const Values&) { return a.at (0.0f, 0.3f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           // At u 0 the time is 0 ms, so the decay takes its 4 ms floor.
                           return Expected{ { sp::drive3, a.v (d) }, { sp::driveDecay3, 4.0f } };
                       },
                       "Edit graph" });

    // fv 0.9 and 0.1 both give |2v − 1| × 2 = 1.6, showing symmetry about the middle; 0.52 gives
    // 0.08, held up to 0.1.
    for (float fv : { 0.9f, 0.52f, 0.1f })
        cases.push_back (
            { "Clip: the ceiling from the distance to the middle", EL::clipPage, noSetUp,
              [] (const Axes& a, const Values&) { return a.at (0.5f, 0.5f); }, left, 1,
              [fv] (const Axes& a, const Values&) { return a.at (0.5f, fv); }, left,
              [] (const Axes& a, const Values&, auto, auto d) {
                  return Expected{ { sp::clipCeiling, juce::jlimit (0.1f, 2.0f, std::abs (2.0f * a.v (d) - 1.0f) * 2.0f) } };
              },
              "Edit graph" });

    cases.push_back ({ "Gain: the selected band's time and gain", EL::gainPage,
                       [] (Bench& b) { vurutest::choose (b.panels().editBar.gainBandBox, 2); },
                       [] (const Axes& a, const Values&) { return a.at (0.2f, 0.5f); }, left, 1,
                       [] (const Axes& a, const Values&) { return a.at (0.3f, 0.75f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d)
                       {
                           // The band's gain is the id after its time; v 0.75 maps through 36v −
                           // 18 to 9 dB, and the time is capped at 2000 ms.
                           return Expected{ { sp::gainPointTime2, std::min (a.timeMs (d), 2000.0f) },
                                            { sp::gainPointTime2 + 1, 36.0f * a.v (d) - 18.0f } };
                       },
                       "Edit graph" });

    // With clicks 2 the press is sent with no first click before it; only the click count differs
    // between the two rows.
    for (int clicks : { 1, 2 })
        cases.push_back (
            { clicks == 1 ? "Gain: a drag to the middle is 0 dB" : "Gain: a double-click's drag to the middle is +3 dB",
              EL::gainPage, noSetUp, [] (const Axes& a, const Values&) { return a.at (0.2f, 0.8f); }, left, clicks,
              [] (const Axes& a, const Values&) { return a.at (0.25f, 0.505f); }, left,
              [clicks] (const Axes& a, const Values&, auto, auto d)
              {
                  // The single-click row follows 36v − 18 exactly, so fv 0.505 expects 0.18 dB;
                  // the double-click row expects 3 dB whatever the height.
                  return Expected{ { sp::gainPointTime, std::min (a.timeMs (d), 2000.0f) },
                                   { sp::pointGain, clicks > 1 ? 3.0f : 36.0f * a.v (d) - 18.0f } };
              },
              "Edit graph" });

    // Both pages must leave every parameter untouched and file no step.
    for (int page : { EL::filterPage, EL::eqPage })
        cases.push_back ({ "Filter and EQ draw nothing in the waveform", page, noSetUp,
                           [] (const Axes& a, const Values&) { return a.at (0.2f, 0.2f); }, left, 1,
                           [] (const Axes& a, const Values&) { return a.at (0.7f, 0.9f); }, left, nothing, "" });

    //==========================================================================
    // Tail fade and the click's handles.
    const auto atFadeStart = [] (const Axes& a, const Values& s)
    { return juce::Point<float> (a.xOfTime (s[sp::duration] - s[sp::tailFade]) + 2.0f, a.plot.getCentreY()); };
    // 60 ms puts the handle 60 ms before the end of the sound.
    const auto setFade = [] (Bench& b) { b.set (sp::tailFade, 60.0f); };

    // Inside the plot a plain press on "Body" belongs to the point graph, so the
    // handle is taken with Shift (or from the margin, or with the envelope shown).
    cases.push_back ({ "Body: the fade handle with Shift, dragged without it, sets Tail fade", EL::bodyPage, setFade, atFadeStart,
                       shiftLeft, 1,
                       [] (const Axes& a, const Values& s)
                       { return juce::Point<float> (a.xOfTime (s[sp::duration] - 100.0f), a.plot.getY() + 5.0f); },
                       left,
                       [] (const Axes& a, const Values& s, auto, auto d) {
                           // The fade is the time from the mouse to the end: a drag to duration −
                           // 100 ms sets 100 ms.
                           return Expected{ { sp::tailFade, s[sp::duration] - a.timeMs (d) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Body: the fade handle with Shift held in the drag sets Fade curve only", EL::bodyPage, setFade,
                       atFadeStart, shiftLeft, 1, [] (const Axes& a, const Values&) { return a.at (0.2f, 0.6f); }, shiftLeft,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           // Shift during the drag switches to the curve: v maps to 0.25..4, so v
                           // 0.6 gives 2.5.
                           return Expected{ { sp::fadeCurve, 0.25f + 3.75f * a.v (d) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Body, envelope shown: a plain press on the fade handle takes it; held at 1 ms past the end", EL::bodyPage,
                       [setFade, showEnvelope] (Bench& b)
                       {
                           setFade (b);
                           showEnvelope (b);
                       },
                       atFadeStart, left, 1, [] (const Axes& a, const Values&) { return a.at (1.0f, 0.5f); }, left,
                       [] (const Axes& a, const Values& s, auto, auto d) {
                           // At the plot's right edge the time is viewMs; once that reaches the
                           // duration, the difference is at most 0 and the fade takes its 1 ms
                           // floor.
                           return Expected{ { sp::tailFade, std::max (1.0f, s[sp::duration] - a.timeMs (d)) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Body, point graph: a plain press on the fade handle inside the plot edits nothing", EL::bodyPage, setFade,
                       atFadeStart, left, 1, [] (const Axes& a, const Values&) { return a.at (0.2f, 0.6f); }, left, nothing,
                       "" });

    // The cut is stored relative to the start, as the expected cut of time − 2 below shows, so
    // this places the cut handle at 42 ms.
    const auto setClick = [] (Bench& b)
    {
        b.set (sp::clickStart, 2.0f);
        b.set (sp::clickCut, 40.0f);
    };

    // 10 ms is 8 ms from the start at 2 and 32 ms from the cut at 42. The drag's y of 0 is above
    // the plot, so only time counts.
    cases.push_back ({ "Click: a press nearer the start moves the start", EL::clickPage, setClick,
                       [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (10.0f), a.plot.getCentreY()); },
                       left, 1, [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (15.0f), 0.0f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           return Expected{ { sp::clickStart, a.timeMs (d) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Click: the start is held at 30 ms", EL::clickPage, setClick,
                       [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (3.0f), a.plot.getCentreY()); },
                       left, 1, [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (35.0f), 0.0f); }, left,
                       [] (const Axes&, const Values&, auto, auto) {
                           // The drag reaches 35 ms but the start is held at 30 ms.
                           return Expected{ { sp::clickStart, 30.0f } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Click: a press nearer the cut moves the cut", EL::clickPage, setClick,
                       [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (30.0f), a.plot.getCentreY()); },
                       left, 1, [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (26.0f), 0.0f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           // Dragging the cut handle to 26 ms gives a cut of 26 − 2 = 24 ms.
                           return Expected{ { sp::clickCut, a.timeMs (d) - 2.0f } };
                       },
                       "Edit graph" });

    // Halfway between 2 and 42 ms is 22 ms, so 21.9 ms is still nearer the start.
    cases.push_back ({ "Click: just short of halfway between start and cut takes the start", EL::clickPage, setClick,
                       [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (21.9f), a.plot.getCentreY()); },
                       left, 1, [] (const Axes& a, const Values&) { return juce::Point<float> (a.xOfTime (12.0f), 0.0f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           return Expected{ { sp::clickStart, a.timeMs (d) } };
                       },
                       "Edit graph" });

    cases.push_back ({ "Click with Shift: tame from the height", EL::clickPage, setClick,
                       [] (const Axes& a, const Values&) { return a.at (0.5f, 0.5f); }, shiftLeft, 1,
                       [] (const Axes& a, const Values&) { return a.at (0.9f, 0.35f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           // Shift is held only at the press, yet the drag still sets the tame: v
                           // 0.35 gives 0.7.
                           return Expected{ { sp::clickTame, 2.0f * a.v (d) } };
                       },
                       "Edit graph" });

    //==========================================================================
    // Envelope points.
    for (int base : { sp::pitchEnvelope, sp::amplitudeEnvelope, sp::driveEnvelope })
    {
        // The page on which each envelope is drawn.
        const int page = base == sp::pitchEnvelope ? EL::pitchPage : base == sp::amplitudeEnvelope ? EL::bodyPage : EL::drivePage;
        const auto setUp = [showEnvelope] (Bench& b)
        {
            showEnvelope (b);
            b.set (sp::tailFade, 1.0f); // keep the fade handle out of the way on "Body"
        };

        cases.push_back (
            { "Envelope: a middle point moves in time and level", page, setUp,
              [base] (const Axes& a, const Values& s) { return envelopeAt (a, s, base)[2] + juce::Point<float> (4.0f, -3.0f); },
              left, 1,
              [base] (const Axes& a, const Values& s)
              {
                  const auto p = envelopeAt (a, s, base);
                  // The drag x lies midway between the neighbouring points, so no time clamp
                  // applies; y at 30 % from the top means level 1.4.
                  return juce::Point<float> ((p[1].x + p[3].x) * 0.5f, a.plot.getY() + a.plot.getHeight() * 0.3f);
              },
              left,
              [base] (const Axes& a, const Values&, auto, auto d)
              {
                  // The inverse of envelopeAt's mapping: level = 2 × height fraction, and time
                  // fraction = view × (x − left) / (width × duration).
                  return Expected{ { base + 2, 2.0f * (a.plot.getBottom() - d.y) / a.plot.getHeight() },
                                   { base + 6, a.viewMs * (d.x - a.plot.getX()) / (a.plot.getWidth() * a.durationMs) } };
              },
              "Edit graph" });

        cases.push_back ({ "Envelope: the first point only changes level", page, setUp,
                           [base] (const Axes& a, const Values& s) { return envelopeAt (a, s, base)[0]; }, left, 1,
                           [] (const Axes& a, const Values&) { return a.at (0.3f, 0.2f); }, left,
                           [base] (const Axes& a, const Values&, auto, auto d) {
                               // Only the level is expected; its time is fixed at 0. A drag to
                               // (0.3, 0.2) gives level 0.4.
                               return Expected{ { base, 2.0f * (a.plot.getBottom() - d.y) / a.plot.getHeight() } };
                           },
                           "Edit graph" });

        cases.push_back ({ "Envelope: a middle point dragged far right stays within its own range", page, setUp,
                           [base] (const Axes& a, const Values& s) { return envelopeAt (a, s, base)[1]; }, left, 1,
                           [] (const Axes& a, const Values&) { return a.at (1.3f, 1.4f); }, left,
                           [base] (const Axes&, const Values&, auto, auto) {
                               // Up and to the right of the plot the level reaches its top of 2,
                               // and the time stops at the fixed value given here rather than
                               // following the mouse.
                               return Expected{ { base + 1, 2.0f }, { base + 5, 0.14f } };
                           },
                           "Edit graph" });
    }

    // On the drive page no fade handle competes, so showing the envelope is the only set-up.
    cases.push_back ({ "Envelope: the last point only changes level", EL::drivePage, showEnvelope,
                       [] (const Axes& a, const Values& s) { return envelopeAt (a, s, sp::driveEnvelope)[4]; }, left, 1,
                       [] (const Axes& a, const Values&) { return a.at (0.05f, 0.7f); }, left,
                       [] (const Axes& a, const Values&, auto, auto d) {
                           return Expected{ { sp::driveEnvelope + 4, 2.0f * (a.plot.getBottom() - d.y) / a.plot.getHeight() } };
                       },
                       "Edit graph" });

    cases.push_back (
        { "Envelope shown: a press far from every point edits nothing", EL::pitchPage, showEnvelope,
          [] (const Axes& a, const Values& s)
          {
              // The plot's corner farthest from every point.
              const auto points = envelopeAt (a, s, sp::pitchEnvelope);
              juce::Point<float> best;
              float bestDistance = -1.0f;

              // Four candidates near the plot's right and middle columns; the one whose nearest
              // envelope point is farthest wins.
              for (auto corner : { a.at (0.98f, 0.02f), a.at (0.98f, 0.98f), a.at (0.5f, 0.02f), a.at (0.5f, 0.98f) })
              {
                  float nearest = 1.0e9f;

                  for (auto p : points)
                      nearest = std::min (nearest, p.getDistanceFrom (corner));

                  // A strict comparison keeps the earlier candidate on ties.
                  if (nearest > bestDistance)
                      std::tie (best, bestDistance) = std::tuple (corner, nearest);
              }

              return best;
          },
          left, 1, [] (const Axes& a, const Values&) { return a.at (0.4f, 0.4f); }, left, nothing, "" });

    return cases;
}

// Exists only so the tests take the editor size as their parameter.
class GraphDrag : public testing::TestWithParam<juce::Point<int>>
{
};
} // namespace

TEST_P (GraphDrag, EveryPageAndModeMakesItsEdit)
{
    for (const auto& c : dragCases())
    {
        SCOPED_TRACE (c.what);
        Bench b (GetParam());
        b.page (c.page);
        c.setUp (b);
        // After set-up the tick lets the panel take up the new settings before copyState files
        // them and the undo history is cleared.
        b.tick();
        b.processor.parameters.copyState();
        b.processor.undoManager.clearUndoHistory();

        const auto axes = b.axes();
        // Axes divides by viewMs, so a zero view would make every expectation meaningless.
        ASSERT_GT (axes.viewMs, 0.0f);
        const auto valuesBefore = b.values();
        const auto before = vurutest::allParameterValues (b.processor);
        const auto pressed = c.press (axes, valuesBefore);
        const auto dragged = c.drag (axes, valuesBefore);

        b.down (pressed, c.pressMods, c.clicks);
        b.move (dragged, c.dragMods, c.clicks);
        // The release is at the drag point, so the drag's value is the last one written.
        b.up (dragged, c.clicks);

        b.expectChanges (before, c.expected (axes, valuesBefore, pressed, dragged));

        if (*c.step != 0)
            EXPECT_EQ (b.lastStep(), c.step);
    }
}

namespace
{
/** The value a graph point stores when placed at p (the drawing rules, with the base pitch curve from GraphMaths). */
std::pair<float, float> graphPointAt (Bench& b, const Axes& a, int page, juce::Point<float> p)
{
    const auto s = b.values();
    // The time is a fraction of the duration, rounded to thousandths and kept in 0.001..0.999:
    // view 500 ms, u 0.3 and duration 500 ms give 0.3.
    const float time = juce::jlimit (0.001f, 0.999f, std::round (a.viewMs * a.u (p) * 1000.0f / a.durationMs) / 1000.0f);
    // Height is measured in the same band as graphY, not the plot.
    const float top = 46.0f, height = (float) b.editor->getWaveformArea().getHeight() - 68.0f;
    const float heightFraction = juce::jlimit (0.0f, 1.0f, (top + height - p.y) / height);

    if (page == bodyPage)
        return { time, 2.0f * heightFraction - 1.0f };

    const auto axis = GraphMaths::pitchAxis (false);
    const float base = GraphMaths::basePitchSemitones (s, false, 36, a.durationMs * time);
    // Elsewhere it is the pitch at that height minus the base pitch curve at the point's time, in
    // semitones held within ±48.
    return { time, juce::jlimit (-48.0f, 48.0f, (axis.hi - axis.lo) * heightFraction + axis.lo - base) };
}

/** Where slot j of source A is drawn now. */
juce::Point<float> slotAt (Bench& b, int page, int slot)
{
    const auto s = b.values();
    // Geometry from current values, so the slot's drawn position follows any change made before
    // the call.
    const auto g = b.panel().graph.geometry (s);
    return GraphMaths::slotPosition (g, page, s, false, 36, slot);
}

int slotsInUse (Bench& b, int page)
{
    return GraphMaths::numSlotsInUse (b.values(), page);
}
} // namespace

TEST_P (GraphDrag, ADoubleClickAddsAGraphPointThatADragThenMovesInOneStep)
{
    for (int page : { pitchPage, bodyPage })
    {
        SCOPED_TRACE (page);
        Bench b (GetParam());
        b.page (page);
        const auto a = b.axes();
        // 30 % of the duration and 60 % up the graph band, both within the drawing range.
        const auto p = juce::Point<float> (a.xOfTime (0.3f * a.durationMs), graphY (b, 0.6f));
        const int timeIndex = GraphMaths::slotTimeIndex (page, 0), valueIndex = GraphMaths::slotValueIndex (page, 0);
        ASSERT_EQ (slotsInUse (b, page), 0);

        // One click beside no point adds nothing.
        auto before = vurutest::allParameterValues (b.processor);
        // A single click must not add a point; the snapshot before it also serves as the baseline
        // for the double-click.
        b.down (p);
        b.up (p);
        b.expectChanges (before, {});

        // Computed before the double-click, from the same values the panel sees when placing the
        // point.
        const auto [time, value] = graphPointAt (b, a, page, p);
        b.doubleClick (p);
        b.expectChanges (before, { { timeIndex, time }, { valueIndex, value } });
        EXPECT_EQ (b.lastStep(), "Edit graph");
        EXPECT_EQ (b.editor->getCurrentPage(), page); // the graph keeps its double-click

        // Pressed on, the new point follows the mouse; the whole drag is one step.
        b.tick();
        before = vurutest::allParameterValues (b.processor);
        const auto q1 = juce::Point<float> (a.xOfTime (0.5f * a.durationMs), graphY (b, 0.2f));
        const auto q2 = juce::Point<float> (a.xOfTime (0.62f * a.durationMs), graphY (b, 0.85f));
        // Pressing on slot 0's drawn position selects it.
        b.down (slotAt (b, page, 0));
        EXPECT_EQ (b.panel().graph.getSelectedGraphPoint(), 0);
        b.move (q1);
        // Two moves, so the one-step check below covers more than a single change.
        b.move (q2);
        const auto [time2, value2] = graphPointAt (b, a, page, q2);
        b.up (q2);
        b.expectChanges (before, { { timeIndex, time2 }, { valueIndex, value2 } });
        // Release clears the selection.
        EXPECT_EQ (b.panel().graph.getSelectedGraphPoint(), -1);
        EXPECT_EQ (b.lastStep(), "Edit graph");

        // One undo restores the pre-drag snapshot, so both moves went into one transaction,
        // separate from the double-click, whose step lastStep already closed.
        b.processor.undoManager.undo();
        EXPECT_EQ (vurutest::allParameterValues (b.processor), before);
    }
}

TEST_P (GraphDrag, PointsStayInsideNeverShareATimeAndKeepTheirSlots)
{
    const int page = bodyPage;
    Bench b (GetParam());
    b.page (page);
    // Slot 0 only gets a time of 0.2, to act as the obstacle; slot 4 is the point that is dragged.
    b.set (GraphMaths::slotTimeIndex (page, 0), 0.2f);
    b.set (GraphMaths::slotTimeIndex (page, 4), 0.5f);
    b.set (GraphMaths::slotValueIndex (page, 4), 0.25f);
    b.tick();
    const auto a = b.axes();
    const int time4 = GraphMaths::slotTimeIndex (page, 4), value4 = GraphMaths::slotValueIndex (page, 4);

    b.down (slotAt (b, page, 4));
    ASSERT_EQ (b.panel().graph.getSelectedGraphPoint(), 4);

    struct Step
    {
        const char* what;
        juce::Point<float> to;
        float expectedTime;
        bool moves; // false: the event is ignored
    };

    // Steps run in order and each starts where the last left off: the ignored third step expects
    // 0.001 because the second step put the point there.
    const Step steps[] = {
        { "past the right edge", a.at (1.4f, 0.5f), 0.999f, true },
        { "past the left edge", a.at (-0.4f, 0.5f), 0.001f, true },
        { "onto the other point's time: ignored", { a.xOfTime (0.2f * a.durationMs), graphY (b, 0.9f) }, 0.001f, false },
        { "across the other point: keeps its slot", { a.xOfTime (0.35f * a.durationMs), graphY (b, 0.1f) }, 0.35f, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const float valueBefore = b.get (value4);
        b.move (step.to);
        EXPECT_NEAR (b.get (time4), step.expectedTime, 1.0e-6f);
        // Slot 0 must stay at 0.2 through every step, including when slot 4 passes it.
        EXPECT_NEAR (b.get (GraphMaths::slotTimeIndex (page, 0)), 0.2f, 1.0e-6f);

        if (step.moves)
            EXPECT_NEAR (b.get (value4), b.stored (value4, graphPointAt (b, a, page, step.to).second), 2.0e-3f);
        else
            EXPECT_EQ (b.get (value4), valueBefore);
    }

    b.up (steps[3].to);
}

TEST_P (GraphDrag, EightPointsAreTheMostAndARightClickRemovesOne)
{
    const int page = pitchPage;
    Bench b (GetParam());
    b.page (page);

    // Gives every slot a time, 0.1 apart starting at 0.1, which fills the graph.
    for (int j = 0; j < GraphMaths::numGraphSlots; ++j)
        b.set (GraphMaths::slotTimeIndex (page, j), 0.1f * (float) (j + 1));

    b.tick();
    const auto a = b.axes();
    EXPECT_EQ (GraphMaths::graphHint (page, GraphMaths::numSlotsInUse (b.panel().overlayInput().values, page)),
               "8/8 points   Right-click removes");

    // A double-click between two points adds nothing.
    auto before = vurutest::allParameterValues (b.processor);
    // 0.45 lies between the points at 0.4 and 0.5; with no free slot nothing is added.
    b.doubleClick ({ a.xOfTime (0.45f * a.durationMs), graphY (b, 0.95f) });
    b.expectChanges (before, {});

    // The right button frees the slot under it, and nothing else.
    b.down (slotAt (b, page, 3), right);
    b.up (slotAt (b, page, 3));
    // The baseline is still from before the double-click, so this also proves the double-click
    // changed nothing. The removed slot's time becomes −1, and its value is left as it was.
    b.expectChanges (before, { { GraphMaths::slotTimeIndex (page, 3), -1.0f } });
    EXPECT_EQ (b.lastStep(), "Edit graph");

    // Lets the overlay take up the freed slot before the hint is read.
    b.tick();
    EXPECT_EQ (GraphMaths::graphHint (page, GraphMaths::numSlotsInUse (b.panel().overlayInput().values, page)),
               "Double-click adds   Drag to shape   Right-click removes");

    // The freed slot is the one the next double-click fills.
    before = vurutest::allParameterValues (b.processor);
    const auto p = juce::Point<float> (a.xOfTime (0.45f * a.durationMs), graphY (b, 0.7f));
    const auto [time, value] = graphPointAt (b, a, page, p);
    b.doubleClick (p);
    // The new point goes into slot 3, the slot just freed, not a later one.
    b.expectChanges (before, { { GraphMaths::slotTimeIndex (page, 3), time }, { GraphMaths::slotValueIndex (page, 3), value } });
}

TEST_P (GraphDrag, DoubleClicksPlaceGainBandsAndShowThemOnTheirPage)
{
    using EL = Page;

    struct Case
    {
        const char* what;
        int page;
        juce::ModifierKeys mods;
        float fu, fv;
        bool allBandsInUse;
        int expectedBand; // 0: nothing happens
    };

    const Case cases[] = {
        { "Pitch with Shift: a new band, +3 dB at mid-height", EL::pitchPage, shiftLeft, 0.25f, 0.5f, false, 1 },
        { "Drive: the first free band at the mouse", EL::drivePage, left, 0.6f, 0.8f, false, 1 },
        { "Body with Shift, every band in use: the nearest moves", EL::bodyPage, shiftLeft, 0.49f, 0.2f, true, 3 },
        { "Pitch without Shift keeps the graph's double-click", EL::pitchPage, left, 0.25f, 0.5f, false, 0 },
        { "outside the plot nothing happens", EL::drivePage, left, -0.02f, 0.5f, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bench b (GetParam());
        b.page (c.page);

        if (c.allBandsInUse)
        {
            // Bands at 10 %, 30 %, 50 % and 70 % of the view.
            for (int band = 1; band <= 4; ++band)
            {
                // Each band gets −2 dB so a moved band differs from its old gain.
                b.set (gainBandTime (band), b.axes().viewMs * (0.2f * (float) band - 0.1f));
                b.set (gainBandGain (band), -2.0f);
            }
        }

        b.tick();
        b.processor.parameters.copyState();
        b.processor.undoManager.clearUndoHistory();
        const auto a = b.axes();
        const auto p = a.at (c.fu, c.fv);
        const auto before = vurutest::allParameterValues (b.processor);
        // Slot 0 of the pitch graph is the one a graph double-click would fill.
        const auto graphTime = GraphMaths::slotTimeIndex (EL::pitchPage, 0);

        b.doubleClick (p, c.mods);

        if (c.expectedBand == 0)
        {
            // The page stays put, and band 1's gain is expected to still read 0.
            EXPECT_EQ (b.editor->getCurrentPage(), c.page);
            const auto changed = vurutest::changedParameters (b.processor, before, vurutest::allParameterValues (b.processor));

            // Only the graph's own double-click may have added a point.
            EXPECT_TRUE (changed.isEmpty() || changed.contains (ParameterIds::source (0, graphTime)));
            EXPECT_EQ (b.get (gainBandGain (1)), 0.0f);
            continue;
        }

        const int timeIndex = gainBandTime (c.expectedBand);
        // A gain within 0.5 dB of 0 becomes +3 dB: fv 0.5 gives 3 dB, fv 0.8 gives 10.8 dB and fv
        // 0.2 gives −10.8 dB.
        const float gainDb = std::abs (36.0f * a.v (p) - 18.0f) < 0.5f ? 3.0f : 36.0f * a.v (p) - 18.0f;
        // The band's time is capped at 2000 ms, and its gain is the id after its time.
        b.expectChanges (before, { { timeIndex, std::min (a.timeMs (p), 2000.0f) }, { timeIndex + 1, gainDb } });
        EXPECT_EQ (b.lastStep(), "Edit gain band");
        // A placed band switches the editor to the gain page and selects that band in the box.
        EXPECT_EQ (b.editor->getCurrentPage(), (int) EL::gainPage);
        EXPECT_EQ (b.panels().editBar.gainBandBox.getSelectedId(), c.expectedBand);
        EXPECT_TRUE (b.panels().pages.pageButtons[EL::gainPage].getToggleState());
    }
}

// Each size gets a readable instance name such as 920x722.
INSTANTIATE_TEST_SUITE_P (Sizes, GraphDrag, testing::Values (juce::Point<int> (920, 722), juce::Point<int> (1313, 911)),
                          [] (const auto& info) { return std::to_string (info.param.x) + "x" + std::to_string (info.param.y); });
