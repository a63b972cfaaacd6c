// Every button, box, toggle and drop of the editor as a table: which of the 444
// parameters it changes and to what, the undo step it files the change under, and
// the undo that takes all of it back (WAV samples and preset records included).

#include "editor/EditorTestSupport.h"
#include "editor/RecordingDesktop.h"
#include "plugin/SetupFile.h"
#include "presets/FactoryPresets.h"
#include "support/TemporaryFolder.h"

#include <map>
#include <optional>
#include <set>

using namespace ombrel::editor;
using namespace ombrel::editor::panels;
using namespace ombrel::editor::window;

using namespace ombrel;

namespace
{
using Values = std::map<juce::String, float>;

/** Values that a parameter cannot hold both: a stored value may sit a grid rounding off its table value. */
bool differs (float a, float b)
{
    // The tolerance is 1e-4 times the larger of 1 and |b|. Against 18000, a difference of up to
    // 1.8 passes; against 0.5, only 1e-4 does.
    return std::abs (a - b) > 1.0e-4f * std::max (1.0f, std::abs (b));
}

/** The editor bench (only the ticks a case makes), and the desktop stand-in. */
struct Bench : vurutest::EditorBench
{
    vurutest::RecordingDesktop desktop;

    Bench() { open (Ticks::byTest); }
    ~Bench() { close(); } // while the desktop stand-in is still in place

    /** Every parameter's raw value just before the action. */
    std::map<juce::String, float> rawBefore;

    EditorPanels& c() { return panels(); }
    KickModel& model() { return processor.model; }

    // Sets one parameter's raw value directly, outside any editor control; the preparations use it
    // to put the state where a case needs it.
    void set (const juce::String& id, float value) { vurutest::setParameter (processor, id, value); }

    /** The values a source takes from a factory preset, where they differ from now. */
    Values presetChanges (int source, int preset)
    {
        Values expected;
        const auto values = presetSettings (preset);

        // Compares each parameter of the source with the preset's table row and keeps only those
        // that differ. The runner expects exactly the set that changes, and a value already equal
        // to the table is no change.
        for (int i = 0; i < numSourceParameters; ++i)
        {
            const auto id = ParameterIds::source (source, i);

            if (differs (model().getParameterValue (id), values[(size_t) i]))
                expected[id] = values[(size_t) i];
        }

        return expected;
    }

    /** The WAV defaults of a source holding a sample, where they differ from now. */
    Values wavChanges (int source, float wavDurationMs)
    {
        Values expected;

        for (int i = 0; i < numSourceParameters; ++i)
        {
            // Each parameter starts at its table default. The chain below then puts in the values
            // a source holding a WAV takes instead, with wavDuration set to the length the caller
            // gives.
            float v = sourceParameterInfo (i).defaultValue;

            if (i == sp::clickLevel || i == sp::gritLevel || i == sp::drive)
                v = 0.0f;
            else if (i == sp::lowPass)
                v = 18000.0f;
            else if (i == sp::clipCeiling)
                v = 2.0f;
            else if (i == sp::tailFade)
                v = 1.0f;
            else if (i == sp::wavDuration)
                v = wavDurationMs;

            const auto id = ParameterIds::source (source, i);

            // Callers pass 250 ms for 12000 frames and 100 ms for 4800, i.e. 48 frames per
            // millisecond.
            if (differs (model().getParameterValue (id), v))
                expected[id] = v;
        }

        return expected;
    }
};

// Everything an undo must put back: the raw values of all parameters, the sample each source
// holds, and the state root's own properties.
struct Snapshot
{
    std::vector<float> values;
    std::array<WaveSamplePtr, numSources> samples;
    juce::ValueTree root; // the state root's own properties (preset records, favourites)

    static Snapshot take (Processor& p)
    {
        Snapshot s;
        s.values = vurutest::allParameterValues (p);

        for (int i = 0; i < numSources; ++i)
            s.samples[(size_t) i] = p.loadSourceSample (i);

        s.root = juce::ValueTree ("root");
        // Only properties are copied, not child trees, and with no undo manager, so taking a
        // snapshot files no undo step.
        s.root.copyPropertiesFrom (p.parameters.state, nullptr);
        return s;
    }
};

// One row of the table. prepare shapes the state and stays outside the counted steps, and act is
// the user's action. expected maps parameter ids to the values they should hold afterwards,
// transaction names the step, and check adds asserts for the case.
struct ActionCase
{
    const char* name;
    std::function<void (Bench&)> prepare;
    std::function<void (Bench&)> act;
    /** The changes expected, worked out after the action from b.rawBefore where
        the action draws at random, otherwise before it (real units).
    */
    std::function<Values (Bench&)> expected;
    /** The name of the step the action leaves on top; nothing = no new step at all. */
    std::optional<juce::String> transaction;
    // The number of steps the action adds, which is also the number of undos the runner makes at
    // the end; 0 together with no transaction means nothing to undo.
    int undoSteps = 1;
    /** Anything else to check after the action (samples, preset records, controls). */
    std::function<void (Bench&)> check = nullptr;
    // Set when expected must read what the action drew, as Random does; expected then runs after
    // act instead of before it.
    bool expectedAfterAction = false;
};

juce::String id (int source, int index)
{
    return ParameterIds::source (source, index);
}

// Writes a test WAV into one shared temporary folder, which the test deletes after the last case.
juce::File testWav (const juce::String& name, int frames)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vuru-actions-test").getChildFile (name);
    file.getParentDirectory().createDirectory();
    vurutest::writeTestWav (file, frames);
    return file;
}

void choosePage (Bench& b, int page)
{
    vurutest::click (b.c().pages.pageButtons[(size_t) page]);
    // A failed ASSERT returns from this helper only; the failure is still recorded against the
    // test.
    ASSERT_EQ (b.editor->getCurrentPage(), page);
}

void chooseEditSource (Bench& b, int source)
{
    // ComboBox ids start at 1 because 0 means nothing selected, so source s is item s + 1.
    b.c().editBar.editSourceBox.setSelectedId (source + 1, juce::sendNotificationSync);
    vurutest::pumpMessages();
    ASSERT_EQ (b.editor->getEditSource(), source);
}

void dropOn (Bench& b, const juce::File& file, juce::Point<int> point)
{
    // The editor must first accept the drag, as it would for a real drop; filesDropped then
    // receives a point in editor coordinates.
    const juce::StringArray files (file.getFullPathName());
    ASSERT_TRUE (b.editor->isInterestedInFileDrag (files));
    b.editor->filesDropped (files, point.x, point.y);
    vurutest::pumpMessages();
}

// Runs one row on a fresh Bench: prepare, record the baseline, act, then check the changed ids and
// values, the undo steps and the case's own check. It then ticks twice and finally undoes back to
// the baseline.
void runCase (const ActionCase& c)
{
    SCOPED_TRACE (c.name);
    Bench b;

    if (c.prepare)
        c.prepare (b);

    // Whatever the preparation did stays in its own steps.
    b.model().flushParameters();
    b.processor.undoManager.beginNewTransaction();
    vurutest::pumpMessages();

    // The baseline in real units, read through the model; the expected functions read it as
    // b.rawBefore.
    for (auto* param : b.processor.getParameters())
    {
        const auto paramId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param)->paramID;
        b.rawBefore[paramId] = b.model().getParameterValue (paramId);
    }

    // expected is usually built from the state the action starts in. Random builds it afterwards,
    // once the drawn presets can be read back.
    auto expected = c.expected && ! c.expectedAfterAction ? c.expected (b) : Values{};
    const auto before = Snapshot::take (b.processor);
    // Steps already on the stack, so that only the action's own steps are counted.
    const int stepsBefore = b.processor.undoManager.getUndoDescriptions().size();

    c.act (b);
    vurutest::pumpMessages();
    // Flushing after the action files its parameter changes before they are compared.
    b.model().flushParameters();

    if (c.expectedAfterAction)
        expected = c.expected (b);

    juce::StringArray expectedIds;
    for (const auto& [key, value] : expected)
        expectedIds.add (key);

    // Changed ids are set against expected ids. Both are sorted so order does not matter, and
    // joined so a mismatch prints both lists. A parameter that changed without being expected
    // fails here.
    auto changed = vurutest::changedParameters (b.processor, before.values, vurutest::allParameterValues (b.processor));
    changed.sort (false);
    expectedIds.sort (false);
    EXPECT_EQ (changed.joinIntoString (" "), expectedIds.joinIntoString (" "));

    // Each value must be within 1e-3 of max(1, |value|): ±0.001 for 0.65, ±18 for 18000.
    for (const auto& [key, value] : expected)
        EXPECT_NEAR (b.model().getParameterValue (key), value, 1.0e-3f * std::max (1.0f, std::abs (value))) << key;

    const auto& undo = b.processor.undoManager;

    // A named transaction requires undoSteps new steps with that name on top. An empty name, as
    // for Mute layer or the sweep time, still requires the steps, only with an empty description.
    if (c.transaction.has_value())
    {
        EXPECT_EQ (undo.getUndoDescriptions().size(), stepsBefore + c.undoSteps);
        EXPECT_EQ (undo.getUndoDescription(), *c.transaction);
    }
    else
    {
        EXPECT_EQ (undo.getUndoDescriptions().size(), stepsBefore) << "no step was added";
    }

    if (c.check)
        c.check (b);

    // Ticks show the new state and change nothing.
    const auto acted = Snapshot::take (b.processor);
    // Two ticks let the editor refresh from the new state; a control that wrote its shown value
    // back would appear as a changed parameter here.
    b.tick();
    b.tick();
    EXPECT_EQ (vurutest::allParameterValues (b.processor), acted.values) << "a tick after the action changed a parameter";

    // Only the action's steps are undone and the preparation's stay, so the result must equal the
    // baseline taken after preparation.
    for (int i = 0; i < c.undoSteps; ++i)
        b.processor.undoManager.undo();

    const auto undone = Snapshot::take (b.processor);
    // Values, each source's sample and the root's properties are each compared with the baseline,
    // so an undo step that left any of them out fails one of these three checks.
    EXPECT_EQ (vurutest::changedParameters (b.processor, before.values, undone.values), juce::StringArray())
        << "undo restores all";
    EXPECT_EQ (undone.samples, before.samples) << "undo restores the samples";
    EXPECT_TRUE (undone.root.isEquivalentTo (before.root)) << "undo restores the preset records";
}

std::vector<ActionCase> actionCases()
{
    std::vector<ActionCase> cases;

    // Item ids are the preset index + 1, as the Random check below also relies on, so item 8 is
    // preset 7.
    cases.push_back ({ "source box B picks Glass Edge", nullptr, [] (Bench& b) { b.c().sources.sourceBoxes[1].choose (8); },
                       [] (Bench& b) { return b.presetChanges (1, 7); }, "Load source", 1,
                       [] (Bench& b)
                       {
                           EXPECT_EQ (b.model().presetOfSource (1), 7);
                           EXPECT_FLOAT_EQ (b.model().getParameterValue (id (1, sp::startPitch)), 1180.0f);
                           // The box text is the source letter, two spaces, then the preset name.
                           EXPECT_EQ (b.c().sources.sourceBoxes[1].getText(), "B  Glass Edge");
                       } });

    // Choosing item 3 loads preset 2 over the WAV, so C holds no sample afterwards.
    cases.push_back ({ "source box C holding a WAV picks its own preset again",
                       [] (Bench& b)
                       {
                           // The WAV plus a changed drive give C a state no preset matches. The
                           // tick lets the box show it with id 0, since the WAV name is not an
                           // item.
                           b.model().loadWav (2, vurutest::makeWave (0.2f, 9600));
                           b.set (id (2, sp::drive), 0.7f);
                           b.tick();
                           ASSERT_EQ (b.c().sources.sourceBoxes[2].getSelectedId(), 0) << "a WAV name is no item";
                       },
                       [] (Bench& b) { b.c().sources.sourceBoxes[2].choose (3); },
                       [] (Bench& b) { return b.presetChanges (2, 2); }, "Load source", 1,
                       [] (Bench& b) { EXPECT_EQ (b.processor.loadSourceSample (2), nullptr); } });

    // Each of the four sources loads in its own "Load source" step, so the case expects four steps
    // and undoes four.
    cases.push_back ({ "Random loads four presets and draws Morph", nullptr,
                       [] (Bench& b) { vurutest::click (b.c().auditions.randomButton); },
                       [] (Bench& b)
                       {
                           // The presets drawn are read back; their values are the table's.
                           Values expected;

                           for (int s = 0; s < numSources; ++s)
                           {
                               // The presets actually drawn are read back from the model, and
                               // rawBefore supplies the values before, since expected runs after
                               // the action here.
                               const auto values = presetSettings (b.model().presetOfSource (s));

                               for (int i = 0; i < numSourceParameters; ++i)
                                   if (differs (b.rawBefore[id (s, i)], values[(size_t) i]))
                                       expected[id (s, i)] = values[(size_t) i];
                           }

                           const auto morph = ParameterIds::global (gp::morph);
                           // Morph is expected only when the draw changed it; drawing the same
                           // value is no change.
                           if (b.model().getParameterValue (morph) != b.rawBefore[morph])
                               expected[morph] = b.model().getParameterValue (morph);

                           return expected;
                       },
                       "Load source", 4,
                       [] (Bench& b)
                       {
                           for (int s = 0; s < numSources; ++s)
                               EXPECT_EQ (b.c().sources.sourceBoxes[(size_t) s].getSelectedId(), b.model().presetOfSource (s) + 1)
                                   << "shown at once";

                           const auto steps = b.processor.undoManager.getUndoDescriptions();
                           for (int k = 0; k < 4; ++k)
                               EXPECT_EQ (steps[k], "Load source");
                       },
                       true });

    cases.push_back ({ "Random draws evenly enough to reach many presets and Morph values", nullptr,
                       [] (Bench& b)
                       {
                           std::set<int> presets;
                           std::set<int> morphTenths;

                           for (int round = 0; round < 10; ++round)
                           {
                               vurutest::click (b.c().auditions.randomButton);
                               for (int s = 0; s < numSources; ++s)
                                   presets.insert (b.model().presetOfSource (s));
                               morphTenths.insert (
                                   (int) (b.model().getParameterValue (ParameterIds::global (gp::morph)) * 10.0f));
                           }

                           EXPECT_GE (presets.size(), 10u);
                           EXPECT_GE (morphTenths.size(), 3u);

                           for (int round = 0; round < 10 * 4; ++round)
                               b.processor.undoManager.undo();
                       },
                       nullptr, std::nullopt, 0 });

    cases.push_back ({ "Preset click on B loaded from Glass Edge",
                       [] (Bench& b)
                       {
                           // Loads preset 7 into B and opens the click page with B edited, then
                           // moves the click settings and the fundamental off.
                           b.model().loadSource (1, 7);
                           choosePage (b, clickPage);
                           chooseEditSource (b, 1);
                           b.set (id (1, sp::clickLevel), 0.9f);
                           b.set (id (1, sp::clickColour), 0.1f);
                           b.set (id (1, sp::clickTextureX), 0.8f);
                           b.set (id (1, sp::clickTame), 0.9f);
                           b.set (id (1, sp::fundamental), 70.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.presetClickButton); },
                       [] (Bench&)
                       {
                           // Only the four click parameters come back: level to 0.65 and the
                           // others to their table defaults. The fundamental stays at 70, and the
                           // runner fails if it moves.
                           return Values{ { id (1, sp::clickLevel), 0.65f },
                                          { id (1, sp::clickColour), sourceParameterInfo (sp::clickColour).defaultValue },
                                          { id (1, sp::clickTextureX), sourceParameterInfo (sp::clickTextureX).defaultValue },
                                          { id (1, sp::clickTame), sourceParameterInfo (sp::clickTame).defaultValue } };
                       },
                       "Restore preset click" });

    cases.push_back ({ "Reset source B, loaded from Warehouse",
                       [] (Bench& b)
                       {
                           // B is loaded from preset 5, then two of its values are changed.
                           b.model().loadSource (1, 5);
                           chooseEditSource (b, 1);
                           b.set (id (1, sp::fundamental), 80.0f);
                           b.set (id (1, sp::lowPass), 900.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.resetSourceButton); },
                       [] (Bench&) {
                           // Reset returns B to preset 5: fundamental 49 and low pass from the
                           // table row, with presetOfSource still 5.
                           return Values{ { id (1, sp::fundamental), 49.0f },
                                          { id (1, sp::lowPass), presetSettings (5)[(size_t) sp::lowPass] } };
                       },
                       "Reset source B", 1, [] (Bench& b) { EXPECT_EQ (b.model().presetOfSource (1), 5); } });

    cases.push_back ({ "Reset source A holding a WAV",
                       [] (Bench& b)
                       {
                           b.model().loadWav (0, vurutest::makeWave (0.2f, 12000));
                           b.set (id (0, sp::lowPass), 500.0f);
                           b.set (id (0, sp::drive), 0.6f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.resetSourceButton); },
                       [] (Bench&) {
                           // With a WAV held, reset goes back to the WAV values that wavChanges
                           // also uses, low pass 18000 and drive 0, while the sample itself stays.
                           return Values{ { id (0, sp::lowPass), 18000.0f }, { id (0, sp::drive), 0.0f } };
                       },
                       "Reset source A", 1,
                       [] (Bench& b) { EXPECT_NE (b.processor.loadSourceSample (0), nullptr) << "the WAV stays"; } });

    cases.push_back ({ "Reset curve on Pitch with the point graph removes the points",
                       [] (Bench& b)
                       {
                           choosePage (b, pitchPage);
                           // Two pitch point times and one body point time are set. Reset on the
                           // Pitch page must clear only the pitch pair, to -1, and leave the body
                           // point at 30.
                           b.set (id (0, sp::pitchPointTime1), 10.0f);
                           b.set (id (0, sp::pitchPointTime1 + 3), 40.0f);
                           b.set (id (0, sp::bodyPointTime1), 30.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.resetCurveButton); },
                       [] (Bench&) {
                           return Values{ { id (0, sp::pitchPointTime1), -1.0f }, { id (0, sp::pitchPointTime1 + 3), -1.0f } };
                       },
                       "Reset envelope" });

    cases.push_back ({ "Reset curve on Body with Envelope on resets the body envelope",
                       [] (Bench& b)
                       {
                           choosePage (b, bodyPage);
                           // The toggle is clicked during preparation so that the reset sees
                           // Envelope on. Indices 45 and 52 are moved off their defaults, 52 to
                           // its maximum, and the body point time must not move.
                           vurutest::click (b.c().pages.envelopeToggle);
                           ASSERT_TRUE (b.c().pages.envelopeToggle.getToggleState());
                           b.set (id (0, 45), 0.5f);
                           b.set (id (0, 52), sourceParameterInfo (52).maximum);
                           b.set (id (0, sp::bodyPointTime1), 30.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.resetCurveButton); },
                       [] (Bench&)
                       {
                           return Values{ { id (0, 45), sourceParameterInfo (45).defaultValue },
                                          { id (0, 52), sourceParameterInfo (52).defaultValue } };
                       },
                       "Reset envelope" });

    cases.push_back ({ "Reset curve on Drive restores the drive envelope of C",
                       [] (Bench& b)
                       {
                           choosePage (b, drivePage);
                           chooseEditSource (b, 2);
                           // Every index from 53 to 60 of source C is set to its minimum.
                           for (int i = 53; i <= 60; ++i)
                               b.set (id (2, i), sourceParameterInfo (i).minimum);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.resetCurveButton); },
                       [] (Bench&)
                       {
                           // defaults[i - 53] is the value reset gives index i. An index whose
                           // minimum already equals that value does not change, so it is left out
                           // of expected.
                           const float defaults[] = { 1, 1, 1, 1, 1, 0.06f, 0.22f, 0.55f };
                           Values expected;
                           for (int i = 53; i <= 60; ++i)
                               if (sourceParameterInfo (i).minimum != defaults[i - 53])
                                   expected[id (2, i)] = defaults[i - 53];
                           return expected;
                       },
                       "Reset envelope" });

    cases.push_back ({ "Remove band on gain band 3",
                       [] (Bench& b)
                       {
                           choosePage (b, gainPage);
                           // With band 3 picked in the box, removal must set index 67 to 0 and
                           // leave 65 and pointGain as set.
                           b.c().editBar.gainBandBox.setSelectedId (3, juce::sendNotificationSync);
                           b.set (id (0, 67), 6.0f);
                           b.set (id (0, 65), 120.0f);
                           b.set (id (0, sp::pointGain), -4.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.removeBandButton); },
                       [] (Bench&) {
                           return Values{ { id (0, 67), 0.0f } };
                       },
                       "Remove gain band" });

    cases.push_back ({ "Remove band on gain band 1",
                       [] (Bench& b)
                       {
                           choosePage (b, gainPage);
                           // The band box is left as it is, and removal takes pointGain from -4
                           // back to 0.
                           b.set (id (0, sp::pointGain), -4.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.removeBandButton); },
                       [] (Bench&) {
                           return Values{ { id (0, sp::pointGain), 0.0f } };
                       },
                       "Remove gain band" });

    cases.push_back ({ "Mute layer on Grit for D",
                       [] (Bench& b)
                       {
                           choosePage (b, gritPage);
                           chooseEditSource (b, 3);
                       },
                       [] (Bench& b) { vurutest::click (b.c().pages.muteLayerToggle); },
                       [] (Bench&) {
                           // Muting D's layer sets D's index 36 to 1, in a step with no name.
                           return Values{ { id (3, 36), 1.0f } };
                       },
                       juce::String() });

    cases.push_back ({ "layout box: four sources",
                       [] (Bench& b)
                       {
                           // fourSourceMorph is cleared and ticked so the layout box shows the
                           // pair layout before item 3 is chosen.
                           b.set (ParameterIds::fourSourceMorph, 0.0f);
                           b.tick();
                       },
                       [] (Bench& b) { b.c().sources.morphLayoutBox.choose (3); },
                       [] (Bench&) {
                           return Values{ { ParameterIds::fourSourceMorph, 1.0f } };
                       },
                       "Change morph layout" });

    cases.push_back ({ "layout box: C / D from four sources", [] (Bench& b) { b.set (ParameterIds::fourSourceMorph, 1.0f); },
                       [] (Bench& b) { b.c().sources.morphLayoutBox.choose (2); },
                       [] (Bench&) {
                           // Item 2, chosen from the four-source layout, sets morphPair to 1 and
                           // clears fourSourceMorph, both in one step.
                           return Values{ { ParameterIds::morphPair, 1.0f }, { ParameterIds::fourSourceMorph, 0.0f } };
                       },
                       "Change morph layout" });

    cases.push_back (
        { "include toggle B turns B off", nullptr, [] (Bench& b) { vurutest::click (b.c().timelineBar.includeToggles[1]); },
          [] (Bench&) {
              return Values{ { ParameterIds::morphEnable (1), 0.0f } };
          },
          "Include source B", 1, [] (Bench& b) { EXPECT_FALSE (b.c().timelineBar.includeToggles[1].getToggleState()); } });

    cases.push_back ({ "include toggle of the only included source does nothing",
                       [] (Bench& b)
                       {
                           // With A, B and D off, C is the only included source; clicking its
                           // toggle leaves it on and files nothing.
                           for (int s : { 0, 1, 3 })
                               b.set (ParameterIds::morphEnable (s), 0.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().timelineBar.includeToggles[2]); }, nullptr, std::nullopt, 0,
                       [] (Bench& b) { EXPECT_TRUE (b.c().timelineBar.includeToggles[2].getToggleState()); } });

    cases.push_back ({ "with none included, A counts as included: A does nothing",
                       [] (Bench& b)
                       {
                           // With every source off, A already counts as included, so its toggle
                           // changes nothing; the next case shows B's toggle does turn B on.
                           for (int s = 0; s < numSources; ++s)
                               b.set (ParameterIds::morphEnable (s), 0.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().timelineBar.includeToggles[0]); }, nullptr, std::nullopt, 0 });

    cases.push_back ({ "with none included, B turns B on",
                       [] (Bench& b)
                       {
                           for (int s = 0; s < numSources; ++s)
                               b.set (ParameterIds::morphEnable (s), 0.0f);
                       },
                       [] (Bench& b) { vurutest::click (b.c().timelineBar.includeToggles[1]); },
                       [] (Bench&) {
                           return Values{ { ParameterIds::morphEnable (1), 1.0f } };
                       },
                       "Include source B" });

    cases.push_back ({ "Sweep starts from the pair layout in four sources",
                       [] (Bench& b)
                       {
                           b.set (ParameterIds::fourSourceMorph, 0.0f);
                           // A fixed clock keeps the sweep independent of real time. stopSweep
                           // inside act ends the sweep before the runner compares, so only the
                           // layout switch counts.
                           b.model().setSweepClock ([] { return 1000.0; });
                       },
                       [] (Bench& b)
                       {
                           vurutest::click (b.c().sources.sweepButton);
                           EXPECT_TRUE (b.model().isSweepRunning());
                           EXPECT_EQ (b.c().sources.sweepButton.getButtonText(), "Stop sweep");
                           b.model().stopSweep();
                       },
                       [] (Bench&) {
                           return Values{ { ParameterIds::fourSourceMorph, 1.0f } };
                       },
                       "Sweep morph" });

    cases.push_back ({ "sweep time 75 s goes to the extended time",
                       [] (Bench& b)
                       {
                           // Raising the maximum to 120 s, which the slider shows after the tick,
                           // is what makes 75 s settable at all.
                           b.set (ParameterIds::morphSweepMaximumSeconds, 120.0f);
                           b.tick();
                           ASSERT_EQ (b.c().sources.sweepTimeSlider.slider.getMaximum(), 120.0);
                       },
                       [] (Bench& b) { b.c().sources.sweepTimeSlider.slider.setValue (75.0, juce::sendNotificationSync); },
                       [] (Bench&) {
                           // 75 s is above 60 s, so it goes to longMorphSweepSeconds alone and
                           // morphSweepSeconds does not move.
                           return Values{ { ParameterIds::longMorphSweepSeconds, 75.0f } };
                       },
                       juce::String() });

    cases.push_back (
        { "sweep time 30 s clears the extended time",
          [] (Bench& b)
          {
              b.set (ParameterIds::morphSweepMaximumSeconds, 120.0f);
              b.set (ParameterIds::longMorphSweepSeconds, 90.0f);
              b.tick();
          },
          [] (Bench& b) { b.c().sources.sweepTimeSlider.slider.setValue (30.0, juce::sendNotificationSync); },
          [] (Bench&) {
              // 30 s is short: the extended time drops from 90 to 0 and morphSweepSeconds takes
              // 30.
              return Values{ { ParameterIds::longMorphSweepSeconds, 0.0f }, { ParameterIds::morphSweepSeconds, 30.0f } };
          },
          juce::String() });

    cases.push_back ({ "sweep time 60 s counts as short", nullptr,
                       [] (Bench& b) { b.c().sources.sweepTimeSlider.slider.setValue (60.0, juce::sendNotificationSync); },
                       [] (Bench&) {
                           // 60 s, at the boundary, still counts as short: only morphSweepSeconds
                           // changes.
                           return Values{ { ParameterIds::morphSweepSeconds, 60.0f } };
                       },
                       juce::String() });

    // The drop point is box D's centre mapped into editor coordinates. Dropped there, the WAV goes
    // to D even though A is the edit source, and 12000 frames give 250 ms.
    cases.push_back ({ "a WAV dropped on box D loads into D while A is edited", nullptr,
                       [] (Bench& b)
                       { dropOn (b, testWav ("drop d.WAV", 12000), b.inEditor (b.c().sources.sourceBoxes[3]).getCentre()); },
                       [] (Bench& b) { return b.wavChanges (3, 250.0f); }, "Load WAV", 1,
                       [] (Bench& b)
                       {
                           ASSERT_NE (b.processor.loadSourceSample (3), nullptr);
                           EXPECT_EQ (b.processor.loadSourceSample (3)->name, "drop d.WAV");
                           EXPECT_EQ (b.processor.loadSourceSample (0), nullptr);
                           EXPECT_TRUE (b.desktop.warnings.empty());
                       } });

    // A drop outside the source boxes, here on the waveform area, goes to the edit source C; 4800
    // frames give 100 ms.
    cases.push_back ({ "a WAV dropped elsewhere loads into the edit source", [] (Bench& b) { chooseEditSource (b, 2); },
                       [] (Bench& b) { dropOn (b, testWav ("drop.wav", 4800), b.editor->getWaveformArea().getCentre()); },
                       [] (Bench& b) { return b.wavChanges (2, 100.0f); }, "Load WAV", 1,
                       [] (Bench& b) { EXPECT_NE (b.processor.loadSourceSample (2), nullptr); } });

    cases.push_back ({ "Load setup through the chooser",
                       [] (Bench& b)
                       {
                           // A second processor with output 0.3, B's drive at 0.9 and a sample in
                           // B is saved to a file. A's WAV here must be cleared when that file
                           // loads.
                           Processor other;
                           vurutest::setParameter (other, ParameterIds::global (gp::output), 0.3f);
                           vurutest::setParameter (other, id (1, sp::drive), 0.9f);
                           other.installSourceSample (1, vurutest::makeWave (0.3f, 480));
                           b.model().loadWav (0, vurutest::makeWave (0.1f, 4800));
                           const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                 .getChildFile ("vuru-actions-test")
                                                 .getChildFile ("setup.ombrelkick");
                           file.getParentDirectory().createDirectory();
                           ASSERT_TRUE (saveSetupFile (other, file));
                           // The path is kept in the editor's properties so that act can hand it
                           // to the chooser.
                           b.editor->getProperties().set ("setup", file.getFullPathName());
                       },
                       [] (Bench& b)
                       {
                           vurutest::click (b.c().sources.loadSetupButton);
                           // answer supplies the chooser's result through the recording desktop.
                           b.desktop.answer (juce::File (b.editor->getProperties()["setup"].toString()));
                       },
                       [] (Bench& b)
                       {
                           // Every value the other instance holds, where it differs from here.
                           Values expected;
                           // A fresh processor gives each parameter's starting value, and the two
                           // set in the saved instance replace theirs. Only ids whose current
                           // value differs from that are expected.
                           Processor fresh;
                           for (auto* param : b.processor.getParameters())
                           {
                               const auto paramId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param)->paramID;
                               float v = fresh.model.getParameterValue (paramId);
                               if (paramId == ParameterIds::global (gp::output))
                                   v = 0.3f;
                               else if (paramId == id (1, sp::drive))
                                   v = 0.9f;
                               if (differs (b.model().getParameterValue (paramId), v))
                                   expected[paramId] = v;
                           }
                           return expected;
                       },
                       "Load setup", 1,
                       [] (Bench& b)
                       {
                           EXPECT_EQ (b.processor.loadSourceSample (0), nullptr) << "A's WAV cleared";
                           ASSERT_NE (b.processor.loadSourceSample (1), nullptr) << "B's WAV installed";
                           EXPECT_TRUE (b.desktop.warnings.empty());
                           // After the load, no source box shows a preset, so each has id 0.
                           for (auto& box : b.c().sources.sourceBoxes)
                               EXPECT_EQ (box.getSelectedId(), 0) << "boxes cleared";
                       } });

    cases.push_back ({ "view controls change no parameter and open no step", nullptr,
                       [] (Bench& b)
                       {
                           auto& c = b.c();
                           // Audition, preview, page, envelope, tilt and browsing buttons, ending
                           // back on page 0. None of them may change a parameter or file a step.
                           for (auto* button : std::initializer_list<juce::Button*>{
                                    &c.auditions.auditionButtons[3], &c.auditions.previewButton, &c.auditions.auditionButtons[0],
                                    &c.pages.pageButtons[2], &c.pages.previewSoloButton, &c.pages.pageButtons[4],
                                    &c.pages.envelopeToggle, &c.frequencyBar.tiltToggle, &c.header.browsePresetsButton,
                                    &c.header.wavLibraryButton, &c.pages.pageButtons[0] })
                               vurutest::click (*button);

                           // Each of these boxes gets item 2.
                           for (auto* box : { &c.editBar.editSourceBox, &c.editBar.zoomBox, &c.frequencyBar.spectrumRangeBox,
                                              &c.editBar.driveLayerBox, &c.editBar.gainBandBox })
                               vurutest::choose (*box, 2);
                       },
                       nullptr, std::nullopt, 0 });

    cases.push_back ({ "Save setup and Save WAV write files and change nothing", nullptr,
                       [] (Bench& b)
                       {
                           const auto folder =
                               juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vuru-actions-test");
                           vurutest::click (b.c().sources.saveSetupButton);
                           // Both choosers are answered with "saved", and the files appear with
                           // .ombrelkick and .wav added to that name.
                           b.desktop.answer (folder.getChildFile ("saved"));
                           vurutest::click (b.c().auditions.saveWavButton);
                           b.desktop.answer (folder.getChildFile ("saved"));
                           EXPECT_TRUE (folder.getChildFile ("saved.ombrelkick").existsAsFile());
                           EXPECT_TRUE (folder.getChildFile ("saved.wav").existsAsFile());
                           EXPECT_TRUE (b.desktop.warnings.empty());
                       },
                       nullptr, std::nullopt, 0 });

    return cases;
}
} // namespace

// Each case runs on its own Bench, so no case sees another case's state; the shared temporary
// folder is removed afterwards.
TEST (EditorActions, EveryActionChangesExactlyItsParametersInItsNamedStepAndOneUndoRestoresAll)
{
    for (const auto& c : actionCases())
        runCase (c);

    juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vuru-actions-test").deleteRecursively();
}
