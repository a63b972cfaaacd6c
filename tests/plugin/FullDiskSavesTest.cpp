// Every file the plug-in writes, saved onto a full disk: a file-size limit in a
// forked child stands in for the disk (SIGXFSZ ignored, so the write that crosses
// the limit comes back short and the next one fails), and a read-only folder for
// one we may not write to. Each save must report failure and leave the file that
// was there byte for byte, with nothing else left behind.

#include "common/LibraryFolder.h"
#include "plugin/KickLibrary.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/SetupFile.h"
#include "plugin/WavExport.h"
#include "support/ChildProcesses.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"
#include "theme/ThemeStore.h"
#include "wav/WaveLibrary.h"

#if JUCE_LINUX
#include <csignal>
#include <sys/resource.h>

using vuru::test::bytesOf;
using vuru::test::TemporaryFolder;

namespace
{
/** Everything in the folder, hidden files (the temporary ones) included, with sizes. */
juce::StringArray listingOf (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder) + " " + juce::String (entry.getFileSize()));

    names.sort (false);
    return names;
}

enum class ChildResult
{
    reportedFailure,
    reportedSuccess,
    broken
};

/** Runs the save in a forked child, under a file-size limit when one is given, and
    as an unprivileged user when asked (as root, a read-only folder would not stop it).
*/
ChildResult saveInChild (const std::function<bool()>& save, rlim_t fileSizeLimit, bool asUnprivilegedUser)
{
    const auto exitCode = vuru::test::waitForChild (vuru::test::forkChild (
        [&]
        {
            std::signal (SIGXFSZ, SIG_IGN);

            if (fileSizeLimit != RLIM_INFINITY)
            {
                const rlimit limit{ fileSizeLimit, fileSizeLimit };

                if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
                    return 3;
            }

            if (asUnprivilegedUser && geteuid() == 0 && (setgid (65534) != 0 || setuid (65534) != 0))
                return 3;

            return save() ? 1 : 0;
        }));

    if (exitCode == 0)
        return ChildResult::reportedFailure;

    return exitCode == 1 ? ChildResult::reportedSuccess : ChildResult::broken;
}

struct Writer
{
    const char* name;
    juce::String fileName;
    std::string oldContent; ///< the good file a failed save must keep; empty: no file there
    std::function<bool (const juce::File& folder)> save;
};

const char* const oldThemes = R"(<?xml version="1.0" encoding="UTF-8"?>
<OmbrelVuruThemes selected="Dusk">
  <Theme name="Night" background="101010" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Dusk" background="303030" accent="FF8800" secondary="AABBCC"/>
  <Theme name="Paper" background="F0F0F0" accent="2040A0" secondary="606060"/>
</OmbrelVuruThemes>
)";
} // namespace

TEST (FullDiskSaves, EveryWriterFailsAndKeepsTheOldFileByteForByte)
{
    // A setup with a WAV in it and a WAV export run to several hundred kilobytes, so
    // "mid-file" is many writes in.
    Processor processor;
    processor.installSourceSample (1, vurutest::makeWave (0.25f, 60000));
    vurutest::setParameter (processor, "b0", 70.0f);

    const Writer writers[] = {
        { "setup file", "kick.ombrelkick", "<?xml version=\"1.0\"?>\n<OmbrelVuru/>\n",
          [&] (const juce::File& folder) { return saveSetupFile (processor, folder.getChildFile ("kick.ombrelkick")); } },
        { "WAV export", "kick.wav", "RIFF an older kick",
          [&] (const juce::File& folder) { return exportVuruWav (processor, folder.getChildFile ("kick.wav"), 0); } },
        // The drag-out writes a new file each time, through the same export.
        { "drag-out WAV", "Ombrel Vuru.wav", "",
          [&] (const juce::File& folder) { return exportVuruWav (processor, folder.getChildFile ("Ombrel Vuru.wav"), 2); } },
        { "Themes.xml", "Themes.xml", oldThemes,
          [] (const juce::File& folder)
          {
              const studio::ThemeColours sea{ "Deep sea", juce::Colour (0xff001020), juce::Colour (0xff00c0ff),
                                              juce::Colour (0xff80a0b0) };
              return studio::saveThemeChoice (sea, true, folder.getChildFile ("Themes.xml"));
          } },
        // A kick with its WAV, replacing an older kick of its name.
        { "kick file", "Kicks/Thump.vurukick", "<OmbrelVuruKick an older kick/>",
          [&] (const juce::File& folder)
          {
              return KickLibrary (folder).overwrite (processor.model.kickOfSource (1, "Thump", "Deep")).outcome
                     == KickLibrary::Outcome::done;
          } },
        { "Kick favourites.txt", "Kick favourites.txt", "Older.vurukick\r\nOldest.vurukick",
          [] (const juce::File& folder)
          { return KickLibrary (folder).setFavourite (folder.getChildFile ("Kicks/New.vurukick"), true); } },
        { "Wave folders.txt", "Wave folders.txt", "/old/Kicks\r\n/old/Snares",
          [] (const juce::File& folder)
          {
              WaveScanEnvironment environment;
              environment.libraryFolder = folder;
              environment.getVariable = [] (const juce::String&) { return juce::String(); };
              WaveLibrary library (environment);
              return library.addUserFolder (folder.getChildFile ("My kicks"));
          } },
    };

    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        TemporaryFolder folder;
        folder.makeFolder ("My kicks");
        folder.makeFolder ("Kicks");
        const auto target = folder / writer.fileName;

        const auto putOldFileBack = [&]
        {
            target.deleteFile();

            if (! writer.oldContent.empty())
                target.replaceWithData (writer.oldContent.data(), writer.oldContent.size());
        };

        // What a save writes with room to spare.
        putOldFileBack();
        ASSERT_TRUE (writer.save (folder.get()));
        const auto written = bytesOf (target);
        const auto size = (rlim_t) written.size();
        ASSERT_GT (size, 32u); // the first limit stays below half of it

        struct Case
        {
            const char* name;
            rlim_t fileSizeLimit;
            bool readOnlyFolder;
        };

        const Case cases[] = {
            { "limit below the header", 16, false },
            { "limit mid-file", size / 2, false },
            { "limit one byte short", size - 1, false },
            { "read-only folder", RLIM_INFINITY, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            putOldFileBack();
            const auto before = listingOf (folder.get());
            target.getParentDirectory().setReadOnly (c.readOnlyFolder);

            const auto result = saveInChild ([&] { return writer.save (folder.get()); }, c.fileSizeLimit, c.readOnlyFolder);
            target.getParentDirectory().setReadOnly (false);

            EXPECT_EQ (result, ChildResult::reportedFailure);
            EXPECT_EQ (listingOf (folder.get()), before) << "nothing added, removed or resized";

            if (writer.oldContent.empty())
                EXPECT_FALSE (target.exists());
            else
                EXPECT_EQ (bytesOf (target), bytesOf (writer.oldContent));
        }

        // The limit alone is no failure: with exactly enough room the save is whole.
        putOldFileBack();
        EXPECT_EQ (saveInChild ([&] { return writer.save (folder.get()); }, size, false), ChildResult::reportedSuccess);
        EXPECT_EQ (bytesOf (target), written);
    }
}
#endif
