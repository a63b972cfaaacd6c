// The WAV library browser driven through its controls, over a library whose
// scans and busy flag the test sets.

#include "WavBrowserTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/browsers/WavListModel.h"
#include "support/TemporaryFolder.h"
#include "theme/Theme.h"

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;

const juce::String libraryLabel = "Ombrel Vuru Library";
const juce::String kicksLabel = "My folders / Kicks";
const juce::String clapsLabel = "My folders / Claps";

// Four entries over three labels, listed in this order. The third field is the subfolder within
// the added folder, and "." means its root.
std::vector<WaveEntry> threeFolders()
{
    return {
        { "/lib/Boom.wav", libraryLabel, "." },
        { "/kicks/Deep Sub.wav", kicksLabel, "." },
        { "/kicks/Round/Thud.wav", kicksLabel, "Round" },
        { "/claps/Clap.wav", clapsLabel, "." },
    };
}

struct Import
{
    int source;
    juce::File file;
};

struct BrowserFixture : testing::Test
{
    vurutest::ScriptedLibrary library;
    vurutest::RecordingDesktop desktop;
    ombrel::editor::window::ScopedDesktopServices useDesktop{ desktop };
    std::vector<Import> imports;
    // An empty text means the import succeeded. Any other text is the failure the browser must
    // show as a warning.
    juce::String importError; // what the next import answers
    std::unique_ptr<WavBrowser> browser;

    // The snapshot is published before make(), so the browser finds a finished scan when it is
    // built.
    void SetUp() override { library.publish (threeFolders()); }

    WavBrowser& make()
    {
        // Each import is recorded with its source and file, then answered with importError. This
        // lets the tests choose success or failure per click.
        browser = std::make_unique<WavBrowser> (library.view(),
                                                [this] (int source, const juce::File& file)
                                                {
                                                    imports.push_back ({ source, file });
                                                    return importError;
                                                });
        // Pending messages are pumped so the browser is fully set up before the test inspects it.
        pumpMessages();
        return *browser;
    }

    void TearDown() override
    {
        browser.reset();
        pumpMessages();
    }

    juce::StringArray listedNames() const
    {
        juce::StringArray names;

        for (int row = 0; row < browser->getNumRows(); ++row)
            names.add (juce::File (browser->entryForRow (row)->path).getFileName());

        return names;
    }

    void search (const juce::String& text)
    {
        browser->getSearchField().setText (text, true);
        pumpMessages();
    }

    // Picks the item whose text matches exactly. An assertion failure here ends only this helper,
    // not the calling test, so later checks still run.
    void chooseFolder (const juce::String& label)
    {
        auto& filter = browser->getFolderFilter();

        for (int i = 0; i < filter.getNumItems(); ++i)
            if (filter.getItemText (i) == label)
                vurutest::choose (filter, filter.getItemId (i));

        ASSERT_EQ (filter.getText(), label);
    }

    // One flag per source, in order A to D, compared against the four-entry vectors below.
    std::vector<bool> loadButtonsEnabled()
    {
        std::vector<bool> enabled;

        for (int s = 0; s < WavBrowser::numSources; ++s)
            enabled.push_back (browser->getLoadButton (s).isEnabled());

        return enabled;
    }

    juce::String status() { return browser->getStatusLine().getText(); }
};

const std::vector<bool> allEnabled{ true, true, true, true }, noneEnabled{ false, false, false, false };

TEST_F (BrowserFixture, ShowsTheLatestScanAtOnceWithEveryFolderAndTheFirstRowSelected)
{
    auto& b = make();

    EXPECT_EQ (listedNames(), juce::StringArray ("Boom.wav", "Deep Sub.wav", "Thud.wav", "Clap.wav"));
    auto& filter = b.getFolderFilter();
    ASSERT_EQ (filter.getNumItems(), 4);
    EXPECT_EQ (filter.getItemText (0), "All folders");
    EXPECT_EQ (filter.getItemText (1), libraryLabel);
    EXPECT_EQ (filter.getItemText (2), kicksLabel);
    EXPECT_EQ (filter.getItemText (3), clapsLabel);
    // Ids start at 1 for item 0, so id 1 is All folders.
    EXPECT_EQ (filter.getSelectedId(), 1);
    EXPECT_EQ (b.getFileList().getSelectedRow(), 0);
    EXPECT_EQ (loadButtonsEnabled(), allEnabled);
    EXPECT_EQ (status(), "4 WAV files");
    EXPECT_EQ (b.getFileList().getName(), "WAV files");
    EXPECT_EQ (b.getFileList().getRowHeight(), 32);
    EXPECT_EQ (b.getSearchField().getTitle(), "Search WAV library");
    EXPECT_EQ (b.getSearchField().getTextToShowWhenEmpty(), "Search WAV name, folder or pack");
    // The browser's own default size, set before any layout call from the test.
    EXPECT_EQ (b.getBounds().getWidth(), 740);
    EXPECT_EQ (b.getBounds().getHeight(), 500);
}

TEST_F (BrowserFixture, FolderFilterAndSearchNarrowTheListTogether)
{
    struct Case
    {
        juce::String folder, search;
        juce::StringArray expected;
    };

    // The cases show that a search matches the subfolder (round finds Thud) and ignores letter
    // case (CLAP). A search of spaces counts as none. Folder and search combine, so the library
    // folder searched for thud lists nothing.
    const Case cases[] = {
        { kicksLabel, "", { "Deep Sub.wav", "Thud.wav" } },
        { kicksLabel, "round", { "Thud.wav" } },
        { "All folders", "round", { "Thud.wav" } },
        { "All folders", "CLAP", { "Clap.wav" } },
        { clapsLabel, "   ", { "Clap.wav" } },
        { libraryLabel, "thud", {} },
    };

    make();

    for (const auto& c : cases)
    {
        chooseFolder (c.folder);
        search (c.search);
        EXPECT_EQ (listedNames(), c.expected) << c.folder << " / " << c.search;
        // The count keeps the plural even for one file, for example "1 WAV files".
        EXPECT_EQ (status(), juce::String (c.expected.size()) + " WAV files");
        // After each change the first remaining row is selected, or none when the list is empty.
        EXPECT_EQ (browser->getFileList().getSelectedRow(), c.expected.isEmpty() ? -1 : 0);
    }
}

TEST_F (BrowserFixture, LoadButtonsAreEnabledExactlyWhileARowIsSelected)
{
    auto& b = make();
    auto& list = b.getFileList();

    search ("nothing like this");
    EXPECT_EQ (loadButtonsEnabled(), noneEnabled);
    EXPECT_EQ (status(), "0 WAV files");

    // A click on a disabled Load button reaches no import.
    b.getLoadButton (1).triggerClick();
    pumpMessages();
    EXPECT_TRUE (imports.empty());

    search ("");
    EXPECT_EQ (loadButtonsEnabled(), allEnabled);

    list.deselectAllRows();
    EXPECT_EQ (loadButtonsEnabled(), noneEnabled);

    list.selectRow (2);
    EXPECT_EQ (loadButtonsEnabled(), allEnabled);

    // A selection the list no longer holds leaves the buttons off.
    b.selectedRowsChanged (4);
    EXPECT_EQ (loadButtonsEnabled(), noneEnabled);
}

TEST_F (BrowserFixture, LoadImportsTheSelectedEntryIntoItsSource)
{
    auto& b = make();
    // Row 2 is Thud.wav in the Round subfolder of Kicks.
    b.getFileList().selectRow (2);

    click (b.getLoadButton (2));

    ASSERT_EQ (imports.size(), 1u);
    EXPECT_EQ (imports[0].source, 2);
    EXPECT_EQ (imports[0].file, juce::File ("/kicks/Round/Thud.wav"));
    // The source letter is 'A' plus the source index, so source 2 reads C.
    EXPECT_EQ (b.getMessage(), "Loaded into C: Thud.wav");
    EXPECT_EQ (status(), "Loaded into C: Thud.wav");
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (BrowserFixture, ImportOutcomesSetTheMessageOrWarn)
{
    struct Case
    {
        int source;
        juce::String error;
        juce::String expectedMessage;
        bool warns;
    };

    // Successes replace the message with the new source letter. Failures keep whatever message the
    // last success left, so case 2 still shows B and case 4 still shows A.
    const Case cases[] = {
        { 1, "", "Loaded into B: Deep Sub.wav", false },
        // a failure warns and keeps the last message
        { 3, "The WAV file could not be opened.", "Loaded into B: Deep Sub.wav", true },
        { 0, "", "Loaded into A: Deep Sub.wav", false },
        { 2, "The WAV file is longer than 30 seconds.", "Loaded into A: Deep Sub.wav", true },
    };

    auto& b = make();
    // Row 1 is Deep Sub.wav, which every case loads.
    b.getFileList().selectRow (1);

    for (const auto& c : cases)
    {
        desktop.warnings.clear();
        importError = c.error;
        click (b.getLoadButton (c.source));

        EXPECT_EQ (imports.back().source, c.source);
        EXPECT_EQ (b.getMessage(), c.expectedMessage);
        EXPECT_EQ (status(), c.expectedMessage);
        ASSERT_EQ (desktop.warnings.size(), c.warns ? 1u : 0u);

        if (c.warns)
        {
            EXPECT_EQ (desktop.warnings[0].title, "WAV import");
            EXPECT_EQ (desktop.warnings[0].message, c.error);
        }
    }
}

TEST_F (BrowserFixture, StatusShowsScanningOverTheMessageAndTheMessageOverTheCount)
{
    auto& b = make();
    EXPECT_EQ (status(), "4 WAV files");

    // The busy flag is read on the timer callback. Calling the callback shows the scanning text
    // without waiting for a real tick.
    library.state->busy = true;
    b.timerCallback();
    EXPECT_EQ (status(), "Scanning WAV folders...");

    click (b.getLoadButton (3));
    EXPECT_EQ (b.getMessage(), "Loaded into D: Boom.wav");
    EXPECT_EQ (status(), "Scanning WAV folders...") << "a running scan outranks the message";

    // The scan finishes with a new snapshot: the message stays.
    library.publish ({ { "/lib/Boom.wav", libraryLabel, "." } });
    // Publishing alone does not reach the list. The next timer callback takes the snapshot and
    // leaves the busy text behind.
    library.state->busy = false;
    b.timerCallback();
    EXPECT_EQ (listedNames(), juce::StringArray ("Boom.wav"));
    EXPECT_EQ (status(), "Loaded into D: Boom.wav");

    search ("nothing like this");
    EXPECT_EQ (status(), "Loaded into D: Boom.wav") << "the message is never cleared";
}

TEST_F (BrowserFixture, ARescanKeepsTheFolderFilterWhileItsLabelRemains)
{
    struct Case
    {
        const char* what;
        std::vector<WaveEntry> next;
        juce::String expectedFilter;
        juce::StringArray expectedNames;
    };

    const Case cases[] = {
        { "label still there, a file added",
          { { "/claps/Clap.wav", clapsLabel, "." },
            { "/kicks/Deep Sub.wav", kicksLabel, "." },
            { "/kicks/New.wav", kicksLabel, "." } },
          kicksLabel,
          { "Deep Sub.wav", "New.wav" } },
        { "label gone",
          { { "/lib/Boom.wav", libraryLabel, "." }, { "/claps/Clap.wav", clapsLabel, "." } },
          "All folders",
          { "Boom.wav", "Clap.wav" } },
        { "label in another letter case",
          { { "/kicks/Deep Sub.wav", "My Folders / Kicks", "." } },
          "All folders",
          { "Deep Sub.wav" } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the three-folder snapshot with a fresh browser. make() replaces,
        // and so destroys, the previous case's browser.
        library.publish (threeFolders());
        auto& b = make();
        chooseFolder (kicksLabel);
        // A search of only spaces filters nothing, but it must survive the rescan unchanged.
        search ("  ");

        library.publish (c.next);
        b.timerCallback();
        pumpMessages();

        EXPECT_EQ (b.getFolderFilter().getText(), c.expectedFilter) << c.what;
        EXPECT_EQ (listedNames(), c.expectedNames) << c.what;
        EXPECT_EQ (b.getSearchField().getText(), "  ") << c.what;
        // One item per label in the new scan, plus All folders. An empty scan would leave only All
        // folders.
        EXPECT_EQ (b.getFolderFilter().getNumItems(), c.next.empty() ? 1 : b.getScan()->labels.size() + 1) << c.what;
    }
}

TEST_F (BrowserFixture, TheSameSnapshotAgainChangesNothing)
{
    auto& b = make();
    b.getFileList().selectRow (2);

    // No new snapshot has been published, so this callback sees the same scan as before.
    b.timerCallback();
    pumpMessages();

    EXPECT_EQ (b.getFileList().getSelectedRow(), 2) << "the selection stays until a new scan arrives";
}

TEST_F (BrowserFixture, AddFolderAsksForAFolderAndSavesIt)
{
    auto& b = make();
    const juce::File chosen ("/music/More Kicks");

    struct Case
    {
        bool saves;
        juce::File answer;
        size_t expectedAdds;
        bool warns;
    };

    // When saving fails the folder is still offered to the library once, and the refusal then
    // brings a warning. An empty File stands for a cancelled chooser and adds nothing.
    const Case cases[] = {
        { true, chosen, 1, false },
        { false, chosen, 1, true },
        { true, juce::File(), 0, false }, // cancelled
    };

    for (const auto& c : cases)
    {
        desktop.choosers.clear();
        desktop.warnings.clear();
        library.state->addedFolders.clear();
        // Decides what the scripted library answers to the next folder added.
        library.state->folderSaves = c.saves;

        click (b.getAddFolderButton());

        ASSERT_EQ (desktop.choosers.size(), 1u);
        const auto& request = desktop.choosers[0].request;
        EXPECT_EQ (request.title, "Add a folder of WAV files");
        EXPECT_EQ (request.startFile, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
        EXPECT_EQ (request.patterns, "*");
        EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
        // The chooser is owned by the browser, which places the dialog and ends it with the
        // browser.
        EXPECT_EQ (desktop.choosers[0].owner, &b);

        desktop.choosers[0].onChosen (c.answer);

        EXPECT_EQ ((size_t) library.state->addedFolders.size(), c.expectedAdds);

        if (c.expectedAdds > 0)
            EXPECT_EQ (library.state->addedFolders[0], chosen);

        ASSERT_EQ (desktop.warnings.size(), c.warns ? 1u : 0u);

        if (c.warns)
        {
            EXPECT_EQ (desktop.warnings[0].title, "WAV library");
            EXPECT_EQ (desktop.warnings[0].message, "The folder could not be saved.");
        }
    }
}

TEST_F (BrowserFixture, ImportButtonsAskForAWavAndLoadItIntoTheirSource)
{
    auto& b = make();

    for (int s = 0; s < WavBrowser::numSources; ++s)
    {
        desktop.choosers.clear();
        // Button labels run Import A to Import D, matching the source index.
        EXPECT_EQ (b.getImportButton (s).getButtonText(), juce::String ("Import ") + (char) ('A' + s));
        click (b.getImportButton (s));

        ASSERT_EQ (desktop.choosers.size(), 1u);
        const auto& request = desktop.choosers[0].request;
        EXPECT_EQ (request.title, "Import WAV");
        EXPECT_EQ (request.startFile, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
        EXPECT_EQ (request.patterns, "*.wav;*.aif;*.aiff;*.flac");
        EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

        const auto before = imports.size();
        // The same chooser callback is answered twice: first cancelled, then with a file outside
        // the library, which is imported directly into this button's source.
        desktop.choosers[0].onChosen (juce::File());
        EXPECT_EQ (imports.size(), before) << "a cancelled chooser imports nothing";

        desktop.choosers[0].onChosen (juce::File ("/elsewhere/Kick.wav"));
        ASSERT_EQ (imports.size(), before + 1);
        EXPECT_EQ (imports.back().source, s);
        EXPECT_EQ (imports.back().file, juce::File ("/elsewhere/Kick.wav"));
        EXPECT_EQ (b.getMessage(), "Loaded into " + juce::String::charToString ('A' + s) + ": Kick.wav");
    }
}

TEST_F (BrowserFixture, RescanAsksTheLibraryAndOpenLibraryShowsTheFolderItMade)
{
    vuru::test::TemporaryFolder temp;
    // The folder does not exist yet, so Open Library must create it before revealing it.
    library.state->libraryFolder = temp / "config/Ombrel Vuru/Library";
    auto& b = make();

    click (b.getRescanButton());
    EXPECT_EQ (library.state->rescanRequests, 1);

    click (b.getOpenLibraryButton());
    EXPECT_TRUE (library.state->libraryFolder.isDirectory());
    ASSERT_EQ (desktop.revealed.size(), 1);
    EXPECT_EQ (desktop.revealed[0], library.state->libraryFolder);

    // A library folder that cannot be made (a file is in the way) shows nothing.
    temp.touch ("blocked");
    library.state->libraryFolder = temp / "blocked/Library";
    click (b.getOpenLibraryButton());
    EXPECT_EQ (desktop.revealed.size(), 1);
}

TEST_F (BrowserFixture, LayoutFollowsTheWindowSize)
{
    auto& b = make();
    b.setSize (740, 500);

    // Inner width 716: seven top cells side by side, each control inset by 2, each wide
    // enough that the framework draws its text at the full button font (it shrinks a
    // text wider than the button less its side indents).
    const std::vector<juce::TextButton*> top{ &b.getAddFolderButton(), &b.getOpenLibraryButton(), &b.getRescanButton(),
                                              &b.getImportButton (0),  &b.getImportButton (1),    &b.getImportButton (2),
                                              &b.getImportButton (3) };
    // The 740 by 500 browser keeps a 12-pixel margin on each side, leaving 716 pixels inside. Each
    // control sits 2 pixels inside its cell, and the next cell starts at the previous right edge
    // plus 2.
    int cellX = 12;

    for (auto* button : top)
    {
        SCOPED_TRACE (button->getButtonText());
        const auto r = button->getBounds();
        EXPECT_EQ (r.getX(), cellX + 2);
        EXPECT_EQ (r.getY(), 14);
        EXPECT_EQ (r.getHeight(), 28);
        cellX = r.getRight() + 2;

        const auto font = b.getLookAndFeel().getTextButtonFont (*button, r.getHeight());
        // Repeats the framework's text-button indent. For the 28-high buttons with a 16-high font,
        // round(16 × 0.6) = 10 and 2 + 28 / 4 = 9, so the indent is 9. Each label must then fit
        // within the width less 18.
        const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        const int indent = std::min (fontHeight, 2 + std::min (r.getHeight(), r.getWidth()) / 2 / 2);
        EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) (r.getWidth() - 2 * indent));
        EXPECT_EQ (font.getHeight(), 16.0f) << "every top button in the same font";
    }

    // The seven cells end exactly at 740 − 12, filling the inner width.
    EXPECT_EQ (cellX, 728);
    // The filter takes a 230-wide cell at the right of the second row (y 44 to 78), inset to 226
    // by 30 at x 500.
    EXPECT_EQ (b.getFolderFilter().getBounds(), juce::Rectangle<int> (728 - 230 + 2, 46, 226, 30));
    EXPECT_EQ (b.getSearchField().getBounds(), juce::Rectangle<int> (14, 46, 716 - 230 - 4, 30));
    // Four 88-wide load cells end at 728 in the bottom row, which runs from 454 to 488. Source A
    // starts at 728 − 352 + 2 = 378.
    EXPECT_EQ (b.getLoadButton (0).getBounds(), juce::Rectangle<int> (728 - 4 * 88 + 2, 488 - 34 + 2, 84, 30));
    EXPECT_EQ (b.getLoadButton (3).getBounds(), juce::Rectangle<int> (728 - 88 + 2, 456, 84, 30));
    // The status line fills what the load cells leave: 716 − 352 − 4 = 360 wide.
    EXPECT_EQ (b.getStatusLine().getBounds(), juce::Rectangle<int> (14, 456, 716 - 4 * 88 - 4, 30));
    // The file list fills the band from 78 to 454, inset 2 on each side, giving 712 by 372.
    EXPECT_EQ (b.getFileList().getBounds(), juce::Rectangle<int> (14, 80, 712, 454 - 78 - 4));
}

//==============================================================================
struct KeyCase
{
    juce::KeyPress key;
    bool selectsAll;
};

TEST (SearchField, CtrlAInEitherFormSelectsEverythingAndOtherKeysTypeAsUsual)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Ctrl+A can arrive as the letter with Ctrl, as control character 1 with or without Ctrl, or
    // as key code 1. Any extra Shift or Alt, another letter, or a plain 'a' must not select all.
    const KeyCase cases[] = {
        { juce::KeyPress ('a', ctrl, 1), true }, // Ctrl+A arriving as text character 1
        { juce::KeyPress (0, {}, 1), true },     // character 1 alone
        { juce::KeyPress ('A', ctrl, 0), true },
        { juce::KeyPress ('a', ctrl, 0), true },
        { juce::KeyPress (1, ctrl, 0), true },
        { juce::KeyPress ('a', ctrl | juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress ('a', ctrl | juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('b', ctrl, 0), false },
        { juce::KeyPress ('a', {}, 'a'), false },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh editor, so text typed by an earlier case does not carry over.
        SearchField editor;
        editor.setText ("deep kick", false);
        // The caret is placed without a selection, so any highlight afterwards comes from the key
        // itself.
        editor.setCaretPosition (4);

        EXPECT_EQ (SearchField::isSelectAllKey (c.key), c.selectsAll) << c.key.getTextDescription();
        const bool used = editor.keyPressed (c.key);

        if (c.selectsAll)
        {
            EXPECT_TRUE (used);
            // The whole of "deep kick", nine characters, is selected, and the text is left as it
            // was.
            EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 9)) << c.key.getTextDescription();
            EXPECT_EQ (editor.getText(), "deep kick");
        }
        else
        {
            EXPECT_TRUE (editor.getHighlightedRegion().isEmpty()) << c.key.getTextDescription();
        }
    }

    // A plain letter still types.
    SearchField editor;
    editor.keyPressed (juce::KeyPress ('k', {}, 'k'));
    EXPECT_EQ (editor.getText(), "k");
}
} // namespace

TEST_F (BrowserFixture, PictureOfTheTopBarAndARowInARootFolder)
{
    // A file directly in an added folder, and one in a subfolder.
    library.publish ({ { "/home/u/vuru-badwavs/Root Kick.wav", "My folders / vuru-badwavs", "." },
                       { "/home/u/vuru-badwavs/deep/Sub.wav", "My folders / vuru-badwavs", "deep" } });
    studio::Theme theme;
    auto& b = make();
    b.setLookAndFeel (&theme);
    b.setSize (740, 500);
    pumpMessages();

    // An entry at the root of its folder has "." as its subfolder, so its detail line is the label
    // alone.
    EXPECT_EQ (WavListModel::detailLine (*b.entryForRow (0)), "My folders / vuru-badwavs");
    const auto image = b.createComponentSnapshot (b.getLocalBounds());
    ASSERT_TRUE (vuru::test::saveArtefact (image, "wav-browser-top-bar-and-root-row.png").existsAsFile());
    // The theme is local to this test while the fixture's browser outlives it, so the browser must
    // stop using it first.
    b.setLookAndFeel (nullptr);
}
