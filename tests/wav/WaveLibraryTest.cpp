/*
 * Tests a library that scans sample folders in the background and publishes each finished scan as
 * a shared snapshot, together with a text file listing the user's own folders. Each test builds a
 * throwaway TestMachine whose environment the library reads. It then waits until the scan count
 * reaches a target with the library idle, and checks the snapshot's entries and labels or the
 * exact bytes of the folders file. The tests cover reading that file (line ends, blank lines,
 * byte-order marks) and writing it (CR LF, one line per folder, refusal of missing folders or
 * paths holding a line break). They also cover a folder added mid-scan, stopping a scan on
 * destruction, the shared per-process instance, and several copies, in one process or in several,
 * adding folders without losing each other's.
 */
#include "wav/WaveLibrary.h"
#include "WaveTestMachine.h"
#include "common/LibraryFolder.h"
#include "support/ChildProcesses.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace vuru::test;

namespace
{
// Both conditions are needed: the count shows that the wanted scan finished, and idleness shows
// that no later scan is still running. waitUntil's result is passed back so that callers can
// ASSERT on it instead of reading a half-built snapshot.
bool waitForIdleAfter (const WaveLibrary& library, int scans)
{
    return waitUntil ([&] { return library.getScanCount() >= scans && ! library.isBusy(); });
}
} // namespace

TEST (WaveLibrary, PublishesEachFinishedScanAsANewSnapshot)
{
    TestMachine machine;
    machine.root.touch ("config/Ombrel Vuru/Library/vuru1.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/Vuru10.WAV");
    machine.root.touch ("config/Ombrel Vuru/Library/vuru2.wav");

    WaveLibrary library (machine.environment());
    // A snapshot exists as soon as the library is built, before its first scan has finished, so a
    // reader never gets null.
    ASSERT_NE (library.getCurrentScan(), nullptr);
    ASSERT_TRUE (waitForIdleAfter (library, 1));

    const auto first = library.getCurrentScan();
    EXPECT_EQ (library.getScanCount(), 1);
    // Natural order with case ignored: the digit runs compare as numbers, so 1 < 2 < 10 puts
    // "Vuru10.WAV" last even though '1' sorts before '2' as text.
    EXPECT_EQ (fileNamesOf (first->entries), juce::StringArray ("vuru1.wav", "vuru2.wav", "Vuru10.WAV"));

    // A rescan publishes a new snapshot; a reader keeps the one it holds.
    machine.root.touch ("config/Ombrel Vuru/Library/vuru3.wav");
    library.requestRescan();
    ASSERT_TRUE (waitForIdleAfter (library, 2));

    const auto second = library.getCurrentScan();
    // The old pointer still lists three files after the rescan, so a finished snapshot is
    // replaced, never changed in place.
    EXPECT_NE (second, first);
    EXPECT_EQ (fileNamesOf (first->entries), juce::StringArray ("vuru1.wav", "vuru2.wav", "Vuru10.WAV"));
    EXPECT_EQ (fileNamesOf (second->entries), juce::StringArray ("vuru1.wav", "vuru2.wav", "vuru3.wav", "Vuru10.WAV"));
    EXPECT_EQ (library.getScanCount(), 2);
}

TEST (WaveLibrary, FoldersFileReadsTheSameWhateverItsLineEnds)
{
    TestMachine machine;
    machine.root.touch ("Kicks/k.wav");
    machine.root.touch ("Snares/s.wav");
    const auto kicks = (machine.root / "Kicks").getFullPathName();
    const auto snares = (machine.root / "Snares").getFullPathName();

    // The same three entries are written with CR LF, with LF plus blank and space-only lines, and
    // with mixed ends and a tab-only line. Every form must read back as the same three entries,
    // with nothing empty between them.
    const juce::String contents[] = {
        kicks + "\r\n" + snares + "\r\nrelative/Claps",
        "\n" + kicks + "\n\n   \n" + snares + "\nrelative/Claps\n",
        kicks + "\r\n\r\n" + snares + "\n\t\r\nrelative/Claps\r\n\r\n",
    };

    for (auto& content : contents)
    {
        // Each round rewrites the file and builds a new library, so each content is read fresh at
        // construction.
        machine.libraryFolder().createDirectory();
        machine.libraryFolder().getChildFile ("Wave folders.txt").replaceWithText (content);

        WaveLibrary library (machine.environment());
        EXPECT_EQ (library.getUserFolders(), juce::StringArray (kicks, snares, "relative/Claps"));

        // The relative entry stays in the list but names no folder to scan.
        ASSERT_TRUE (waitForIdleAfter (library, 1));
        // "relative/Claps" gets no label. Each absolute folder is labelled "My folders / " plus
        // its last path part, after the library's own label.
        EXPECT_EQ (library.getCurrentScan()->labels,
                   juce::StringArray ("Ombrel Vuru Library", "My folders / Kicks", "My folders / Snares"));
    }
}

TEST (WaveLibrary, AddUserFolderStoresEachFolderOnceWithCrLf)
{
    TestMachine machine;
    machine.root.touch ("Kicks/k.wav");
    machine.root.touch ("Snares/s.wav");
    machine.root.makeFolder ("KICKS"); // the same folder on a case-insensitive file system
    const auto kicks = machine.root / "Kicks";
    const auto snares = machine.root / "Snares";

    WaveLibrary library (machine.environment());
    ASSERT_TRUE (waitForIdleAfter (library, 1));

    EXPECT_TRUE (library.addUserFolder (kicks));
    // "KICKS" is accepted (true) but adds no second line: the expected file and list below hold
    // Kicks only once.
    EXPECT_TRUE (library.addUserFolder (machine.root / "KICKS"));
    EXPECT_TRUE (library.addUserFolder (snares));

    const auto file = library.getFoldersFile();
    // Lines are joined with CR LF and nothing follows the last one, whatever the platform.
    const auto expected = kicks.getFullPathName() + "\r\n" + snares.getFullPathName();
    EXPECT_EQ (bytesOf (file), bytesOf (expected));
    EXPECT_EQ (library.getUserFolders(), juce::StringArray (kicks.getFullPathName(), snares.getFullPathName()));

    ASSERT_TRUE (waitForIdleAfter (library, 2));
    const auto scan = library.getCurrentScan();
    EXPECT_EQ (fileNamesOf (scan->entries), juce::StringArray ("k.wav", "s.wav"));

    // Adding a listed folder again still saves and rescans.
    const auto scansBefore = library.getScanCount();
    // A folder that is already listed still returns true and triggers a scan, but the file keeps
    // the same bytes.
    EXPECT_TRUE (library.addUserFolder (kicks));
    EXPECT_TRUE (waitForIdleAfter (library, scansBefore + 1));
    EXPECT_EQ (bytesOf (file), bytesOf (expected));

    // A folder that does not exist is refused and changes nothing.
    EXPECT_FALSE (library.addUserFolder (machine.root / "Missing"));
    // A path to a file, not a folder, is refused in the same way as a missing one.
    EXPECT_FALSE (library.addUserFolder (machine.root / "Kicks/k.wav"));
    EXPECT_EQ (library.getUserFolders().size(), 2);
    EXPECT_EQ (bytesOf (file), bytesOf (expected));

    // A new library reads the saved list back.
    WaveLibrary reopened (machine.environment());
    // The list is stored only in the file, so a second instance built later sees the same folders.
    EXPECT_EQ (reopened.getUserFolders(), library.getUserFolders());
}

TEST (WaveLibrary, AddUserFolderFailsWhenTheListCannotBeSaved)
{
    TestMachine machine;
    machine.root.touch ("Kicks/k.wav");
    machine.libraryFolder().getParentDirectory().createDirectory();
    // With a plain file at the library folder's path, the folders file cannot be created.
    // addUserFolder must then return false, keep the list empty and leave the blocking file in
    // place.
    machine.libraryFolder().create(); // a file where the library folder belongs

    WaveLibrary library (machine.environment());
    EXPECT_FALSE (library.addUserFolder (machine.root / "Kicks"));
    EXPECT_TRUE (library.getUserFolders().isEmpty());
    EXPECT_TRUE (machine.libraryFolder().existsAsFile());
}

TEST (WaveLibrary, AddingAFolderDuringAScanLeadsToExactlyOneMoreScan)
{
    TestMachine machine;
    machine.root.touch ("Kicks/k.wav");

    // The first scan stops at its first environment look-up until released.
    juce::WaitableEvent scanEntered, release;
    std::atomic<int> lookUps{ 0 };
    auto env = machine.environment();
    // The first environment look-up blocks the scanning thread until `release`, so the folder is
    // added while the first scan is known to be running. Later look-ups return at once. The 20 s
    // wait only bounds a failing run.
    env.getVariable = [&] (const juce::String&)
    {
        if (lookUps++ == 0)
        {
            scanEntered.signal();
            release.wait (20000);
        }

        return juce::String();
    };

    WaveLibrary library (env);
    ASSERT_TRUE (scanEntered.wait (20000));
    // Busy with no scan counted yet shows that the first scan is still running.
    EXPECT_TRUE (library.isBusy());
    EXPECT_EQ (library.getScanCount(), 0);

    EXPECT_TRUE (library.addUserFolder (machine.root / "Kicks"));
    release.signal();

    // The add during the scan yields exactly one more scan, and that scan sees Kicks. The count is
    // 2, not 3.
    ASSERT_TRUE (waitForIdleAfter (library, 2));
    EXPECT_EQ (library.getScanCount(), 2);
    EXPECT_EQ (fileNamesOf (library.getCurrentScan()->entries), juce::StringArray ("k.wav"));

    // Idle now: nothing else was queued.
    EXPECT_FALSE (library.isBusy());
}

TEST (WaveLibrary, DestroyingTheLibraryStopsARunningScan)
{
    TestMachine machine;
    juce::WaitableEvent scanEntered;
    std::atomic<bool> exitSeen{ false };

    auto env = machine.environment();
    // The look-up polls currentThreadShouldExit like a long walk would, giving up after 20 s.
    // exitSeen records whether it left because of an exit request.
    env.getVariable = [&] (const juce::String&)
    {
        scanEntered.signal();

        // Stands for a long folder walk that polls for the exit request.
        const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

        while (! juce::Thread::currentThreadShouldExit() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (1);

        exitSeen = juce::Thread::currentThreadShouldExit();
        return machine.root.get().getFullPathName();
    };

    auto library = std::make_unique<WaveLibrary> (env);
    ASSERT_TRUE (scanEntered.wait (20000));
    EXPECT_TRUE (library->isBusy());

    const auto start = juce::Time::getMillisecondCounter();
    // Destroying the library must ask its scanning thread to exit and wait for it. Finishing well
    // under the 20 s fallback shows the request was seen, not waited out.
    library.reset();

    EXPECT_TRUE (exitSeen);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 10000u);
}

TEST (WaveLibrary, OneSharedLibraryPerProcessWhileAnyoneHoldsIt)
{
    auto first = getSharedWaveLibrary();
    auto second = getSharedWaveLibrary();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getFoldersFile(), getWaveFoldersFile());

    // The weak_ptr expires only after both holders release, so the shared instance lives exactly
    // as long as someone holds it.
    std::weak_ptr<WaveLibrary> watcher = first;
    first.reset();
    EXPECT_FALSE (watcher.expired());
    second.reset();
    EXPECT_TRUE (watcher.expired());

    // A new holder gets a fresh library that scans again.
    auto fresh = getSharedWaveLibrary();
    ASSERT_NE (fresh, nullptr);
    EXPECT_TRUE (waitForIdleAfter (*fresh, 1));
}

TEST (WaveLibrary, ByteOrderMarksAreNoPartOfTheFirstFolder)
{
    // Found by fuzzing: a file starting with two byte-order marks listed a folder
    // named U+FEFF, which a rewrite of the file then lost.
    TemporaryFolder folder;
    const auto file = folder / "Wave folders.txt";

    // UTF-8 with one and with two marks, and UTF-16LE with two FF FE marks. The last string is
    // given a length because it holds NUL bytes. The 19 characters of "/a/Kicks\r\n/b/Snares" take
    // 38 bytes, plus 4 for the marks, giving 42.
    const std::string contents[] = {
        "\xef\xbb\xbf/a/Kicks\r\n/b/Snares",
        "\xef\xbb\xbf\xef\xbb\xbf/a/Kicks\r\n/b/Snares",
        std::string ("\xff\xfe\xff\xfe/\0a\0/\0K\0i\0c\0k\0s\0\r\0\n\0/\0b\0/\0S\0n\0a\0r\0e\0s\0", 42),
    };

    for (const auto& bytes : contents)
    {
        file.replaceWithData (bytes.data(), bytes.size());
        EXPECT_EQ (readWaveFoldersFile (file), juce::StringArray ("/a/Kicks", "/b/Snares"));
    }

    // The minimised input: nothing but two marks lists nothing.
    file.replaceWithData ("\xff\xfe\xff\xfe", 4);
    // A file holding only marks must give an empty list, not an entry made of a mark.
    EXPECT_TRUE (readWaveFoldersFile (file).isEmpty());
}

TEST (WaveLibrary, TwoCopiesAddingFoldersKeepEachOthers)
{
    // Two copies of the plug-in (a VST3 and an LV2 in one host), each started before
    // the other added anything.
    TestMachine machine;
    machine.root.touch ("Kicks/k.wav");
    machine.root.touch ("Snares/s.wav");
    machine.libraryFolder().createDirectory();
    machine.libraryFolder().getChildFile ("Wave folders.txt").replaceWithText ("/old/Claps");
    const auto kicks = (machine.root / "Kicks").getFullPathName();
    const auto snares = (machine.root / "Snares").getFullPathName();

    WaveLibrary first (machine.environment());
    // Both copies load the file, holding only "/old/Claps", before either adds anything. Each add
    // must therefore merge with what is on disk rather than write its own stale list.
    WaveLibrary second (machine.environment());
    ASSERT_TRUE (waitForIdleAfter (first, 1));
    ASSERT_TRUE (waitForIdleAfter (second, 1));

    EXPECT_TRUE (first.addUserFolder (machine.root / "Kicks"));
    EXPECT_TRUE (second.addUserFolder (machine.root / "Snares"));

    const juce::StringArray all ("/old/Claps", kicks, snares);
    EXPECT_EQ (readWaveFoldersFile (first.getFoldersFile()), all);
    // The second copy's list already holds the first copy's folder after its own add, so saving
    // re-reads the file.
    EXPECT_EQ (second.getUserFolders(), all);

    // The first copy lists the other's folder from its next scan on.
    const auto scans = first.getScanCount();
    first.requestRescan();
    ASSERT_TRUE (waitForIdleAfter (first, scans + 1));
    // The first copy picks up the second copy's folder only when it rescans.
    EXPECT_EQ (first.getUserFolders(), all);
    EXPECT_EQ (fileNamesOf (first.getCurrentScan()->entries), juce::StringArray ("k.wav", "s.wav"));
}

TEST (WaveLibrary, AFolderWhosePathBreaksTheLineIsRefused)
{
    TestMachine machine;
    const auto folder = machine.root.makeFolder ("Kicks\nSnares");
    ASSERT_TRUE (folder.isDirectory());

    WaveLibrary library (machine.environment());
    // A line break in the path would split it across two lines of the file, so the folder is
    // refused and the file is never created.
    EXPECT_FALSE (library.addUserFolder (folder));
    EXPECT_TRUE (library.getUserFolders().isEmpty());
    EXPECT_FALSE (library.getFoldersFile().exists());
}

#if JUCE_LINUX
TEST (WaveLibrary, CopiesInSeparateProcessesAddingAtOnceKeepEachOthers)
{
    TestMachine machine;
    // 4 × 6 = 24 distinct folders, each made before the children start.
    constexpr int copies = 4, foldersEach = 6;
    juce::StringArray expected;

    for (int copy = 0; copy < copies; ++copy)
        for (int n = 0; n < foldersEach; ++n)
            expected.add (
                machine.root.makeFolder ("Copy " + juce::String (copy) + "/Folder " + juce::String (n)).getFullPathName());

    machine.libraryFolder().createDirectory();
    std::vector<pid_t> children;

    for (int copy = 0; copy < copies; ++copy)
        children.push_back (vuru::test::forkChild (
            [&, copy]
            {
                // Each child builds its own library in its own process over the shared folders
                // file. It stops with 1 at the first refused add and returns 0 only when all six
                // are stored.
                WaveLibrary library (machine.environment());

                for (int n = 0; n < foldersEach; ++n)
                    if (! library.addUserFolder (juce::File (expected[copy * foldersEach + n])))
                        return 1;

                return 0;
            }));

    for (auto child : children)
        EXPECT_EQ (vuru::test::waitForChild (child), 0);

    auto listed = readWaveFoldersFile (machine.libraryFolder().getChildFile ("Wave folders.txt"));
    // The children's writes interleave in any order, so both lists are sorted before comparing.
    // All 24 must be there with none lost.
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);
}
#endif
