// The editor's ways to the desktop in a real window: a real warning box, a WAV
// dropped through the window's peer, one real external drag of the kick, and the
// history menu open (saved as a picture for review).

#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "theme/ThemeStore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "WindowTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

void writeWav (const juce::File& file, int frames)
{
    // The old file goes first: a JUCE file output stream opened on an existing file writes from
    // its end, so leftover bytes would stay ahead of the new WAV.
    file.deleteFile();
    juce::WavAudioFormat format;
    // The writer makes a mono, 16-bit file at 48 kHz; it is destroyed when writeWav returns, which
    // is when the WAV header gets its final sizes.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
    // An ASSERT here only leaves writeWav; the calling test goes on and fails later when it finds
    // nothing loaded.
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> buffer (1, frames);
    // Every frame is silence; the tests only need a readable WAV of a known length.
    buffer.clear();
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

/** The real services, with the drags they started written down. */
struct CountingDesktop : ombrel::editor::window::DesktopServices
{
    // One entry per dragFileOut call, holding what the real service returned for it.
    std::vector<bool> dragResults;

    bool dragFileOut (juce::Component& source, const juce::File& file) override
    {
        // Passes the drag on to the real implementation, so a system drag really starts, and
        // records its result.
        dragResults.push_back (ombrel::editor::window::DesktopServices::dragFileOut (source, file));
        return dragResults.back();
    }

    // Built with this object; as the last member it is constructed after dragResults and destroyed
    // before it, so the recorder is complete whenever the scope holds it.
    ombrel::editor::window::ScopedDesktopServices scope{ *this };
};

struct ActionsWindow : testing::Test
{
    // Declared before processor and editor, so it exists before SetUp makes the editor and is
    // destroyed after the editor is gone.
    CountingDesktop desktop;
    Processor processor;
    std::unique_ptr<Editor> editor;
    // A fresh folder for each test, removed again in TearDown.
    juce::File folder = vuru::test::createFreshTemporaryFolder ("vuru-window-");

    void SetUp() override
    {
        studio::themesFile().deleteFile();
        editor = std::make_unique<Editor> (processor);
        showAsWindow (*editor);
    }

    /** A control's centre in the editor (controls sit on panels). */
    juce::Point<int> centreInEditor (juce::Component& control) const
    {
        return editor->getLocalArea (&control, control.getLocalBounds()).getCentre();
    }

    void TearDown() override
    {
        // Open menus and modal boxes are closed while the editor still exists; the loop pumps
        // after each exit so the box is gone before topModal is asked again.
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* modal = topModal())
        {
            modal->exitModalState (0);
            pump (100);
        }
        // The editor goes before the folder and the themes file, and the pump lets its windows
        // close.
        editor.reset();
        pump (200);
        folder.deleteRecursively();
        studio::themesFile().deleteFile();
    }

    juce::ComponentPeer& peer()
    {
        auto* p = editor->getPeer();
        EXPECT_NE (p, nullptr);
        return *p;
    }

    void mouse (juce::Point<int> position, juce::ModifierKeys mods, juce::int64 time)
    {
        mouseThroughPeer (peer(), position, mods, time);
    }

    void clickAt (juce::Point<int> position)
    {
        // Press, then release 50 ms later at the same point, with the same clock for both events.
        const auto time = juce::Time::currentTimeMillis();
        mouse (position, juce::ModifierKeys::leftButtonModifier, time);
        mouse (position, juce::ModifierKeys(), time + 50);
        pump();
    }

    void drop (const juce::File& file, juce::Point<int> position)
    {
        // One file, placed in editor coordinates; handleDragDrop reports whether a component in
        // the window took it.
        juce::ComponentPeer::DragInfo info;
        info.files.add (file.getFullPathName());
        info.position = position;
        EXPECT_TRUE (peer().handleDragDrop (info)) << "the editor takes the drop";
        pump (100);
    }
};
} // namespace

TEST_F (ActionsWindow, AWavDroppedOnTheWindowLandsInTheSourceUnderIt)
{
    const auto file = folder.getChildFile ("Window Kick.wav");
    // 2400 frames at 48 kHz is a 50 ms sample.
    writeWav (file, 2400);
    auto& c = editor->getPanels();

    // The centre of box C, the third source box, converted from the box's own coordinates to the
    // editor's.
    drop (file, editor->getLocalArea (&c.sources.sourceBoxes[2], c.sources.sourceBoxes[2].getLocalBounds()).getCentre());
    ASSERT_NE (processor.loadSourceSample (2), nullptr) << "box C was under the drop";
    EXPECT_EQ (processor.loadSourceSample (2)->name, "Window Kick.wav");
    // The drop on C leaves source A empty.
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);

    // A drop outside the source boxes goes to the edit source, index 0.
    drop (file, editor->getWaveformArea().getCentre());
    EXPECT_NE (processor.loadSourceSample (0), nullptr) << "elsewhere: the edit source A";
    EXPECT_EQ (topModal(), nullptr) << "no warning";

    // The box text is set on a later tick, not by the drop itself, hence the extra pump.
    pump (100); // the next tick shows the name
    EXPECT_EQ (c.sources.sourceBoxes[2].getText(), "C  Window Kick.wav");
}

TEST_F (ActionsWindow, ARefusedDropShowsARealWarningBoxTitledWavImport)
{
    const auto file = folder.getChildFile ("broken.wav");
    // Plain text with a .wav name, so the import refuses it.
    file.replaceWithText ("not a wav at all");

    drop (file, editor->getSpectrumArea().getCentre());
    // Gives the warning box time to appear before topModal is read.
    pump (200);

    auto* box = dynamic_cast<juce::AlertWindow*> (topModal());
    ASSERT_NE (box, nullptr) << "a warning box is up";
    EXPECT_EQ (box->getName(), "WAV import");
    EXPECT_TRUE (box->isShowing());
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
}

TEST_F (ActionsWindow, AFailedSetupLoadShowsARealWarningBoxTitledSetupFile)
{
    // Only the chooser is stood in for: it answers at once with a file that is no setup.
    struct AnsweringDesktop : ombrel::editor::window::DesktopServices
    {
        juce::File answer;
        // Calls onChosen at once with the prepared file instead of showing a chooser.
        void chooseFile (ombrel::editor::window::ChooserSlot&, juce::Component&, const ombrel::editor::window::ChooserRequest&,
                         std::function<void (const juce::File&)> onChosen) override
        {
            onChosen (answer);
        }
        ombrel::editor::window::ScopedDesktopServices scope{ *this };
    } answering;

    answering.answer = folder.getChildFile ("not a setup.ombrelkick");
    // Valid XML with a root the setup loader does not know.
    answering.answer.replaceWithText ("<NotOurs/>");

    clickAt (centreInEditor (editor->getPanels().sources.loadSetupButton));
    // The warning comes after the load button's click, so the test waits for a modal component
    // rather than reading topModal once.
    auto* box = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Setup file");
}

TEST_F (ActionsWindow, TheHistoryMenuOpensOnItsButtonAndIsSavedAsAPicture)
{
    // History starts empty, so only the edits below are in it.
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();
    // These edits leave three steps in the history, as the redo list checked at the end shows; the
    // undo click then leaves two to undo and one to redo.
    processor.model.loadSource (1, 7);
    processor.model.setParameterValue (ombrel::ParameterIds::source (0, 5), 0.9f);
    processor.model.restorePresetClick (0);
    processor.model.loadSource (2, 12);
    clickAt (centreInEditor (editor->getPanels().editBar.undoButton));
    pump (100);

    clickAt (centreInEditor (editor->getPanels().editBar.historyButton));
    auto* menu = waitForModal();
    pump (100);
    ASSERT_NE (menu, nullptr) << "the history menu opened";
    EXPECT_EQ (&menu->getLookAndFeel(), &editor->getTheme());

    // The window and the menu over it, as one picture.
    const auto menuArea = editor->getLocalArea (nullptr, menu->getScreenBounds());
    // The union covers the menu even where it reaches outside the window.
    const auto area = editor->getLocalBounds().getUnion (menuArea);
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (picture);
        // Offsets shift the union's top-left corner to pixel 0,0: with the menu reaching to x =
        // -20, area.getX() is -20 and the editor is drawn at x = 20.
        g.drawImageAt (editor->createComponentSnapshot (editor->getLocalBounds()), -area.getX(), -area.getY());
        g.drawImageAt (menu->createComponentSnapshot (menu->getLocalBounds()), menuArea.getX() - area.getX(),
                       menuArea.getY() - area.getY());
    }

    const auto png = vuru::test::saveArtefact (picture, "history-menu.png");
    ASSERT_TRUE (png.existsAsFile());
    // More than 1000 bytes shows the PNG holds a real picture, not an empty image.
    EXPECT_GT (png.getSize(), 1000);

    EXPECT_TRUE (processor.undoManager.canRedo());

    // Down to the first item ("Before Load source", the oldest) and Return: back to the start.
    pressKey (*menu, juce::KeyPress (juce::KeyPress::downKey));
    pressKey (*menu, juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);

    EXPECT_FALSE (processor.undoManager.canUndo()) << "two steps undone";
    // Source 1 is back on preset 1, its preset before loadSource (1, 7).
    EXPECT_EQ (processor.model.presetOfSource (1), 1);
    EXPECT_EQ (processor.undoManager.getRedoDescriptions(),
               juce::StringArray ("Load source", "Restore preset click", "Load source"));
}

TEST_F (ActionsWindow, DraggingTheDragWavButtonStartsOneRealExternalDrag)
{
    auto& button = editor->getPanels().auditions.dragWave;
    const auto start = editor->getLocalArea (&button, button.getLocalBounds()).getCentre();
    const auto time = juce::Time::currentTimeMillis();

    mouse (start, juce::ModifierKeys::leftButtonModifier, time);
    // 7 pixels is not yet enough movement to start a drag.
    mouse (start.translated (7, 0), juce::ModifierKeys::leftButtonModifier, time + 20);
    EXPECT_TRUE (desktop.dragResults.empty()) << "7 pixels: nothing";

    // The move to (12, 6) starts the drag; the next move to (40, 20) belongs to the same gesture
    // and must not start another one.
    mouse (start.translated (12, 6), juce::ModifierKeys::leftButtonModifier, time + 40);
    mouse (start.translated (40, 20), juce::ModifierKeys::leftButtonModifier, time + 60);
    ASSERT_EQ (desktop.dragResults.size(), 1u) << "one drag per gesture";
    EXPECT_TRUE (desktop.dragResults[0]) << "the system drag started";

    // The release ends the gesture; the pump lets the system drag finish.
    mouse (start.translated (40, 20), juce::ModifierKeys(), time + 80);
    pump (200);
}

TEST_F (ActionsWindow, AChoiceFromASourceBoxsRealPopupLoadsThatPreset)
{
    auto& box = editor->getPanels().sources.sourceBoxes[1];
    // Called directly so the box shows the model's preset before its id is read.
    editor->timerCallback();
    ASSERT_EQ (box.getSelectedId(), 2);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // The framework closes a list whose window loses the keyboard focus for a moment,
        // which a busy display server can cause: such a list is opened again (three tries),
        // and a list that closed is never touched.
        bool picked = false;

        for (int attempt = 0; attempt < 3 && ! picked; ++attempt)
        {
            clickAt (editor->getLocalArea (&box, box.getLocalBounds()).getCentre());
            // A SafePointer turns null if the framework deletes the list, which the checks below
            // rely on.
            juce::Component::SafePointer<juce::Component> menu (waitForModal());
            pump (50);

            if (menu == nullptr)
                continue;

            // The list opens on the shown item; one down picks the next preset.
            pressKey (*menu, juce::KeyPress (juce::KeyPress::downKey));

            if (menu == nullptr)
                continue;

            pressKey (*menu, juce::KeyPress (juce::KeyPress::returnKey));
            picked = true;
        }

        ASSERT_TRUE (picked) << "the item list opened and stayed open";
        pump (150);

        EXPECT_EQ (topModal(), nullptr);
        // Each round moves one preset on: round 0 gives preset 2 and box id 3, round 1 gives
        // preset 3 and box id 4; the box id is one more than the preset.
        EXPECT_EQ (processor.model.presetOfSource (1), 2 + round);
        EXPECT_EQ (box.getSelectedId(), 3 + round);
        // The state is copied before the last step's name is read.
        processor.parameters.copyState();
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load source");
    }
}
