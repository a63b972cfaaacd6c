// The editor's 30 Hz sync of its boxes, toggles and sweep controls, the user's box
// choices arriving before the next tick, Undo/Redo and the history menu, and the
// files: choosers, setups, the WAV export and the drag-out.

#include "editor/EditorTestSupport.h"
#include "editor/RecordingDesktop.h"
#include "editor/widgets/HistoryMenu.h"
#include "plugin/SetupFile.h"
#include "presets/FactoryPresets.h"
#include "support/TemporaryFolder.h"

using namespace ombrel::editor;
using namespace ombrel::editor::widgets;

using namespace ombrel;

namespace
{
// Adds a recording desktop, which captures chooser requests, warnings and drags so the test can
// inspect and answer them, and a temporary folder for the files.
struct SyncFixture : vurutest::EditorFixture
{
    vurutest::RecordingDesktop desktop;
    vuru::test::TemporaryFolder folder;

    void set (const juce::String& id, float value) { vurutest::setParameter (processor, id, value); }

    // The number of steps that can be undone.
    int undoSteps() { return processor.undoManager.getUndoDescriptions().size(); }

    // Each item reads as its id, then " -" if disabled or " " if enabled, then "* " if ticked or "
    // " if not, then its text; the lone current item reads "1 -* Current" and an enabled, unticked
    // one reads "3  Before Load source".
    juce::String itemTexts()
    {
        juce::StringArray texts;
        for (const auto& item : editor->currentHistoryItems())
            texts.add (juce::String (item.id) + (item.enabled ? " " : " -") + (item.ticked ? "* " : " ") + item.text);
        return texts.joinIntoString ("|");
    }

    /** A mouse event on a component: pressed at `from`, now at `to`. */
    static juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
    {
        // The event is a drag only when the pointer has moved away from the press.
        return vurutest::mouseEvent (c, to, juce::ModifierKeys::leftButtonModifier, 1, from != to, from);
    }
};
} // namespace

//==============================================================================
TEST_F (SyncFixture, ABoxChoiceReachesItsHandlerBeforeTheNextTickCanResetIt)
{
    auto& c = panels();
    tick();
    // Box ids are the preset index plus one: B's default preset 1 shows as id 2.
    ASSERT_EQ (c.sources.sourceBoxes[1].getSelectedId(), 2);

    // The popup's result, then a tick of the sync timer before the loop runs.
    c.sources.sourceBoxes[1].choose (12);
    tick();
    vurutest::pumpMessages();

    EXPECT_EQ (processor.model.presetOfSource (1), 11) << "the chosen preset is loaded";
    // A start pitch of 245 confirms that the chosen preset's values were loaded.
    EXPECT_FLOAT_EQ (processor.model.getParameterValue (ParameterIds::source (1, sp::startPitch)), 245.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load source");
    EXPECT_EQ (c.sources.sourceBoxes[1].getSelectedId(), 12);

    // The layout box the same way: the choice is not lost and stays.
    set (ParameterIds::fourSourceMorph, 0.0f);
    tick();
    ASSERT_EQ (c.sources.morphLayoutBox.getSelectedId(), 1);
    // With four-source morph off the layout box shows id 1; choosing id 3 must switch four-source
    // on, read here as a value of at least 0.5.
    c.sources.morphLayoutBox.choose (3);
    tick();
    EXPECT_GE (processor.model.getParameterValue (ParameterIds::fourSourceMorph), 0.5f);
    EXPECT_EQ (c.sources.morphLayoutBox.getSelectedId(), 3);

    // The arrow keys step through the items and load at once too.
    EXPECT_TRUE (c.sources.sourceBoxes[3].keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    tick();
    EXPECT_EQ (processor.model.presetOfSource (3), 4);
    EXPECT_TRUE (c.sources.sourceBoxes[3].keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    tick();
    EXPECT_EQ (processor.model.presetOfSource (3), 3);
}

TEST_F (SyncFixture, ChoosingTheShownItemAgainOrDismissingThePopupLoadsNothing)
{
    auto& c = panels();
    tick();
    set (ParameterIds::source (0, sp::drive), 0.9f);
    const auto before = vurutest::allParameterValues (processor);

    // Id 1 is the preset already shown and id 0 is a dismissed popup; neither may load, so the
    // drive edit survives and no "Load source" step is added.
    c.sources.sourceBoxes[0].choose (1); // A already shows preset 0
    c.sources.sourceBoxes[0].choose (0); // dismissed
    tick();

    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_NE (processor.undoManager.getUndoDescription(), "Load source");
}

TEST_F (SyncFixture, TicksFollowHostChangesUndoAndWavLoadsWithoutTriggeringAnyAction)
{
    auto& c = panels();
    tick();

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        std::function<void()> expectShown;
    };

    const Change changes[] = {
        { "host: four-source layout", [&] { set (ParameterIds::fourSourceMorph, 1.0f); },
          [&] { EXPECT_EQ (c.sources.morphLayoutBox.getSelectedId(), 3); } },
        { "host: pair C/D",
          [&]
          {
              set (ParameterIds::fourSourceMorph, 0.0f);
              set (ParameterIds::morphPair, 1.0f);
          },
          [&] { EXPECT_EQ (c.sources.morphLayoutBox.getSelectedId(), 2); } },
        { "host: all include switches off",
          [&]
          {
              // With every include switch written off, only A's toggle reads on.
              for (int s = 0; s < numSources; ++s)
                  set (ParameterIds::morphEnable (s), 0.0f);
          },
          [&]
          {
              for (int s = 0; s < numSources; ++s)
                  EXPECT_EQ (c.timelineBar.includeToggles[(size_t) s].getToggleState(), s == 0) << s;
          } },
        { "host: sweep maximum and extended time",
          [&]
          {
              // A 200 s maximum gives a 0.5–200 range in 0.1 steps. The value at half the slider's
              // length is sqrt(200 × 0.5) = 10 s, the geometric mean of the ends.
              set (ParameterIds::morphSweepMaximumSeconds, 200.0f);
              set (ParameterIds::longMorphSweepSeconds, 150.0f);
          },
          [&]
          {
              auto& slider = c.sources.sweepTimeSlider.slider;
              EXPECT_EQ (slider.getMinimum(), 0.5);
              EXPECT_EQ (slider.getMaximum(), 200.0);
              EXPECT_EQ (slider.getInterval(), 0.1);
              EXPECT_NEAR (slider.getValue(), 150.0, 1.0e-6);
              EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), std::sqrt (200.0 * 0.5), 1.0e-3);
          } },
        { "host: maximum below the extended time caps it", [&] { set (ParameterIds::morphSweepMaximumSeconds, 20.0f); },
          [&]
          {
              EXPECT_EQ (c.sources.sweepTimeSlider.slider.getMaximum(), 20.0);
              // Lowering the maximum to 20 caps the shown value at 20 while the stored extended
              // time stays 150.
              EXPECT_NEAR (c.sources.sweepTimeSlider.slider.getValue(), 20.0, 1.0e-6) << "150 s extended, capped by 20 s";
          } },
        { "model: a preset load elsewhere", [&] { processor.model.loadSource (2, 9); },
          [&] { EXPECT_EQ (c.sources.sourceBoxes[2].getText(), "C  Copper Drum"); } },
        { "model: a WAV load into D", [&] { processor.model.loadWav (3, vurutest::makeWave (0.1f, 480)); },
          [&]
          {
              EXPECT_EQ (c.sources.sourceBoxes[3].getText(), "D  test.wav");
              // A WAV source shows its file name and selects no preset id.
              EXPECT_EQ (c.sources.sourceBoxes[3].getSelectedId(), 0);
          } },
        { "undo of the WAV load", [&] { processor.undoManager.undo(); },
          [&] { EXPECT_EQ (c.sources.sourceBoxes[3].getSelectedId(), 4); } },
        { "undo of the preset load", [&] { processor.undoManager.undo(); },
          [&] { EXPECT_EQ (c.sources.sourceBoxes[2].getText(), "C  Low Tide"); } },
        { "host restore of another state",
          [&]
          {
              Processor other;
              other.model.loadSource (0, 13);
              other.model.setMorphLayout (3);
              other.installSourceSample (1, vurutest::makeWave (0.2f, 960));
              juce::MemoryBlock chunk;
              other.getStateInformation (chunk);
              processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
          },
          [&]
          {
              EXPECT_EQ (c.sources.sourceBoxes[0].getText(), "A  Dune");
              EXPECT_EQ (c.sources.sourceBoxes[1].getText(), "B  test.wav");
              EXPECT_EQ (c.sources.morphLayoutBox.getSelectedId(), 3);
          } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.apply();
        // copyState makes the tree take in pending parameter values, so any step they cause is
        // filed before the snapshot.
        processor.parameters.copyState();
        const auto values = vurutest::allParameterValues (processor);
        const auto steps = processor.undoManager.getUndoDescriptions();
        // The open transaction's action count is compared too, so a sync that added actions to the
        // open step is caught.
        const int inOpenStep = processor.undoManager.getNumActionsInCurrentTransaction();

        tick(); // one tick shows it
        change.expectShown();
        // A second tick, once the change is shown; neither tick may change any value or the
        // history.
        tick();

        processor.parameters.copyState();
        EXPECT_EQ (vurutest::allParameterValues (processor), values) << "a synced control acted";
        EXPECT_EQ (processor.undoManager.getUndoDescriptions(), steps);
        EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), inOpenStep);
    }
}

//==============================================================================
TEST_F (SyncFixture, UndoAndRedoButtonsStopTheSweepAndStepThroughTheHistory)
{
    auto& c = panels();
    // The click-level edit and the restore form one step, undone by the first click; the load is
    // undone by the second.
    processor.model.loadSource (0, 5);
    set (ParameterIds::source (0, sp::clickLevel), 0.9f);
    processor.model.restorePresetClick (0);
    const auto afterBoth = vurutest::allParameterValues (processor);

    vurutest::click (c.editBar.undoButton);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load source");
    vurutest::click (c.editBar.undoButton);
    EXPECT_EQ (processor.model.presetOfSource (0), 0);
    EXPECT_FALSE (processor.undoManager.canUndo());
    // A third undo with nothing left does nothing, and two redos return to the state after both
    // edits.
    vurutest::click (c.editBar.undoButton); // nothing left: nothing happens
    vurutest::click (c.editBar.redoButton);
    vurutest::click (c.editBar.redoButton);
    EXPECT_EQ (vurutest::allParameterValues (processor), afterBoth);

    // A clock fixed at 0 keeps the sweep from advancing on its own.
    processor.model.setSweepClock ([] { return 0.0; });
    processor.model.setMorphLayout (1);
    vurutest::click (c.sources.sweepButton);
    ASSERT_TRUE (processor.model.isSweepRunning());
    vurutest::click (c.editBar.undoButton);
    EXPECT_FALSE (processor.model.isSweepRunning()) << "Undo stops the sweep";
    // The undone step was the sweep's own, so the layout change is next to undo and four-source
    // morph stays 0.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Change morph layout") << "and undoes the sweep's step";
    EXPECT_EQ (processor.model.getParameterValue (ParameterIds::fourSourceMorph), 0.0f);

    vurutest::click (c.sources.sweepButton);
    ASSERT_TRUE (processor.model.isSweepRunning());
    vurutest::click (c.editBar.redoButton);
    EXPECT_FALSE (processor.model.isSweepRunning()) << "Redo stops the sweep";
    processor.model.stopSweep();
}

TEST_F (SyncFixture, DraggingMorphOrLowMorphStopsTheSweepAndKeepsItsStepsInSweepMorph)
{
    auto& c = panels();
    double now = 0.0;
    // The clock is driven by now; sweepStep at 1500 moves Morph without flushing it.
    processor.model.setSweepClock ([&now] { return now; });

    for (int k : { (int) gp::morph, (int) gp::lowMorph })
    {
        SCOPED_TRACE (k);
        now = 0.0;
        vurutest::click (c.sources.sweepButton);
        ASSERT_TRUE (processor.model.isSweepRunning());
        now = 1500.0;
        processor.model.sweepStep(); // Morph moves, not yet flushed

        auto& slider = c.sources.globalSliders[(size_t) k].slider;
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        // The press alone stops the sweep and files its pending Morph as a "Sweep morph" step
        // before the drag's edits begin.
        slider.mouseDown (dragEvent (slider, centre, centre));
        EXPECT_FALSE (processor.model.isSweepRunning());
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Sweep morph") << "the sweep's Morph went into its own step";
        slider.mouseDrag (dragEvent (slider, centre, centre.translated (25.0f, 0.0f)));
        slider.mouseUp (dragEvent (slider, centre, centre.translated (25.0f, 0.0f)));
        // Flushing files the drag as its own unnamed step.
        processor.parameters.copyState();
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "") << "the drag is its own step";

        // Undoing the drag leaves the sweep's step next to undo.
        processor.undoManager.undo();
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Sweep morph");
    }
}

TEST_F (SyncFixture, SweepButtonOnGritGoesToPitchAndMixFirst)
{
    auto& c = panels();
    vurutest::click (c.auditions.auditionButtons[2]);
    vurutest::click (c.pages.pageButtons[gritPage]);
    ASSERT_EQ (editor->getPreviewSelection(), 2);

    processor.model.setSweepClock ([] { return 0.0; });
    // Starting the sweep from the Grit page with audition 2 selected moves to the Pitch page and
    // audition 0 and asks for a refresh.
    vurutest::click (c.sources.sweepButton);

    EXPECT_EQ (editor->getCurrentPage(), (int) pitchPage);
    EXPECT_EQ (editor->getPreviewSelection(), 0);
    EXPECT_TRUE (editor->getNeedsRefresh());
    EXPECT_EQ (c.sources.sweepButton.getButtonText(), "Stop sweep");

    vurutest::click (c.sources.sweepButton);
    EXPECT_FALSE (processor.model.isSweepRunning());
    EXPECT_EQ (c.sources.sweepButton.getButtonText(), "Sweep");
}

//==============================================================================
TEST (HistoryMenuItems, BeforeItemsOldestFirstThenCurrentThenAfterItems)
{
    using Item = HistoryMenu::Item;
    // An empty history gives a single disabled, ticked "Current" with id 1.
    EXPECT_EQ (HistoryMenu::items ({}, {}), (std::vector<Item>{ { 1, "Current", false, true } }));

    const std::vector<Item> expected{
        { 2, "Before parameter edit", true, false }, { 1, "Before Load source", true, false },   { 3, "Current", false, true },
        { 4, "After Reset envelope", true, false },  { 5, "After parameter edit", true, false },
    };
    // The first entry of each array lies next to Current. Before items are shown oldest first but
    // numbered from the nearest, id 1. Current takes the next id, and After items continue from
    // there. An empty description reads "parameter edit".
    EXPECT_EQ (HistoryMenu::items (juce::StringArray{ "Load source", "" }, juce::StringArray{ "Reset envelope", "" }), expected);
}

TEST_F (SyncFixture, TheHistoryMenuListsAndJumpsThroughTheSteps)
{
    EXPECT_EQ (itemTexts(), "1 -* Current") << "an empty history";

    processor.model.loadSource (1, 3);
    // The output change joins the open "Load source" step; the flush and beginNewTransaction then
    // start an unnamed step.
    set (ParameterIds::global (gp::output), 0.5f); // joins "Load source"
    processor.model.flushParameters();
    processor.undoManager.beginNewTransaction();
    set (ParameterIds::global (gp::output), 0.7f); // an unnamed step
    processor.model.restorePresetClick (0);
    // This edit joins the restore's step, making three steps in all.
    processor.model.setParameterValue (ParameterIds::source (0, sp::clickLevel), 0.9f);

    EXPECT_EQ (itemTexts(), "3  Before Load source|2  Before parameter edit|1  Before Restore preset click|4 -* Current");

    const auto current = vurutest::allParameterValues (processor);
    vurutest::click (panels().editBar.undoButton);
    vurutest::click (panels().editBar.undoButton);
    // After two undos, one Before remains, Current is id 2, and the two undone steps are Afters 3
    // and 4.
    EXPECT_EQ (itemTexts(), "1  Before Load source|2 -* Current|3  After parameter edit|4  After Restore preset click");

    // The second argument is the number of undo steps the menu was built with; with 1 step, id 4
    // lies two past Current, so it means two redos.
    editor->historyItemChosen (4, 1); // the second "After" redoes both
    EXPECT_EQ (vurutest::allParameterValues (processor), current);

    // With three undo steps, id 3 is the oldest Before, so all three steps are undone.
    editor->historyItemChosen (3, 3); // the top "Before" undoes every step
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.model.presetOfSource (1), 1);
    EXPECT_EQ (itemTexts(), "1 -* Current|2  After Load source|3  After parameter edit|4  After Restore preset click");

    editor->historyItemChosen (0, 0); // dismissed
    editor->historyItemChosen (1, 0); // "Current"
    EXPECT_FALSE (processor.undoManager.canUndo());

    // With no undo steps, id 3 is the second After, so two redos.
    editor->historyItemChosen (3, 0);  // two steps forward
    // A new edit after the jump drops the redo steps.
    processor.model.loadSource (2, 4); // a new edit drops the "After" items
    EXPECT_EQ (itemTexts(), "3  Before Load source|2  Before parameter edit|1  Before Load source|4 -* Current");

    // A jump beyond the history stops where it runs out.
    EXPECT_EQ (HistoryMenu::jump (processor.undoManager, 3, 3), -3);
    EXPECT_EQ (HistoryMenu::jump (processor.undoManager, 9, 0), 3);
}

TEST_F (SyncFixture, AHistoryJumpLeavesARunningSweepRunning)
{
    set (ParameterIds::fourSourceMorph, 0.0f);
    processor.model.setMorphLayout (3);
    processor.model.loadSource (1, 3);
    processor.model.loadSource (2, 5);
    double now = 0.0;
    processor.model.setSweepClock ([&now] { return now; });
    vurutest::click (panels().sources.sweepButton);
    ASSERT_TRUE (processor.model.isSweepRunning());

    const auto items = editor->currentHistoryItems();
    // The five items are four Befores (the pair-layout write, the layout change and two loads)
    // plus Current.
    ASSERT_EQ (items.size(), 5u) << "starting in four sources changes nothing yet: no sweep step";
    EXPECT_EQ (items[1].text, "Before Change morph layout");
    EXPECT_EQ (items[3].text, "Before Load source");
    // Id 1 is the nearest Before, so a single undo, of C's load, which puts C back on preset 2.
    editor->historyItemChosen (1, 4);

    EXPECT_TRUE (processor.model.isSweepRunning()) << "the jump does not stop the sweep";
    EXPECT_EQ (processor.model.presetOfSource (2), 2);
    EXPECT_TRUE (processor.undoManager.canRedo());

    // The sweep goes on writing Morph into the step that is open after the jump,
    // which ends the way back: the "After" items are gone.
    now = 1000.0;
    // The sweep writes Morph into the step left open after the jump, which clears the redo steps.
    processor.model.sweepStep();
    processor.parameters.copyState();
    EXPECT_TRUE (processor.model.isSweepRunning());
    EXPECT_FALSE (processor.undoManager.canRedo());

    // A jump to before the four-source layout: the sweep stops itself at its next step.
    const int u = processor.undoManager.getUndoDescriptions().size();
    // Id u - 1 with u steps undoes all but the oldest step, so the pair layout stays and the sweep
    // is still running until its next step stops it.
    editor->historyItemChosen (u - 1, u); // the oldest step, setting a pair layout, stays
    EXPECT_TRUE (processor.model.isSweepRunning());
    processor.model.sweepStep();
    EXPECT_FALSE (processor.model.isSweepRunning());
}

TEST_F (SyncFixture, AfterAHostRestoreNothingCanBeUndone)
{
    processor.model.loadSource (1, 3);
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    // Restoring a host state clears the undo history, so the Undo click leaves the loaded preset
    // in place.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    vurutest::click (panels().editBar.undoButton);
    EXPECT_EQ (processor.model.presetOfSource (1), 3);
    EXPECT_EQ (itemTexts(), "1 -* Current");
}

//==============================================================================
TEST_F (SyncFixture, ChoosersAskForTheRightFilesAndActOnlyOnAChoice)
{
    auto& c = panels();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    using Flags = juce::FileBrowserComponent;

    struct ChooserCase
    {
        juce::Button* button;
        const char* title;
        const char* startName;
        const char* pattern;
        int flags;
    };

    const ChooserCase cases[] = {
        { &c.sources.saveSetupButton, "Save setup", "Ombrel Vuru.ombrelkick", "*.ombrelkick",
          Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting },
        { &c.sources.loadSetupButton, "Load setup", "Ombrel Vuru.ombrelkick", "*.ombrelkick",
          Flags::openMode | Flags::canSelectFiles },
        { &c.auditions.saveWavButton, "Save kick as WAV", "Ombrel Vuru.wav", "*.wav",
          Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting },
    };

    for (const auto& chooser : cases)
    {
        SCOPED_TRACE (chooser.title);
        desktop.requests.clear();
        vurutest::click (*chooser.button);
        ASSERT_EQ (desktop.requests.size(), 1u);
        const auto& request = desktop.requests[0];
        EXPECT_EQ (request.title, chooser.title);
        EXPECT_EQ (request.startFile, documents.getChildFile (chooser.startName));
        EXPECT_EQ (request.patterns, chooser.pattern);
        EXPECT_EQ (request.flags, chooser.flags);

        // Cancelling does nothing at all.
        const auto before = vurutest::allParameterValues (processor);
        // Answering with no file stands for a cancel: no value changes, no warning appears and
        // nothing is written to the folder.
        desktop.answer ({});
        EXPECT_EQ (vurutest::allParameterValues (processor), before);
        EXPECT_TRUE (desktop.warnings.empty());
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (SyncFixture, SavingASetupForcesItsExtensionAndLoadingItBackIsOneStep)
{
    auto& c = panels();
    set (ParameterIds::global (gp::output), 0.4f);
    processor.installSourceSample (3, vurutest::makeWave (0.25f, 4800));

    // Both "kick" and "kick.txt" are saved as kick.ombrelkick, and no file is written under the
    // name as typed.
    for (const auto* typed : { "kick", "kick.txt" })
    {
        SCOPED_TRACE (typed);
        vurutest::click (c.sources.saveSetupButton);
        desktop.answer (folder / typed);
        EXPECT_TRUE ((folder / "kick.ombrelkick").existsAsFile());
        EXPECT_FALSE ((folder / typed).existsAsFile());
    }

    // Load it into a changed instance: one "Load setup" step takes it all back.
    processor.model.loadWav (0, vurutest::makeWave (0.5f, 480));
    set (ParameterIds::global (gp::output), 0.9f);
    processor.parameters.copyState();
    const auto before = vurutest::allParameterValues (processor);

    vurutest::click (c.sources.loadSetupButton);
    desktop.answer (folder / "kick.ombrelkick");
    EXPECT_NEAR (processor.model.getParameterValue (ParameterIds::global (gp::output)), 0.4f, 1.0e-6f);
    // Loading the setup brings back the 0.4 output and D's sample, and leaves A without the WAV it
    // was given later.
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
    ASSERT_NE (processor.loadSourceSample (3), nullptr);
    processor.parameters.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load setup");

    // Undoing the single "Load setup" step restores every value and A's sample.
    vurutest::click (c.editBar.undoButton);
    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_NE (processor.loadSourceSample (0), nullptr);
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (SyncFixture, FailuresShowTheirWarningsAndChangeNothing)
{
    auto& c = panels();
    const auto notXml = folder / "broken.ombrelkick";
    // Plain text and XML with a different root both fail with the same warning, changing no value
    // and leaving the history empty.
    notXml.replaceWithText ("this is no setup");
    const auto otherRoot = folder / "other.ombrelkick";
    otherRoot.replaceWithText ("<?xml version=\"1.0\"?><Something/>");

    for (const auto& file : { notXml, otherRoot })
    {
        SCOPED_TRACE (file.getFileName());
        desktop.warnings.clear();
        const auto before = vurutest::allParameterValues (processor);
        vurutest::click (c.sources.loadSetupButton);
        desktop.answer (file);
        ASSERT_EQ (desktop.warnings.size(), 1u);
        EXPECT_EQ (desktop.warnings[0].title, "Setup file");
        EXPECT_EQ (desktop.warnings[0].message, "The setup file could not be read or written.");
        EXPECT_EQ (vurutest::allParameterValues (processor), before);
        EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
    }

    const auto missingFolder = folder / "no such folder/kick.wav";
    desktop.warnings.clear();
    vurutest::click (c.auditions.saveWavButton);
    // Exporting a WAV into a folder that does not exist gives its own warning.
    desktop.answer (missingFolder);
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "WAV export failed");
    EXPECT_EQ (desktop.warnings[0].message, "The destination could not be written.");

    desktop.warnings.clear();
    vurutest::click (c.sources.saveSetupButton);
    // Saving a setup into a missing folder gives the setup warning.
    desktop.answer (folder / "no such folder/kick");
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Setup file");

    // Drops that are not exactly one sample file (WAV, AIFF or FLAC by name) do nothing.
    const auto mp3 = folder / "kick.mp3";
    mp3.replaceWithText ("x");
    vurutest::writeTestWav (folder / "one.wav", 480);
    vurutest::writeTestWav (folder / "two.wav", 480);
    // An MP3, a name ending .aifc.txt, two files and an empty list are all refused; dropping two
    // files or the MP3 loads nothing into A.
    EXPECT_FALSE (editor->isInterestedInFileDrag (juce::StringArray (mp3.getFullPathName())));
    EXPECT_FALSE (editor->isInterestedInFileDrag (juce::StringArray ((folder / "kick.aifc.txt").getFullPathName())));
    EXPECT_FALSE (editor->isInterestedInFileDrag (
        juce::StringArray ((folder / "one.wav").getFullPathName(), (folder / "two.wav").getFullPathName())));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({}));
    editor->filesDropped (juce::StringArray ((folder / "one.wav").getFullPathName(), (folder / "two.wav").getFullPathName()), 10,
                          10);
    editor->filesDropped (juce::StringArray (mp3.getFullPathName()), 10, 10);
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);

    // A broken one of each warns and changes nothing.
    for (const auto* name : { "broken.wav", "broken.AIF", "broken.aiff", "broken.Flac" })
    {
        SCOPED_TRACE (name);
        const auto broken = folder / name;
        broken.replaceWithText ("RIFF? no.");
        EXPECT_TRUE (editor->isInterestedInFileDrag (juce::StringArray (broken.getFullPathName())));
        desktop.warnings.clear();
        const auto before = vurutest::allParameterValues (processor);
        editor->filesDropped (juce::StringArray (broken.getFullPathName()), 10, 10);
        ASSERT_EQ (desktop.warnings.size(), 1u);
        EXPECT_EQ (desktop.warnings[0].title, "WAV import");
        EXPECT_EQ (desktop.warnings[0].message, "This WAV format could not be read.");
        EXPECT_EQ (vurutest::allParameterValues (processor), before);
        EXPECT_EQ (processor.loadSourceSample (0), nullptr);
    }
}

TEST_F (SyncFixture, SaveChoosersStartInAFolderThatExists)
{
    auto& c = panels();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto aside = home.getChildFile ("Documents moved aside");
    // Moving the documents folder aside makes the save choosers start in the home folder instead;
    // a save there works, and no documents folder is created.
    ASSERT_TRUE (documents.isDirectory());

    // A fresh account without a documents folder (put back whatever happens).
    ASSERT_TRUE (documents.moveFileTo (aside));

    struct PutBack
    {
        juce::File from, to;
        // The destructor moves the folder back even when an assertion ends the test early.
        ~PutBack() { from.moveFileTo (to); }
    } putBack{ aside, documents };

    const std::pair<juce::Button*, const char*> cases[] = { { &c.sources.saveSetupButton, "Ombrel Vuru.ombrelkick" },
                                                            { &c.auditions.saveWavButton, "Ombrel Vuru.wav" } };

    for (const auto& [button, startName] : cases)
    {
        SCOPED_TRACE (startName);
        desktop.requests.clear();
        desktop.warnings.clear();
        vurutest::click (*button);
        ASSERT_EQ (desktop.requests.size(), 1u);
        const auto start = desktop.requests[0].startFile;
        EXPECT_EQ (start, home.getChildFile (startName));

        // Saving where the chooser starts works.
        desktop.answer (start);
        EXPECT_TRUE (desktop.warnings.empty());
        EXPECT_TRUE (start.existsAsFile());
        start.deleteFile();
    }

    EXPECT_FALSE (documents.exists()) << "no folder is made unasked";
}

TEST_F (SyncFixture, AChooserAnsweredAfterItsEditorIsGoneDoesNothing)
{
    vurutest::click (panels().auditions.saveWavButton);
    ASSERT_TRUE (desktop.pendingChoice != nullptr);
    // The editor is destroyed while its chooser is still pending; the late answer writes no file
    // and shows no warning.
    editor.reset();

    desktop.answer (folder / "late.wav");
    EXPECT_FALSE ((folder / "late.wav").existsAsFile());
    EXPECT_TRUE (desktop.warnings.empty());
}

//==============================================================================
TEST_F (SyncFixture, ExportedWavsAre48kMono24BitAndAsLongAsTheRender)
{
    auto& c = panels();

    // Selection 0 is the mix and 3 is source C alone; each export forces the .wav extension and
    // must be 48 kHz, mono and 24-bit, with as many frames as renderVuru gives for that selection.
    for (int selection : { 0, 3 })
    {
        SCOPED_TRACE (selection);
        vurutest::click (c.auditions.auditionButtons[(size_t) selection]);
        vurutest::click (c.auditions.saveWavButton);
        const auto target = folder / ("kick " + juce::String (selection) + ".aif");
        desktop.answer (target);

        const auto written = target.withFileExtension ("wav");
        ASSERT_TRUE (written.existsAsFile()) << "the extension is forced to .wav";
        EXPECT_FALSE (target.existsAsFile());

        const auto render = processor.renderVuru (selection, -1, 0, 36);
        const auto info = vurutest::soxInfo (written);
        EXPECT_EQ (info.rate, 48000);
        EXPECT_EQ (info.channels, 1);
        EXPECT_EQ (info.bits, 24);
        EXPECT_EQ (info.frames, render.getNumSamples());
    }

    // Source C alone differs from the mix.
    juce::MemoryBlock mix, sourceC;
    (folder / "kick 0.wav").loadFileAsData (mix);
    (folder / "kick 3.wav").loadFileAsData (sourceC);
    // The two exported files differ, so the export follows the audition selection.
    EXPECT_NE (mix, sourceC);
}

TEST_F (SyncFixture, DragWavStartsOneExportAndDragPerGestureFrom8Pixels)
{
    auto& button = panels().auditions.dragWave;
    // Gives the button real bounds so the events fall inside it.
    button.setBounds (0, 0, 89, 28);
    const juce::Point<float> start (10.0f, 10.0f);

    button.mouseDown (dragEvent (button, start, start));
    button.mouseDrag (dragEvent (button, start, start.translated (7.0f, 0.0f)));
    // A 7 px move starts no drag; a move of 8 px, here (0, 8), starts one, and further moves
    // within the same press start nothing more.
    EXPECT_TRUE (desktop.drags.empty()) << "7 pixels start nothing";

    button.mouseDrag (dragEvent (button, start, start.translated (0.0f, 8.0f)));
    button.mouseDrag (dragEvent (button, start, start.translated (30.0f, 8.0f)));
    ASSERT_EQ (desktop.drags.size(), 1u) << "8 pixels start one drag; the rest of the gesture nothing more";
    EXPECT_EQ (desktop.dragSources[0], &button);

    const auto file = desktop.drags[0];
    EXPECT_TRUE (file.getFileName().startsWith ("Ombrel Vuru"));
    EXPECT_EQ (file.getFileExtension(), ".wav");
    // The drag file is written to the temp folder under an "Ombrel Vuru" name, in the same format
    // as the export.
    EXPECT_EQ (file.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
    const auto info = vurutest::soxInfo (file);
    EXPECT_EQ (info.rate, 48000);
    EXPECT_EQ (info.channels, 1);
    EXPECT_EQ (info.bits, 24);
    EXPECT_EQ (info.frames, processor.renderVuru (0, -1, 0, 36).getNumSamples());

    // A new press is a new gesture, with a new file beside the first.
    button.mouseDown (dragEvent (button, start, start));
    // A new press followed by a move of about 11.3 px is a new gesture, with a new file.
    button.mouseDrag (dragEvent (button, start, start.translated (8.0f, 8.0f)));
    ASSERT_EQ (desktop.drags.size(), 2u);
    EXPECT_NE (desktop.drags[1], file);

    for (const auto& dragged : desktop.drags)
        dragged.deleteFile();
}

//==============================================================================
TEST (Favourites, OutsideValuesAreMaskedToTheSixteenPresets)
{
    struct Case
    {
        juce::var stored;
        int expected;
    };

    // Values are masked to 16 bits: 0x18005 becomes 0x8005, -1 becomes 0xffff and 65536 becomes 0.
    // Leading digits of a string are read, so "12abc" gives 12 and "abc" gives 0; 3.9 gives 3; and
    // "1e30", "nan", a void var and " 0x10" all give 0.
    const Case cases[] = {
        { 37, 37 },    { 0x18005, 0x8005 }, { "5", 5 },         { "abc", 0 },     { "12abc", 12 }, { -1, 0xffff }, { 3.9, 3 },
        { "1e30", 0 }, { "nan", 0 },        { juce::var(), 0 }, { 65535, 65535 }, { 65536, 0 },    { " 0x10", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ombrel::favouritesFromValue (c.stored), c.expected) << c.stored.toString();

    // A host chunk carrying favourites that are no number, or too many bits.
    for (const auto& [text, expected] : { std::pair{ "lots", 0 }, std::pair{ "98309", 0x8005 }, std::pair{ "9", 9 } })
    {
        SCOPED_TRACE (text);
        Processor p;
        auto xml = ombrel::stateToXml (p.model.currentDocument());
        // The attribute is written into the state XML and wrapped as a host chunk with
        // copyXmlToBinary.
        xml->setAttribute ("favouriteKicks", text);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ (p.model.favouriteKicks(), expected);
        // The tree's property holds the masked number, not the stored text.
        EXPECT_EQ (p.parameters.state.getProperty ("favouriteKicks"), juce::var (expected)) << "stored as the masked number";
    }
}

TEST_F (SyncFixture, AfterAnUndoTheRedoStepSurvivesTheParameterTreesOwnFlush)
{
    // Undo writes pending values first: otherwise the tree's own flush would file them
    // as a new step after the undo and drop the step to redo.
    processor.model.loadSource (2, 12);
    vurutest::click (panels().editBar.undoButton);
    // Runs the message loop for 150 ms so the tree's own flush can run, then flushes once more;
    // the redo step must survive both.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    processor.parameters.copyState();

    EXPECT_TRUE (processor.undoManager.canRedo()) << processor.undoManager.getUndoDescriptions().joinIntoString ("|");
    EXPECT_EQ (itemTexts(), "1 -* Current|2  After Load source");
}
