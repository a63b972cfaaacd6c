// The WAV library window on a (virtual) X display, next to a real editor: keys
// through the window's peer, hiding and showing again, and a picture of it over a
// scanned folder of small WAVs.

#include "editor/browsers/WavLibraryWindow.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"
#include "plugin/WavLoading.h"
#include "support/TemporaryFolder.h"
#include "wav/WaveLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::browsers;
using namespace ombrel::editor::window;

namespace
{
using namespace vurutest;

/** A short decaying sine written by the framework's WAV writer. */
void writeKick (const juce::File& file, float frequencyHz, int numSamples)
{
    // The parent folder is created first, so nested paths such as Kicks/Round/Thud.wav can be
    // written.
    file.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> buffer (1, numSamples);

    // The signal is an 0.8-amplitude sine at 48 kHz, decaying with a time constant of a quarter of
    // the length. For 4800 samples it falls to 1/e at sample 1200 and to about e^-4, near 0.018,
    // at the end.
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample (0, i,
                          0.8f * std::sin (juce::MathConstants<float>::twoPi * frequencyHz * (float) i / 48000.0f)
                              * std::exp (-(float) i / (float) (numSamples / 4)));

    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    ASSERT_NE (stream, nullptr);
    // The output is mono and 16-bit at 48 kHz, and no metadata is written.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The stream is released only after the writer exists. On success the writer owns and deletes
    // the stream; if creation fails, the unique_ptr still deletes it.
    stream.release();
    // The writer finishes the file's header when it is deleted, at the end of this function.
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
}

/** A short decaying sine written by one of the framework's other writers (AIFF, FLAC). */
void writeKickAs (juce::AudioFormat& format, const juce::File& file, float frequencyHz, int numSamples)
{
    // This writer produces stereo 24-bit audio at 44.1 kHz with amplitude 0.7. The test later
    // expects this rate back from the loaded sample.
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i,
                              0.7f * std::sin (juce::MathConstants<float>::twoPi * frequencyHz * (float) i / 44100.0f)
                                  * std::exp (-(float) i / (float) (numSamples / 4)));

    // A file output stream in the framework appends to an existing file. Deleting the file first
    // makes a rewrite start from an empty file.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
}

// SetUp writes five small files: three under Kicks (one in the Round subfolder), one under Claps
// and one in the Library folder. It points the scan environment into the temporary root, returns
// an empty string for every variable, adds Kicks and Claps as user folders and waits for a
// finished scan before building the editor.
struct WavWindowFixture : testing::Test
{
    vuru::test::TemporaryFolder root;
    Processor processor;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<WaveLibrary> library;
    std::unique_ptr<WavLibraryWindow> window;

    void SetUp() override
    {
        writeKick (root / "Kicks/Deep One.wav", 50.0f, 4800);
        writeKick (root / "Kicks/Punchy Two.wav", 70.0f, 2400);
        writeKick (root / "Kicks/Round/Thud.wav", 60.0f, 3600);
        writeKick (root / "Claps/Clap Dry.wav", 900.0f, 1200);
        writeKick (root / "Library/Boom.wav", 45.0f, 6000);

        WaveScanEnvironment environment;
        environment.libraryFolder = root / "Library";
        environment.documentsFolder = root / "Documents";
        environment.musicFolder = root / "Music";
        environment.hostExecutable = root / "Host/bin/TestHost";
        environment.getVariable = [] (const juce::String&) { return juce::String(); };
        library = std::make_unique<WaveLibrary> (environment);
        ASSERT_TRUE (library->addUserFolder (root / "Kicks"));
        ASSERT_TRUE (library->addUserFolder (root / "Claps"));
        // The wait holds until at least one scan has completed and none is running, so the browser
        // sees a full list.
        ASSERT_TRUE (vuru::test::waitUntil ([&] { return library->getScanCount() >= 1 && ! library->isBusy(); }));

        editor = std::make_unique<Editor> (processor);
        editor->setTopLeftPosition (100, 60);
        showAsWindow (*editor);

        // The window browses a view of the library. Its loader puts a chosen file into a source of
        // this fixture's processor through loadWavIntoSource.
        window = std::make_unique<WavLibraryWindow> (
            WavBrowser::viewOf (*library),
            [this] (int source, const juce::File& file) { return loadWavIntoSource (processor, source, file); },
            editor->getTheme());
    }

    void TearDown() override
    {
        // The window goes before the editor whose theme it uses.
        window.reset();
        editor.reset();
        pump (200);
    }

    WavBrowser& browser() { return window->getBrowser(); }

    void pressKey (const juce::KeyPress& key) { vurutest::pressKey (*window, key); }
    void type (const juce::String& text) { vurutest::type (*window, text); }

    /** Shows the window and gives it the input focus as a window manager would (a
        bare X server leaves a new window without focus).
    */
    void show() { showFocused (*window, *editor); }

    void expectCentredOnEditor()
    {
        const auto windowCentre = window->getScreenBounds().getCentre();
        const auto editorCentre = editor->getScreenBounds().getCentre();
        // A tolerance of one pixel allows for the halving of odd sizes when centring.
        EXPECT_LE (std::abs (windowCentre.x - editorCentre.x), 1) << windowCentre.toString() << " / " << editorCentre.toString();
        EXPECT_LE (std::abs (windowCentre.y - editorCentre.y), 1) << windowCentre.toString() << " / " << editorCentre.toString();
    }
};

TEST_F (WavWindowFixture, EscapeInTheSearchFieldHidesTheWindowAndReopeningKeepsItsState)
{
    // The browser's timer callback is run once by hand, so it picks up the finished scan without
    // waiting for its timer.
    browser().timerCallback();
    show();

    ASSERT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isShowing());
    expectCentredOnEditor();
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));

    // The user types, picks a folder and a row.
    type ("o");
    auto& filter = browser().getFolderFilter();
    // The test relies on the "My folders / Kicks" entry sitting second to last in the folder
    // filter, and reads its id from there.
    const int kicksId = filter.getItemId (filter.getNumItems() - 2);
    ASSERT_EQ (filter.getItemText (filter.getNumItems() - 2), "My folders / Kicks");
    filter.setSelectedId (kicksId, juce::sendNotificationAsync);
    pump();
    EXPECT_EQ (browser().getNumRows(), 3); // Deep One, Punchy Two, Round/Thud
    browser().getFileList().selectRow (2);
    pump();
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));

    // Escape hides the window but leaves it on the desktop, so its peer and the browser's state
    // remain for the next showing.
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window->isVisible()) << "Escape with the focus in the search field hides the window";
    EXPECT_TRUE (window->isOnDesktop());

    // The editor moves meanwhile; the window comes back centred on it, as it was.
    editor->setTopLeftPosition (300, 200);
    pump();
    show();

    EXPECT_TRUE (window->isShowing());
    expectCentredOnEditor();
    EXPECT_EQ (browser().getSearchField().getText(), "o");
    EXPECT_EQ (filter.getText(), "My folders / Kicks");
    EXPECT_EQ (browser().getFileList().getSelectedRow(), 2);
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));

    // Ctrl+A arriving as character 1 selects the whole search text.
    type ("ne");
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, (juce::juce_wchar) 1));
    EXPECT_EQ (browser().getSearchField().getHighlightedRegion(), juce::Range<int> (0, 3));
    EXPECT_EQ (browser().getSearchField().getText(), "one");
    EXPECT_EQ (browser().getNumRows(), 1);

    // Hidden while the list had the focus: the next showing still starts in the search field.
    browser().getFileList().grabKeyboardFocus();
    pump();
    ASSERT_TRUE (browser().getFileList().hasKeyboardFocus (true));
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window->isVisible());
    show();
    EXPECT_TRUE (browser().getSearchField().hasKeyboardFocus (false));
}

TEST_F (WavWindowFixture, ScreenshotOverAScannedFolder)
{
    // The fixture already waited for a scan; this wait covers any scan still running.
    ASSERT_TRUE (vuru::test::waitUntil ([&] { return library->getScanCount() >= 1 && ! library->isBusy(); }));
    browser().timerCallback();
    window->showCentredOn (*editor);
    pump (200);
    browser().getFileList().selectRow (1);
    pump (200);

    // Five rows: the three Kicks files, the Claps file and the Library folder's Boom.wav.
    ASSERT_EQ (browser().getNumRows(), 5);
    EXPECT_EQ (browser().getStatusLine().getText(), "5 WAV files");

    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    const auto& theme = editor->getTheme();
    // The corner pixel must be the theme's 0.07 mix, the same shade the theme uses for panels.
    EXPECT_EQ (image.getPixelAt (4, 4), theme.mix (0.07f)) << "panel fill";

    // Row 1 is selected, row 0 is not: probe both fills just right of the text.
    const auto listBounds = window->getLocalArea (&browser(), browser().getFileList().getBounds());
    // The probe is 30 pixels in from the list's right edge. It assumes rows 32 pixels tall, 3
    // pixels down from each row's top, which puts it inside row 1 and row 0 respectively.
    const int x = listBounds.getRight() - 30;
    // The selected row's fill matches the 0.26 mix, and the plain row's fill the 0.025 mix used
    // for fields.
    EXPECT_EQ (image.getPixelAt (x, listBounds.getY() + 32 + 3), theme.mix (0.26f)) << "selected row";
    EXPECT_EQ (image.getPixelAt (x, listBounds.getY() + 3), theme.mix (0.025f)) << "plain row";

    ASSERT_TRUE (vuru::test::saveArtefact (image, "wav-library-window.png").existsAsFile());
}
TEST_F (WavWindowFixture, AiffAndFlacAreListedBesideWavsAndLoadBOfEachPlays)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeKickAs (aiff, root / "Kicks/Low Tom.aiff", 80.0f, 4410);
    writeKickAs (flac, root / "Kicks/Sub Boom.flac", 45.0f, 8820);
    // The scan count is recorded before the rescan, so the wait holds until a newer scan has
    // finished.
    const auto scans = library->getScanCount();
    library->requestRescan();
    ASSERT_TRUE (vuru::test::waitUntil ([&] { return library->getScanCount() > scans && ! library->isBusy(); }));

    browser().timerCallback();
    show();
    // The earlier 5 files plus the AIFF and FLAC files. The status line still calls them WAV
    // files.
    EXPECT_EQ (browser().getNumRows(), 7);
    EXPECT_EQ (browser().getStatusLine().getText(), "7 WAV files");

    for (const auto* name : { "Low Tom.aiff", "Sub Boom.flac" })
    {
        SCOPED_TRACE (name);

        // Search for it, pick its row and press "Load B", all through the window.
        auto& search = browser().getSearchField();
        search.grabKeyboardFocus();
        // Selecting all makes the typed words replace the previous loop's search text.
        search.selectAll();
        // The query is the file name without its extension, and it matches a single row.
        const auto words = juce::String (name).upToFirstOccurrenceOf (".", false, false);
        type (words);
        ASSERT_EQ (search.getText(), words);
        ASSERT_EQ (browser().getNumRows(), 1);
        browser().getFileList().selectRow (0);
        pump();

        // Index 1 is the "Load B" button.
        auto& loadB = browser().getLoadButton (1);
        ASSERT_TRUE (loadB.isEnabled());
        // The click is sent through the window's peer: a move, a left press 10 ms later and a
        // release at 60 ms, all at the button's centre in window coordinates.
        const auto at = window->getLocalArea (&loadB, loadB.getLocalBounds()).getCentre();
        const auto time = juce::Time::currentTimeMillis();
        mouseThroughPeer (*window->getPeer(), at, juce::ModifierKeys(), time);
        mouseThroughPeer (*window->getPeer(), at, juce::ModifierKeys::leftButtonModifier, time + 10);
        mouseThroughPeer (*window->getPeer(), at, juce::ModifierKeys(), time + 60);
        pump();

        EXPECT_EQ (browser().getMessage(), juce::String ("Loaded into B: ") + name);
        const auto sample = processor.loadSourceSample (1);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->name, name);
        EXPECT_EQ (sample->sampleRate, 44100.0f);

        // Source B alone sounds with the file, and is silent with a silent sample of the
        // same length in its place: the sound is the file's.
        const auto withFile = processor.renderVuru (2, -1, 0, 36);
        // A copy of the loaded sample is zeroed and installed into source B, keeping its length
        // and rate while only the audio changes.
        auto silent = std::make_shared<ombrel::WaveSample> (*sample);
        std::fill (silent->samples.begin(), silent->samples.end(), 0.0f);
        processor.installSourceSample (1, silent);
        const auto withSilence = processor.renderVuru (2, -1, 0, 36);

        // Channel 0 is compared across the whole rendered buffer.
        EXPECT_GT (withFile.getMagnitude (0, 0, withFile.getNumSamples()), 0.1f);
        EXPECT_LT (withSilence.getMagnitude (0, 0, withSilence.getNumSamples()), 1.0e-3f);
    }
}
} // namespace
