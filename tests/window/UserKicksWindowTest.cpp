// The user's kicks in real windows: "Save kick…" through the real form and the real
// question, the kick listed with its thumbnail (pictures of the window with user
// kicks, user kicks only and factory kicks only), and a kick file dropped on box C
// through the editor's peer.

#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/window/Editor.h"
#include "plugin/KickLibrary.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryFolder.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::browsers;
using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

// Each test gets a fresh temporary folder, a processor prepared at 48 kHz with 512-sample blocks,
// and the editor shown as a real desktop window. It also gets a preset browser window whose
// library lives in the folder's Library child; that window is built here but only shown when a
// test calls showFocused.
struct UserKicksWindow : testing::Test
{
    vuru::test::TemporaryFolder folder;
    Processor processor;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<PresetBrowserWindow> window;

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<Editor> (processor);
        editor->setTopLeftPosition (100, 60);
        showAsWindow (*editor);

        // The browser loads chosen kicks into the processor and renders thumbnails with it. It is
        // drawn with the editor's theme, which the third test expects the Save form to share.
        window = std::make_unique<PresetBrowserWindow> (
            std::make_unique<PresetBrowser> (processor, PresetBrowser::loadInto (processor),
                                             PresetBrowser::renderWith (processor), folder / "Library"),
            editor->getTheme());
    }

    void TearDown() override
    {
        // Boxes left open by a failed assertion are closed one at a time. The pump lets each box
        // leave the modal stack before topModal is asked again.
        while (auto* modal = topModal())
        {
            modal->exitModalState (0);
            pump (100);
        }

        // The browser window goes before the editor whose theme it draws with, and the final pump
        // lets the deletions and pending messages run out.
        window.reset();
        editor.reset();
        pump (200);
    }

    PresetBrowser& browser() { return window->getBrowser(); }
    juce::File kicksFolder() { return folder.get().getChildFile ("Library/Kicks"); }

    /** The modal box on top, which must be an AlertWindow of this title. */
    juce::AlertWindow* box (const juce::String& title)
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (topModal());
        // A missing box is reported as a failed expectation and null is returned, so each caller
        // decides with ASSERT_NE whether to stop.
        EXPECT_NE (alert, nullptr) << "no box open for " << title;

        if (alert != nullptr)
        {
            EXPECT_EQ (alert->getName(), title);
            EXPECT_TRUE (alert->isShowing());
        }

        return alert;
    }

    // Drives the real Save form: a click on the browser's Save button, the name typed into field0
    // and the style into the editable combo field1, a picture of the form, then a click on Save.
    // With a duplicate name that click leaves a second box open, and the caller answers it.
    void saveThroughTheForm (const juce::String& name, const juce::String& style)
    {
        browser().getSaveButton().triggerClick();
        pump (200);
        auto* form = box ("Save kick");
        // ASSERT_NE in a void helper returns only from the helper, so the calling test carries on
        // and fails at its own later checks.
        ASSERT_NE (form, nullptr);
        ASSERT_NE (form->getTextEditor ("field0"), nullptr);
        ASSERT_NE (form->getComboBoxComponent ("field1"), nullptr);
        EXPECT_TRUE (form->getComboBoxComponent ("field1")->isTextEditable());
        form->getTextEditor ("field0")->setText (name, false);
        form->getComboBoxComponent ("field1")->setText (style, juce::dontSendNotification);
        pump();
        saveArtefact (form->createComponentSnapshot (form->getLocalBounds()), "save-kick-form.png");
        form->triggerButtonClick ("Save");
        pump (300);
    }

    static void choose (juce::ComboBox& box, int itemId)
    {
        // The notification is asynchronous, so the combo's listener only sees the change once pump
        // runs the message loop.
        box.setSelectedId (itemId, juce::sendNotificationAsync);
        pump();
    }

    void saveArtefact (const juce::Image& image, const juce::String& name)
    {
        // Expects the saved picture file to exist, with the artefact name as the failure message.
        EXPECT_TRUE (vuru::test::saveArtefact (image, name).existsAsFile()) << name;
    }
};
} // namespace

TEST_F (UserKicksWindow, SaveAKickSeeItListedWithItsThumbnailAndReplaceItAfterTheRealQuestion)
{
    // Two kicks of another copy, then one saved through the window from source A.
    KickLibrary library (folder / "Library");
    for (const auto* name : { "Attic", "Zinc" })
    {
        // Names starting with 'A' get a fundamental of 70 and the others 31, so the two saved
        // kicks differ.
        auto kick = processor.model.kickOfSource (1, name, "Punch");
        kick.values[ombrel::sp::fundamental] = name[0] == 'A' ? 70.0f : 31.0f;
        ASSERT_EQ (library.save (kick).outcome, KickLibrary::Outcome::done);
    }

    showFocused (*window, *editor);
    // The 16 factory kicks plus the 2 just saved. After the window's own save, the user-only
    // filter below shows 3 and the factory-only filter shows 16.
    ASSERT_EQ (browser().getEntries().size(), 18u) << "showing read the library";

    // Source A's fundamental is set to 47 before the first save and to 52 before the second, so
    // the file read at the end shows which save won.
    setParameter (processor, ombrel::ParameterIds::source (0, ombrel::sp::fundamental), 47.0f);
    saveThroughTheForm ("Window Kick", "Hollow");

    // The typed name becomes the file name, with the .vurukick extension, inside Library/Kicks.
    const auto file = kicksFolder().getChildFile ("Window Kick.vurukick");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_TRUE (browser().selectedEntry().has_value());
    EXPECT_EQ (browser().selectedEntry()->name, "Window Kick");
    EXPECT_EQ (browser().selectedEntry()->style, "Hollow");
    EXPECT_EQ (topModal(), nullptr) << "no warning";

    float loudest = 0.0f;
    // The thumbnail is a sequence of columns. Its largest maximum above 0.1 shows that the saved
    // kick was actually rendered, not left silent.
    for (const auto& column : browser().getThumbnail (browser().selectedEntry()->key))
        loudest = std::max (loudest, column.maximum);
    EXPECT_GT (loudest, 0.1f) << "the thumbnail shows the kick";

    saveArtefact (window->createComponentSnapshot (window->getLocalBounds()), "preset-browser-user-kicks.png");
    // Origin id 2 narrows the list to user kicks (Attic, Zinc, Window Kick) and id 1 to factory
    // kicks. Together they make the 19 entries after the save. Id 3 is chosen last, before the
    // second save.
    choose (browser().getOriginSelector(), 2);
    ASSERT_EQ (browser().getEntries().size(), 3u);
    saveArtefact (window->createComponentSnapshot (window->getLocalBounds()), "preset-browser-user-only.png");
    choose (browser().getOriginSelector(), 1);
    ASSERT_EQ (browser().getEntries().size(), 16u);
    saveArtefact (window->createComponentSnapshot (window->getLocalBounds()), "preset-browser-factory-only.png");
    choose (browser().getOriginSelector(), 3);

    // The same name again: the real question, answered "Replace".
    setParameter (processor, ombrel::ParameterIds::source (0, ombrel::sp::fundamental), 52.0f);
    // The name differs from the first only in case, yet the question appears. After Replace the
    // same "Window Kick" file holds the new value 52 and the lower-case name, and there are still
    // 3 files.
    saveThroughTheForm ("window kick", "Hollow");
    // The question reuses the form's title, so box() is asked for the same title again.
    auto* question = box ("Save kick");
    ASSERT_NE (question, nullptr);
    question->triggerButtonClick ("Replace");
    pump (300);

    EXPECT_EQ (topModal(), nullptr);
    EXPECT_EQ (kicksFolder().findChildFiles (juce::File::findFiles, false, "*.vurukick").size(), 3);
    const auto reading = ombrel::readKickFile (file);
    ASSERT_TRUE (reading.kick.has_value());
    EXPECT_EQ (reading.kick->values[ombrel::sp::fundamental], 52.0f);
    EXPECT_EQ (reading.kick->name, "window kick");
}

TEST_F (UserKicksWindow, AKickFileDroppedOnBoxCLoadsThereAndTheArrowsStepFromIt)
{
    // The kick is written to a file outside the library folder, so the browser's list cannot
    // contain it.
    auto kick = processor.model.kickOfSource (3, "Shared Kick", "Driven");
    kick.values[ombrel::sp::fundamental] = 44.0f;
    kick.sample = makeWave (0.25f, 4800);
    const auto file = folder / "Shared Kick.vurukick";
    ASSERT_TRUE (ombrel::writeKickFile (file, kick));
    // With the history cleared, the drop's "Load source" is the only undo step checked afterwards.
    processor.undoManager.clearUndoHistory();

    // The drop goes through the editor's peer, as the X server would deliver it. The point is box
    // C's centre, converted into the editor's own coordinates; the editor is the window, so these
    // are the peer's coordinates.
    juce::ComponentPeer::DragInfo info;
    info.files.add (file.getFullPathName());
    auto& boxC = editor->getPanels().sources.sourceBoxes[2];
    info.position = editor->getLocalArea (&boxC, boxC.getLocalBounds()).getCentre();
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_TRUE (editor->getPeer()->handleDragDrop (info)) << "the editor takes the drop";
    pump (200);

    EXPECT_EQ (processor.model.kickNameOfSource (2), "Shared Kick");
    EXPECT_EQ (processor.model.getParameterValue (ombrel::ParameterIds::source (2, ombrel::sp::fundamental)), 44.0f);
    ASSERT_NE (processor.loadSourceSample (2), nullptr);
    EXPECT_EQ (processor.loadSourceSample (2)->samples, kick.sample->samples);
    // Source 0 stays without a sample, so the drop touched only the box under the point.
    EXPECT_EQ (processor.loadSourceSample (0), nullptr) << "only C";
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("Load source"));
    EXPECT_EQ (topModal(), nullptr) << "no warning";

    // The kick is not in the library: next gives the list's first kick (by name, Blue Room).
    ASSERT_TRUE (browser().stepSource (2, +1));
    EXPECT_EQ (processor.model.kickNameOfSource (2), "");
    EXPECT_EQ (processor.model.presetOfSource (2), 11);
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ({ "Load source", "Load source" }));
    saveArtefact (editor->createComponentSnapshot (editor->getLocalBounds()), "kick-dropped-on-c.png");
}

TEST_F (UserKicksWindow, AnOpenFormClosesWithTheWindowThatOwnsIt)
{
    showFocused (*window, *editor);
    browser().getSaveButton().triggerClick();
    pump (200);
    auto* form = box ("Save kick");
    ASSERT_NE (form, nullptr);
    // The SafePointer turns null when the form is deleted, which is how the test sees it close.
    juce::Component::SafePointer<juce::Component> formAlive (form);
    EXPECT_EQ (&form->getLookAndFeel(), &browser().getLookAndFeel()) << "drawn in the window's theme";
    form->getTextEditor ("field0")->setText ("Never Saved", false);

    // The editor deletes its windows before its theme: the form must not outlive either.
    window.reset();
    pump (300);

    EXPECT_EQ (formAlive, nullptr) << "the form is gone";
    EXPECT_EQ (topModal(), nullptr);
    // The Kicks folder is never created, so no save reached the disk.
    EXPECT_FALSE (kicksFolder().exists()) << "nothing was saved";
}
