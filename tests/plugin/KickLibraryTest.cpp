// The user's kick library: safe file names from any name, no silent overwrite, rename
// and delete, scans that report damaged files and list the rest, and favourites that
// two copies of the plug-in change at once.

#include "plugin/KickLibrary.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/ChildProcesses.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

using namespace ombrel;
using Outcome = KickLibrary::Outcome;
using vuru::test::bytesOf;
using vuru::test::TemporaryFolder;

namespace
{
// Each kick differs only by name and fundamental. The fundamental shows which kick a file holds
// after an overwrite or a rename.
Kick namedKick (const juce::String& name, float fundamentalHz = 50.0f)
{
    Kick kick;
    kick.name = name;
    kick.style = "Soft";
    kick.values = presetSettings (0);
    kick.values[sp::fundamental] = fundamentalHz;
    kick.presetClick.fill (0.0f);
    kick.presetClick[5] = 100.0f;
    return kick;
}

// The names come back in scan order, so comparisons also check the order.
juce::StringArray namesListed (const KickLibrary& library)
{
    juce::StringArray names;

    for (const auto& entry : library.scan().kicks)
        names.add (entry.kick->name);

    return names;
}

juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;

    // The listing is not recursive but includes directories, so a stray folder left by a save
    // would also show up.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}
} // namespace

TEST (KickLibrary, NamesBecomeFileNamesSafeOnEveryPlatform)
{
    struct Case
    {
        juce::String name;
        juce::String fileName; // without the extension; empty: refused
        juce::String shownName;
    };

    // Worked outcomes: separators and characters forbidden on some platforms become underscores,
    // and a leading dot does too ("../../etc/passwd" becomes "_._.._etc_passwd"). Control
    // characters are dropped, and spaces and trailing dots or spaces are trimmed. Reserved device
    // names such as CON, con.low and NUL get an underscore after the stem, while COM10 and Console
    // do not. 150 characters are cut to 100. A name left empty is refused. The shown name keeps
    // the typed text apart from trimming and dropped control characters.
    const Case cases[] = {
        { "Deep One", "Deep One", "Deep One" },
        { "  padded  ", "padded", "padded" },
        { "a/b", "a_b", "a/b" },
        { "a\\b", "a_b", "a\\b" },
        { "<>:\"|?*", "_______", "<>:\"|?*" },
        { "../../etc/passwd", "_._.._etc_passwd", "../../etc/passwd" },
        { ".hidden", "_hidden", ".hidden" },
        { "tab\there\x01", "tabhere", "tabhere" },
        { "Kick. . .", "Kick", "Kick. . ." },
        { "CON", "CON_", "CON" },
        { "con.low", "con_.low", "con.low" },
        { "Lpt9", "Lpt9_", "Lpt9" },
        { "NUL .x", "NUL_ .x", "NUL .x" },
        { "COM10", "COM10", "COM10" },
        { "Console", "Console", "Console" },
        { juce::String::fromUTF8 ("Bässe 東京"), juce::String::fromUTF8 ("Bässe 東京"), juce::String::fromUTF8 ("Bässe 東京") },
        { juce::String::repeatedString ("x", 150), juce::String::repeatedString ("x", 100),
          juce::String::repeatedString ("x", 150) },
        { "   ", "", "" },
        { "", "", "" },
        { "...", "_", "..." },
        { "\x01\x02", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto fileName = KickLibrary::fileNameFor (c.name);
        EXPECT_EQ (fileName, c.fileName.isEmpty() ? juce::String() : c.fileName + kickFileExtension);

        // A fresh folder per case, so one case's file cannot make another case's name taken.
        TemporaryFolder folder;
        const KickLibrary library (folder.get());
        const auto result = library.save (namedKick (c.name));

        if (c.fileName.isEmpty())
        {
            EXPECT_EQ (result.outcome, Outcome::nameRefused);
            // A refused name leaves nothing on disk; the library folder may not even have been
            // created.
            EXPECT_FALSE (library.folder().exists() && filesIn (library.folder()).size() > 0);
            continue;
        }

        ASSERT_EQ (result.outcome, Outcome::done);
        // The file stays directly inside the library folder whatever the name; a ".." part cannot
        // move it elsewhere.
        EXPECT_EQ (result.file.getParentDirectory(), library.folder());
        EXPECT_EQ (filesIn (library.folder()), juce::StringArray (fileName));
        // The scan lists the kick's own name, not its file name.
        EXPECT_EQ (namesListed (library), juce::StringArray (c.shownName));
    }
}

TEST (KickLibrary, ASaveNeverReplacesAKickUnlessAskedTo)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    const auto first = library.save (namedKick ("a/b", 40.0f));
    ASSERT_EQ (first.outcome, Outcome::done);
    // The first file's bytes are kept so every refused save below can be shown to leave it
    // unchanged.
    const auto firstBytes = bytesOf (first.file);

    // The same name, a name making the same file name, the same name in other case.
    for (const auto* name : { "a/b", "a_b", "A_B", "  a/b  " })
    {
        SCOPED_TRACE (name);
        const auto again = library.save (namedKick (name, 90.0f));
        // Each name maps to the same file name when case is ignored, so the save is refused as
        // taken. The result names the file in the way.
        EXPECT_EQ (again.outcome, Outcome::nameTaken);
        EXPECT_EQ (again.file, first.file);
        EXPECT_EQ (bytesOf (first.file), firstBytes);
        EXPECT_EQ (filesIn (library.folder()).size(), 1);
    }

    // Asked: the kick in the way is replaced, in its own file.
    library.setFavourite (first.file, true);
    // "A_B" lands in the existing file at 90 Hz. The file keeps its original name, while the kick
    // inside takes the new name.
    const auto replaced = library.overwrite (namedKick ("A_B", 90.0f));
    ASSERT_EQ (replaced.outcome, Outcome::done);
    EXPECT_EQ (replaced.file, first.file);
    EXPECT_EQ (filesIn (library.folder()).size(), 1);
    const auto scan = library.scan();
    ASSERT_EQ (scan.kicks.size(), 1u);
    EXPECT_EQ (scan.kicks[0].kick->name, "A_B");
    EXPECT_EQ (scan.kicks[0].kick->values[sp::fundamental], 90.0f);
    EXPECT_TRUE (library.isFavourite (first.file));

    // Overwrite of a name nobody uses is a plain save.
    EXPECT_EQ (library.overwrite (namedKick ("Fresh")).outcome, Outcome::done);
    // The new name had no file, so a second file appears.
    EXPECT_EQ (filesIn (library.folder()).size(), 2);
}

TEST (KickLibrary, RenameMovesTheKickAndItsFavouriteButNeverOverAnother)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    const auto one = library.save (namedKick ("One", 41.0f)).file;
    const auto two = library.save (namedKick ("Two", 42.0f)).file;
    library.setFavourite (one, true);
    const auto twoBytes = bytesOf (two);

    struct Case
    {
        const char* name;
        juce::String newName;
        Outcome outcome;
    };

    // The third case is no refusal: "Tw?" becomes the free file name "Tw_", so that rename
    // succeeds.
    const Case refusals[] = { { "onto another kick", "Two", Outcome::nameTaken },
                              { "onto another kick in other case", "two", Outcome::nameTaken },
                              { "onto another kick through a separator", "Tw?", Outcome::done }, // "Tw_" is free
                              { "only spaces", "   ", Outcome::nameRefused } };

    for (const auto& c : refusals)
    {
        SCOPED_TRACE (c.name);
        const auto oneBytes = bytesOf (one);
        const auto result = library.rename (one, c.newName);
        EXPECT_EQ (result.outcome, c.outcome);

        // A successful rename moves the file away, so it is renamed back to "One". The favourite
        // must survive both moves.
        if (c.outcome == Outcome::done)
        {
            // Put it back for the next case.
            EXPECT_FALSE (one.exists());
            ASSERT_EQ (library.rename (result.file, "One").outcome, Outcome::done);
        }

        // After renaming through "Tw?" and back, the file holds "One" again, so its bytes match
        // the originals.
        EXPECT_EQ (bytesOf (one), oneBytes);
        EXPECT_EQ (bytesOf (two), twoBytes);
        EXPECT_TRUE (library.isFavourite (one));
    }

    // The rename moves the file, carries the favourite to the new file and stores the new name
    // inside it. The fundamental of 41 shows it is the same kick.
    const auto renamed = library.rename (one, "Uno");
    ASSERT_EQ (renamed.outcome, Outcome::done);
    EXPECT_FALSE (one.exists());
    EXPECT_EQ (renamed.file.getFileName(), juce::String ("Uno") + kickFileExtension);
    EXPECT_TRUE (library.isFavourite (renamed.file));
    EXPECT_FALSE (library.isFavourite (one));
    EXPECT_EQ (namesListed (library), juce::StringArray ("Two", "Uno"));
    EXPECT_EQ (library.scan().kicks[1].kick->values[sp::fundamental], 41.0f);

    // A new name of the same file name in other case keeps the file.
    const auto recased = library.rename (renamed.file, "UNO");
    ASSERT_EQ (recased.outcome, Outcome::done);
    // On this rename the file keeps its path, while the listed name changes to the new case.
    EXPECT_EQ (recased.file, renamed.file);
    EXPECT_EQ (namesListed (library), juce::StringArray ("Two", "UNO"));

    // Renaming a file that is not there reports missing rather than creating anything.
    EXPECT_EQ (library.rename (folder / "Kicks/Gone.vurukick", "Back").outcome, Outcome::missing);
}

TEST (KickLibrary, RemoveTakesTheFileAndItsFavourite)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    const auto one = library.save (namedKick ("One")).file;
    const auto two = library.save (namedKick ("Two")).file;
    library.setFavourite (one, true);
    library.setFavourite (two, true);

    // Removing deletes the file and drops its mark, leaving the other favourite in place.
    EXPECT_EQ (library.remove (one).outcome, Outcome::done);
    EXPECT_FALSE (one.exists());
    EXPECT_EQ (library.favouriteFileNames(), juce::StringArray (two.getFileName()));
    EXPECT_EQ (namesListed (library), juce::StringArray ("Two"));
    // Removing the same file again reports missing.
    EXPECT_EQ (library.remove (one).outcome, Outcome::missing);
}

TEST (KickLibrary, AScanListsWhatIsThereNowAndReportsDamagedFiles)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    ASSERT_EQ (library.save (namedKick ("Saved here")).outcome, Outcome::done);

    // Another copy saves one, the user copies one in by hand and damages another;
    // files of other kinds and hidden files (a save's temporary file) are not kicks.
    const KickLibrary otherCopy (folder.get());
    ASSERT_EQ (otherCopy.save (namedKick ("From the other copy")).outcome, Outcome::done);
    const auto shared = folder / "Shared.vurukick";
    // Written outside the library, then copied in under another file name. The scan lists it by
    // the kick name inside it.
    ASSERT_TRUE (writeKickFile (shared, namedKick ("Shared by a friend")));
    ASSERT_TRUE (shared.copyFileTo (library.folder().getChildFile ("copied in.vurukick")));
    // A root element without its end tag, which must appear among the refusals.
    library.folder().getChildFile ("Broken.vurukick").replaceWithText ("<OmbrelVuruKick formatVersion=\"1\" name=\"x\">");
    // A file with another extension is neither listed nor reported.
    library.folder().getChildFile ("notes.txt").replaceWithText ("not a kick");
    // A valid kick under a name with a leading dot is skipped, like a save's temporary file.
    ASSERT_TRUE (shared.copyFileTo (library.folder().getChildFile (".Saved here_temp1234.vurukick")));

    const auto scan = library.scan();
    juce::StringArray files, names;

    for (const auto& entry : scan.kicks)
    {
        files.add (entry.file.getFileName());
        names.add (entry.kick->name);
    }

    // The order ignores case: "copied in" comes before "From…" even though the uppercase F sorts
    // first by code.
    EXPECT_EQ (files, juce::StringArray ("copied in.vurukick", "From the other copy.vurukick", "Saved here.vurukick"));
    EXPECT_EQ (names, juce::StringArray ("Shared by a friend", "From the other copy", "Saved here"));
    // Only the damaged kick file is refused; the text file and the hidden file are not counted.
    ASSERT_EQ (scan.refusals.size(), 1);
    EXPECT_TRUE (scan.refusals[0].startsWith ("The kick file \"Broken.vurukick\" ")) << scan.refusals[0];

    // A scan of a library nobody saved into yet is empty, not an error.
    const KickLibrary fresh (folder / "elsewhere");
    // A library whose folder does not exist scans as empty with no refusals.
    EXPECT_TRUE (fresh.scan().kicks.empty());
    EXPECT_TRUE (fresh.scan().refusals.isEmpty());
}

TEST (KickLibrary, AFavouritesFileThatCannotBeReadIsNeverWritten)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    const auto kick = library.save (namedKick ("One")).file;

    // A folder where the file should be.
    library.favouritesFile().createDirectory();
    // A directory stands where the favourites file belongs. Marking fails and must leave the
    // directory as it was.
    EXPECT_FALSE (library.setFavourite (kick, true));
    EXPECT_TRUE (library.favouritesFile().isDirectory());
    library.favouritesFile().deleteRecursively();

    // Lines the user wrote by hand survive a change.
    const char handWritten[] = "\xef\xbb\xbf  Someone else.vurukick \r\n\r\nOne.vurukick\n";
    // The text starts with a byte-order mark and has a padded line, CRLF line ends and a blank
    // line, all of which reading must tolerate.
    library.favouritesFile().replaceWithData (handWritten, sizeof (handWritten) - 1);
    EXPECT_TRUE (library.isFavourite (kick));
    // Unmarking rewrites the list. The hand-written entry survives and comes back trimmed of its
    // spaces.
    EXPECT_TRUE (library.setFavourite (kick, false));
    EXPECT_EQ (library.favouriteFileNames(), juce::StringArray ("Someone else.vurukick"));
}

#if JUCE_LINUX || JUCE_MAC
TEST (KickLibrary, TwoCopiesMarkingFavouritesAtOnceKeepEachOthersMarks)
{
    TemporaryFolder folder;
    const KickLibrary library (folder.get());
    // Four copies mark eight kicks each, so thirty-two marks must all be kept.
    constexpr int copies = 4, kicksEach = 8;
    const auto nameOf = [] (int copy, int n) { return "Copy " + juce::String (copy) + " kick " + juce::String (n); };

    // Every kick is saved by the parent first, so the child processes only mark favourites.
    for (int copy = 0; copy < copies; ++copy)
        for (int n = 0; n < kicksEach; ++n)
            ASSERT_EQ (library.save (namedKick (nameOf (copy, n))).outcome, Outcome::done);

    std::vector<pid_t> children;

    for (int copy = 0; copy < copies; ++copy)
        children.push_back (vuru::test::forkChild (
            [&, copy]
            {
                // Each child process builds its own library on the same folder, as a separate copy
                // of the plug-in would.
                const KickLibrary mine (folder.get());

                for (int n = 0; n < kicksEach; ++n)
                    if (! mine.setFavourite (mine.folder().getChildFile (KickLibrary::fileNameFor (nameOf (copy, n))), true))
                        return 1;

                return 0;
            }));

    // Each child must exit with 0, meaning every one of its marks was accepted.
    for (auto child : children)
        EXPECT_EQ (vuru::test::waitForChild (child), 0);

    const auto favourites = library.favouriteFileNames();
    // The list must hold every mark, so none was lost to another process rewriting the file at the
    // same time.
    EXPECT_EQ (favourites.size(), copies * kicksEach);

    for (int copy = 0; copy < copies; ++copy)
        for (int n = 0; n < kicksEach; ++n)
            EXPECT_TRUE (favourites.contains (KickLibrary::fileNameFor (nameOf (copy, n)))) << nameOf (copy, n);
}
#endif
