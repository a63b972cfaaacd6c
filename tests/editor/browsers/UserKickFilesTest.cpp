// "Save kick…", "Rename…", "Delete" and "Show in folder" in the preset window: a save
// and load through the window of every per-source parameter and a WAV, into each
// source, bit for bit; names taken, refused names and a disk that refuses.

#include "UserKicksTestSupport.h"
#include "editor/browsers/UserKickActions.h"

#include <random>

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;
using vurutest::userKick;

// Builds on the shared user-kick fixture: its processor, browser and library, and the desktop
// whose recorded forms, questions, warnings and revealed files the tests answer and inspect.
struct UserKickFiles : vurutest::UserKicksFixture
{
    // The names of the files directly in the kick folder, sorted with case counted so that
    // comparisons do not depend on the order the disk lists them in.
    juce::StringArray kickFiles() const
    {
        juce::StringArray names;

        for (const auto& file : library().folder().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    /** "Save kick…" with the form answered (nothing: cancelled). */
    void saveAs (std::optional<juce::StringArray> answer)
    {
        // Counting the forms first proves that this click opened exactly one; answering with
        // nothing cancels it, and pumping messages lets whatever the answer started finish before
        // the disk is checked.
        const auto formsBefore = desktop.forms.size();
        click (browser->getSaveButton());
        ASSERT_EQ (desktop.forms.size(), formsBefore + 1) << "the form opens";
        desktop.answerForm (std::move (answer));
        pumpMessages();
    }

    /** Sets every per-source parameter of a source to a value drawn from the seed. */
    void scramble (int source, unsigned seed)
    {
        // Seeded, so each source gets the same values on every run and a failure can be repeated.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        // Each parameter gets a value spread over its whole range, from minimum to maximum.
        for (int i = 0; i < ombrel::numSourceParameters; ++i)
        {
            const auto& info = ombrel::sourceParameterInfo (i);
            vurutest::setParameter (processor, ombrel::ParameterIds::source (source, i),
                                    info.minimum + (info.maximum - info.minimum) * unit (random));
        }

        auto wave = std::make_shared<ombrel::WaveSample>();
        wave->name = ("Scrambled " + ombrel::sourceLetter (source) + ".wav").toStdString();
        wave->sampleRate = 44100.0f;

        // Source A gets 3000 samples and D gets 4500, so each source's WAV differs in length as
        // well as in content.
        for (int n = 0; n < 3000 + 500 * source; ++n)
            wave->samples.push_back (unit (random) * 2.0f - 1.0f);

        processor.installSourceSample (source, wave);
    }
};
} // namespace

TEST_F (UserKickFiles, SaveAndLoadThroughTheWindowCarryEveryValueAndTheWavIntoEachSource)
{
    make();

    // Saves from each source in turn, then loads that kick into all four sources, so every pairing
    // of saving source and loading source is checked.
    for (int from = 0; from < 4; ++from)
    {
        const auto name = "Mine " + ombrel::sourceLetter (from);
        SCOPED_TRACE (name);
        scramble (from, 1234u + (unsigned) from);
        // The save reads its source from this provider, so pointing it at from makes the form save
        // that source.
        browser->setEditSourceProvider ([from] { return from; });

        // Captured before the save, for comparison with each load below.
        const auto values = vurutest::sourceValues (processor, from);
        const auto sample = processor.loadSourceSample (from);
        const auto presetClick = processor.model.presetClickOfSource (from);
        // The two answers fill the Name and Style fields checked below.
        saveAs (juce::StringArray{ name, "Deep" });

        const auto& form = desktop.forms.back();
        EXPECT_EQ (form.title, "Save kick");
        EXPECT_EQ (form.okText, "Save");
        ASSERT_EQ (form.fields.size(), 2u);
        EXPECT_EQ (form.fields[0].label, "Name");
        EXPECT_EQ (form.fields[1].label, "Style");
        EXPECT_EQ (form.fields[1].choices, UserKickActions::styleWords);
        EXPECT_EQ (form.owner, browser.get());
        // The file name is the typed name plus .vurukick, and the new kick's selection key is
        // "user:" plus that name.
        ASSERT_TRUE (library().folder().getChildFile (name + ".vurukick").existsAsFile());
        EXPECT_EQ (selected(), "user:" + name) << "the new kick is selected";
        EXPECT_EQ (browser->selectedEntry()->style, "Deep");

        for (int into = 0; into < 4; ++into)
        {
            SCOPED_TRACE (into);
            click (browser->getLoadButton (into));
            // A load gives the target source exactly the saved parameter values; the WAV's
            // samples, rate and name, the kick name and the preset click follow with them.
            EXPECT_EQ (vurutest::sourceValues (processor, into), values) << "bit for bit";
            const auto loaded = processor.loadSourceSample (into);
            ASSERT_NE (loaded, nullptr);
            EXPECT_EQ (loaded->samples, sample->samples);
            EXPECT_EQ (loaded->sampleRate, sample->sampleRate);
            EXPECT_EQ (loaded->name, sample->name);
            EXPECT_EQ (processor.model.kickNameOfSource (into), name);
            EXPECT_EQ (processor.model.presetClickOfSource (into), presetClick);
        }
    }

    // Four saves with four names leave exactly four files.
    EXPECT_EQ (kickFiles(), juce::StringArray ({ "Mine A.vurukick", "Mine B.vurukick", "Mine C.vurukick", "Mine D.vurukick" }));
    EXPECT_TRUE (desktop.warnings.empty());
    EXPECT_TRUE (desktop.questions.empty());
}

TEST_F (UserKickFiles, TheFormStartsWithTheSourcesKickAndACancelSavesNothing)
{
    make();
    // Source index 2 is C, as the form's message checks.
    browser->setEditSourceProvider ([] { return 2; });
    // Cancelled, so the fields keep their starting text and no file appears.
    saveAs (std::nullopt);
    ASSERT_EQ (desktop.forms.size(), 1u);
    // An untouched source offers its factory kick's name and style.
    EXPECT_EQ (desktop.forms[0].fields[0].text, "Low Tide") << "C's factory kick";
    EXPECT_EQ (desktop.forms[0].fields[1].text, "Deep");
    EXPECT_TRUE (desktop.forms[0].message.contains ("source C")) << desktop.forms[0].message;
    EXPECT_TRUE (kickFiles().isEmpty());

    // A source holding a user kick offers its name and style.
    saveByHand (userKick ("Attic", "Hollow", 70.0f, 200.0f));
    browser->rescan();
    ASSERT_EQ (loadKickFileIntoSource (processor.model, 2, library().folder().getChildFile ("Attic.vurukick")), "");
    saveAs (std::nullopt);
    EXPECT_EQ (desktop.forms[1].fields[0].text, "Attic");
    EXPECT_EQ (desktop.forms[1].fields[1].text, "Hollow");
    // Still only the hand-written file: the second cancel saved nothing.
    EXPECT_EQ (kickFiles(), juce::StringArray ("Attic.vurukick"));
}

TEST_F (UserKickFiles, ANameTakenAsksBeforeReplacingAndKeepsTheOldKickOtherwise)
{
    make();
    const auto fundamental = ombrel::ParameterIds::source (0, ombrel::sp::fundamental);
    // The first save writes 50 Hz, which tells the original file apart from a replacement at 61
    // Hz.
    vurutest::setParameter (processor, fundamental, 50.0f);
    saveAs (juce::StringArray{ "Thump", "Deep" });
    const auto file = library().folder().getChildFile ("Thump.vurukick");
    // Keeps the first file's bytes, to show that answering "Keep it" leaves the file untouched.
    juce::MemoryBlock first;
    ASSERT_TRUE (file.loadFileAsData (first));

    struct Case
    {
        const char* typed;
        bool replace;
        float expectedHz;
    };

    // Both names map to the existing Thump.vurukick, ignoring case and surrounding spaces. The
    // order matters: the kept case compares against the first bytes, which the replace case then
    // changes.
    const Case cases[] = {
        { "  thump ", false, 50.0f }, // the same file name, ignoring case and spaces: kept
        { "THUMP", true, 61.0f },     // replaced in the same file
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Set before each save, so a kept file that still reads 50 proves it was not overwritten.
        vurutest::setParameter (processor, fundamental, 61.0f);
        desktop.questions.clear();
        saveAs (juce::StringArray{ c.typed, "Punch" });

        ASSERT_EQ (desktop.questions.size(), 1u) << "asked before replacing";
        EXPECT_EQ (desktop.questions[0].title, "Save kick");
        EXPECT_TRUE (desktop.questions[0].message.contains ("Thump.vurukick")) << desktop.questions[0].message;
        EXPECT_EQ (desktop.questions[0].yesText, "Replace");
        EXPECT_EQ (desktop.questions[0].noText, "Keep it");
        desktop.answerQuestion (c.replace);
        pumpMessages();

        // Whatever the answer, the folder holds one file with the original spelling.
        EXPECT_EQ (kickFiles(), juce::StringArray ("Thump.vurukick")) << "never two files, never a silent overwrite";
        const auto reading = ombrel::readKickFile (file);
        ASSERT_TRUE (reading.kick.has_value());
        EXPECT_EQ (reading.kick->values[ombrel::sp::fundamental], c.expectedHz);

        if (! c.replace)
        {
            juce::MemoryBlock now;
            ASSERT_TRUE (file.loadFileAsData (now));
            EXPECT_EQ (now, first) << "byte for byte";
        }
    }

    // After the replace, the kick is listed under the typed name THUMP while its file keeps the
    // name Thump.vurukick.
    EXPECT_EQ (selected(), "user:THUMP") << "listed and selected under its new name";
    EXPECT_FALSE (listed().contains ("user:Thump"));
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (UserKickFiles, RefusedNamesAndARefusingDiskWarnAndChangeNothing)
{
    // "Kicks" is a file here, so nothing can be saved in it.
    libraryFolder().createDirectory();
    // A plain file where the kick folder should be makes the save fail at the disk.
    ASSERT_TRUE (library().folder().replaceWithText ("in the way"));
    make();
    saveAs (juce::StringArray{ "Solid", "Deep" });
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Save kick");
    EXPECT_TRUE (desktop.warnings[0].message.contains ("could not be saved")) << desktop.warnings[0].message;
    EXPECT_TRUE (desktop.warnings[0].message.contains (library().folder().getFullPathName()));
    // The blocking file keeps its text, so the failed save wrote nothing.
    EXPECT_EQ (library().folder().loadFileAsString(), "in the way");
    // Removed so that the later saves get past the disk and reach the name check.
    ASSERT_TRUE (library().folder().deleteFile());

    // Names made only of white space, or of white space and control characters, are refused.
    for (const char* name : { "   ", "\t\x01 \x7f" })
    {
        SCOPED_TRACE (name);
        desktop.warnings.clear();
        saveAs (juce::StringArray{ name, "Deep" });
        ASSERT_EQ (desktop.warnings.size(), 1u);
        EXPECT_TRUE (desktop.warnings[0].message.contains ("cannot be a kick's name")) << desktop.warnings[0].message;
        EXPECT_TRUE (kickFiles().isEmpty());
    }

    // Only the sixteen factory kicks are listed; none of the refused saves added an entry.
    EXPECT_EQ (browser->getEntries().size(), 16u);
    EXPECT_TRUE (desktop.questions.empty());
}

TEST_F (UserKickFiles, RenameDeleteAndShowInFolder)
{
    // Two kicks are saved straight to the folder before the window opens, and Attic is marked a
    // favourite.
    const auto attic = saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    saveByHand (userKick ("Mud", "", 51.0f, 430.0f));
    ASSERT_TRUE (library().setFavourite (attic, true));
    make();

    // Factory kicks cannot be renamed or deleted.
    select ("Blue Room");
    EXPECT_FALSE (browser->getRenameButton().isEnabled());
    EXPECT_FALSE (browser->getDeleteButton().isEnabled());
    EXPECT_TRUE (browser->getPreviewButton().isEnabled());
    click (browser->getShowFolderButton());
    EXPECT_EQ (desktop.revealed, juce::Array<juce::File> (library().folder())) << "no kick file: the folder";

    select ("user:Attic");
    EXPECT_TRUE (browser->getRenameButton().isEnabled());
    EXPECT_TRUE (browser->getDeleteButton().isEnabled());
    click (browser->getShowFolderButton());
    // For a user kick, Show in folder reveals that kick's file.
    EXPECT_EQ (desktop.revealed.getLast(), attic);

    struct Case
    {
        const char* typed;
        juce::StringArray files;
        juce::String selection, warning; // warning: a part of the message, empty for none
    };

    // The rows run in order on the same kick: Attic becomes Cellar, "MUD" clashes with
    // Mud.vurukick whatever its case, white space is refused, and a change of case alone renames
    // the kick to cellar while its file stays Cellar.vurukick.
    const Case cases[] = {
        { "Cellar", { "Cellar.vurukick", "Mud.vurukick" }, "user:Cellar", {} },
        { "MUD", { "Cellar.vurukick", "Mud.vurukick" }, "user:Cellar", "is in your kicks already" },
        { "  ", { "Cellar.vurukick", "Mud.vurukick" }, "user:Cellar", "cannot be a kick's name" },
        { "cellar", { "Cellar.vurukick", "Mud.vurukick" }, "user:cellar", {} }, // a change of case alone keeps the file
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        desktop.warnings.clear();
        click (browser->getRenameButton());
        ASSERT_FALSE (desktop.forms.empty());
        EXPECT_EQ (desktop.forms.back().title, "Rename kick");
        EXPECT_EQ (desktop.forms.back().fields.size(), 1u);
        desktop.answerForm (juce::StringArray (c.typed));
        pumpMessages();

        // Any "Kick favourites.txt" in the folder is dropped so that only kick files are compared.
        auto files = kickFiles();
        files.removeString ("Kick favourites.txt");
        EXPECT_EQ (files, c.files);
        EXPECT_EQ (selected(), c.selection);
        // One warning exactly when the case expects one, and none otherwise.
        EXPECT_EQ (desktop.warnings.size(), c.warning.isEmpty() ? 0u : 1u);

        if (c.warning.isNotEmpty() && ! desktop.warnings.empty())
        {
            EXPECT_TRUE (desktop.warnings[0].message.contains (c.warning)) << desktop.warnings[0].message;
        }
    }

    // The renamed kick is still a favourite.
    EXPECT_EQ (browser->selectedEntry()->favourite, true) << "the favourite mark moved along";

    // Delete asks first; "Cancel" keeps the kick.
    for (const bool confirm : { false, true })
    {
        click (browser->getDeleteButton());
        ASSERT_FALSE (desktop.questions.empty());
        EXPECT_EQ (desktop.questions.back().title, "Delete kick");
        EXPECT_TRUE (desktop.questions.back().message.contains ("Cellar.vurukick")) << desktop.questions.back().message;
        EXPECT_EQ (desktop.questions.back().yesText, "Delete");
        desktop.answerQuestion (confirm);
        pumpMessages();
        EXPECT_EQ (library().folder().getChildFile ("Cellar.vurukick").existsAsFile(), ! confirm);
    }

    // Choosing item 2 of the origin selector leaves only the remaining user kick, Mud, listed and
    // selected.
    vurutest::choose (browser->getOriginSelector(), 2);
    EXPECT_EQ (listed(), juce::StringArray ("user:Mud"));
    EXPECT_EQ (selected(), "user:Mud");
    // Cellar was the only favourite, so deleting it leaves no favourite file names.
    EXPECT_TRUE (library().favouriteFileNames().isEmpty());
    EXPECT_TRUE (desktop.warnings.empty());
}
