// The WAV library browser over a real library scanning a made-up machine, loading
// into a real processor.

#include "WavBrowserTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/browsers/WavLibraryWindow.h"
#include "plugin/WavLoading.h"
#include "wav/WavFixtures.h"
#include "wav/WaveLibrary.h"
#include "wav/WaveTestMachine.h"

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::pumpMessages;

// Writes a mono WAV of numSamples frames: a sine whose level falls linearly from 0.5 towards zero.
// The default of 480 frames is the length the load test checks on the loaded sample.
void writeKick (const juce::File& file, int numSamples = 480)
{
    vurutest::WavBytes wav;

    for (int i = 0; i < numSamples; ++i)
        wav.interleaved.push_back (0.5f * std::sin ((float) i * 0.05f) * (1.0f - (float) i / (float) numSamples));

    // Paths such as Kicks/Room/Thud.wav name folders that do not exist yet, so the parent is made
    // before the bytes are written.
    file.getParentDirectory().createDirectory();
    wav.writeTo (file);
}

// Scan counts add up over the fixture's life: 1 after the first scan, 2 after the Kicks folder is
// added, and so on. Requiring not busy as well means no later scan is still under way when the
// count is read.
bool waitForScans (WaveLibrary& library, int scans)
{
    return vuru::test::waitUntil ([&] { return library.getScanCount() >= scans && ! library.isBusy(); });
}

// Members are destroyed in reverse order. The browser therefore goes before the library it views,
// and the desktop routing ends before the recording desktop it points at.
struct LibraryBrowserFixture : testing::Test
{
    vuru::test::TestMachine machine;
    vurutest::RecordingDesktop desktop;
    // While the fixture lives, warnings and file choosers go to the recording desktop, where the
    // tests read them back.
    ombrel::editor::window::ScopedDesktopServices useDesktop{ desktop };
    Processor processor;
    std::unique_ptr<WaveLibrary> library;
    std::unique_ptr<WavBrowser> browser;

    void SetUp() override
    {
        // Two files sit under the folder the test adds, one of them in a subfolder. A third sits
        // in the library's own folder, so the listing holds three rows from two labels.
        writeKick (machine.root / "Kicks/Deep One.wav");
        writeKick (machine.root / "Kicks/Room/Thud.wav");
        writeKick (machine.libraryFolder().getChildFile ("Boom.wav"));

        library = std::make_unique<WaveLibrary> (machine.environment());
        ASSERT_TRUE (waitForScans (*library, 1));
        // Adding a folder starts a second scan. It is awaited before the browser is built, so the
        // browser starts with all three files.
        ASSERT_TRUE (library->addUserFolder (machine.root / "Kicks"));
        ASSERT_TRUE (waitForScans (*library, 2));

        // The loader answers with an error text. The browser shows that text as a warning when it
        // is not empty.
        browser = std::make_unique<WavBrowser> (WavBrowser::viewOf (*library), [this] (int source, const juce::File& file)
                                                { return loadWavIntoSource (processor, source, file); });
        // Clearing the history after the setup lets each test's undo checks, such as an empty
        // history after a failed load, see only what the test itself did.
        processor.parameters.copyState();
        processor.undoManager.clearUndoHistory();
    }

    // The browser is destroyed first and then messages are pumped, so anything it left queued runs
    // while the library and processor still exist.
    void TearDown() override
    {
        browser.reset();
        pumpMessages();
    }

    // Compares file names only, so it returns the first row with that name, or -1 when no row has
    // it.
    int rowOf (const juce::String& fileName) const
    {
        for (int row = 0; row < browser->getNumRows(); ++row)
            if (juce::File (browser->entryForRow (row)->path).getFileName() == fileName)
                return row;

        return -1;
    }
};

TEST_F (LibraryBrowserFixture, LoadPutsTheSelectedFileIntoTheSourceAsOneUndoStep)
{
    EXPECT_EQ (browser->getNumRows(), 3);
    EXPECT_EQ (browser->getStatusLine().getText(), "3 WAV files");

    const int row = rowOf ("Thud.wav");
    ASSERT_GE (row, 0);
    browser->getFileList().selectRow (row);
    // Load button 1 is source B, so source A must stay empty.
    vurutest::click (browser->getLoadButton (1));

    const auto sample = processor.loadSourceSample (1);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->samples.size(), 480u);
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
    EXPECT_EQ (browser->getStatusLine().getText(), "Loaded into B: Thud.wav");
    EXPECT_TRUE (desktop.warnings.empty());

    // The undo description is read only after the parameter state is copied, the same order the
    // user-kick tests use.
    processor.parameters.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load WAV");
    processor.undoManager.undo();
    EXPECT_EQ (processor.loadSourceSample (1), nullptr);
}

TEST_F (LibraryBrowserFixture, AFileGoneSinceTheScanWarnsAndStaysListedUntilTheNextScan)
{
    const int row = rowOf ("Deep One.wav");
    ASSERT_GE (row, 0);
    (machine.root / "Kicks/Deep One.wav").deleteFile();
    browser->getFileList().selectRow (row);

    vurutest::click (browser->getLoadButton (0));

    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "WAV import");
    EXPECT_EQ (desktop.warnings[0].message, "The WAV file could not be opened.");
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
    // A failed load sets no message, so the status stays on the file count.
    EXPECT_EQ (browser->getStatusLine().getText(), "3 WAV files");

    vurutest::click (browser->getRescanButton());
    ASSERT_TRUE (waitForScans (*library, 3));
    // The timer callback is called directly to take the new snapshot at once instead of waiting
    // for the timer to fire.
    browser->timerCallback();
    EXPECT_EQ (rowOf ("Deep One.wav"), -1);
    EXPECT_EQ (browser->getNumRows(), 2);
}

TEST_F (LibraryBrowserFixture, TheFolderFilterOutlivesARescanThatKeepsItsFolder)
{
    auto& filter = browser->getFolderFilter();
    // Item 0 is All folders, item 1 is the library's own label, so the added Kicks folder comes
    // third.
    ASSERT_EQ (filter.getItemText (2), "My folders / Kicks");
    vurutest::choose (filter, filter.getItemId (2));
    EXPECT_EQ (browser->getNumRows(), 2);

    // A new file in the folder and a new folder: the filter keeps its label.
    writeKick (machine.root / "Kicks/Fresh.wav");
    writeKick (machine.root / "Claps/Clap.wav");
    // Adding Claps starts scan 3, which also picks up Fresh.wav in Kicks. That gives Deep One,
    // Thud and Fresh under the kept filter.
    ASSERT_TRUE (library->addUserFolder (machine.root / "Claps"));
    ASSERT_TRUE (waitForScans (*library, 3));
    browser->timerCallback();
    pumpMessages();

    EXPECT_EQ (filter.getText(), "My folders / Kicks");
    EXPECT_EQ (browser->getNumRows(), 3);
    EXPECT_GE (rowOf ("Fresh.wav"), 0);
    EXPECT_EQ (browser->getStatusLine().getText(), "3 WAV files");

    // The folder goes away: back to every folder.
    (machine.root / "Kicks").deleteRecursively();
    library->requestRescan();
    ASSERT_TRUE (waitForScans (*library, 4));
    browser->timerCallback();

    // Id 1 is All folders, the fallback once the chosen label is no longer in the scan.
    EXPECT_EQ (filter.getSelectedId(), 1);
    EXPECT_EQ (browser->getNumRows(), 2); // Boom.wav and Clap.wav
}

TEST_F (LibraryBrowserFixture, AddFolderThroughTheBrowserSavesTheFolderAndWarnsWhenItCannot)
{
    vurutest::click (browser->getAddFolderButton());
    ASSERT_EQ (desktop.choosers.size(), 1u);
    writeKick (machine.root / "More/Extra.wav");
    // Stands for the user picking the folder in the chooser the button opened.
    desktop.choosers[0].onChosen (machine.root / "More");

    EXPECT_TRUE (desktop.warnings.empty());
    EXPECT_TRUE (library->getUserFolders().contains ((machine.root / "More").getFullPathName()));
    ASSERT_TRUE (waitForScans (*library, 3));
    browser->timerCallback();
    EXPECT_GE (rowOf ("Extra.wav"), 0);

    // A folder that does not exist is not saved.
    vurutest::click (browser->getAddFolderButton());
    // A folder that does not exist cannot be saved, so a warning follows and the folder list is
    // unchanged.
    desktop.choosers[1].onChosen (machine.root / "Missing");
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "WAV library");
    EXPECT_EQ (desktop.warnings[0].message, "The folder could not be saved.");
}

//==============================================================================
TEST (WavLibraryWindow, IsBuiltWithoutADisplayAndOnlyHidesWhenClosed)
{
    Processor processor;
    studio::Theme theme;
    // The window is only constructed, never put on the desktop, so no display is needed.
    WavLibraryWindow window (processor, theme);

    EXPECT_EQ (window.getName(), "Ombrel Vuru WAV Library");
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getContentComponent(), &window.getBrowser());
    EXPECT_EQ (&window.getBrowser().getLookAndFeel(), &theme);
    EXPECT_EQ (window.getBackgroundColour(), theme.getColours().background);

    window.setVisible (true);
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());

    window.setVisible (true);
    // The call goes through a Component reference, so it reaches the window's override the way the
    // framework would dispatch a key.
    EXPECT_TRUE (static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window.isVisible());

    const auto probe = [&window] {
        // Reads one pixel inside a 10 by 10 snapshot of the browser's top-left corner, where the
        // themed background fill shows.
        return window.getBrowser().createComponentSnapshot ({ 0, 0, 10, 10 }, true, 1.0f).getPixelAt (4, 4);
    };
    EXPECT_EQ (probe(), studio::builtInThemes()[0].mix (0.07f));

    theme.applyColours (studio::builtInThemes()[2]);
    // Changing the theme's colours alone does not update the window. themeChanged must be called
    // for the background and the browser to follow.
    window.themeChanged();
    EXPECT_EQ (window.getBackgroundColour(), studio::builtInThemes()[2].background);
    EXPECT_EQ (probe(), studio::builtInThemes()[2].mix (0.07f)) << "the browser repaints in the new theme";
    EXPECT_EQ (window.getBrowser().getSearchField().findColour (juce::TextEditor::textColourId),
               theme.findColour (juce::TextEditor::textColourId));
}
} // namespace
