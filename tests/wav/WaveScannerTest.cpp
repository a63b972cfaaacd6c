/*
 * Tests buildWaveScan, which collects wave entries (path, label, folder relative to the root it
 * was found under) and a list of root labels. It reads the plug-in's library folder, user folders,
 * and Ableton locations taken from environment variables, the host executable and Live's log
 * files. The scan gets the user folders from one callback and polls another for an exit request;
 * once a poll returns true, the scan returns no value. Also tested directly are sortWaveEntries
 * (natural, case-blind, stable order) and findAbletonLogFolders, which reads the Core Library and
 * User Library paths out of log lines.
 */
#include "WaveTestMachine.h"
#include "wav/WaveScanner.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vuru::test;

namespace
{
WaveScan scanOf (const TestMachine& machine, const juce::StringArray& userFolders = {})
{
    // The exit callback always returns false, so every scan here must finish. An empty WaveScan is
    // returned on failure so that the test goes on with the failure already recorded.
    auto scan = buildWaveScan (machine.environment(), [userFolders] { return userFolders; }, [] { return false; });
    EXPECT_TRUE (scan.has_value());
    return scan.value_or (WaveScan {});
}

juce::String sep (const char* a, const char* b)
{
    // Nested folders are reported with the platform's separator, so expected values are built the
    // same way.
    return juce::String (a) + juce::File::getSeparatorString() + b;
}
} // namespace

TEST (WaveScanner, ListsWavFilesSortedNaturallyWithFoldersRelativeToTheRoot)
{
    TestMachine machine;
    const auto library = machine.libraryFolder();
    machine.root.touch ("config/Ombrel Vuru/Library/vuru1.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/Vuru10.WAV");
    machine.root.touch ("config/Ombrel Vuru/Library/vuru2.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/Kits/Deep/kick.wav");
    // A folder whose name ends in ".wav" is walked into, not listed. Names starting with a dot,
    // files or folders, are skipped, as are "notes.txt" and "kick.wav.bak".
    machine.root.touch ("config/Ombrel Vuru/Library/Loops.wav/inner.WaV"); // a folder named like a WAV
    machine.root.touch ("config/Ombrel Vuru/Library/notes.txt");
    machine.root.touch ("config/Ombrel Vuru/Library/kick.wav.bak");
    machine.root.touch ("config/Ombrel Vuru/Library/.hidden.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/.cache/cached.wav");

    const auto scan = scanOf (machine);

    // Sorted by file name alone, whatever the folder: "inner.WaV" comes before "kick.wav", and
    // "Vuru10.WAV" comes after "vuru2.wav" because 10 > 2.
    EXPECT_EQ (fileNamesOf (scan.entries), juce::StringArray ("inner.WaV", "kick.wav", "vuru1.wav", "vuru2.wav", "Vuru10.WAV"));
    EXPECT_EQ (scan.labels, juce::StringArray ("Ombrel Vuru Library"));

    const auto* direct = findEntry (scan.entries, "vuru1.wav");
    ASSERT_NE (direct, nullptr);
    // A file lying directly in its root gets the folder ".".
    EXPECT_EQ (direct->folder, ".");
    EXPECT_EQ (direct->label, "Ombrel Vuru Library");
    EXPECT_EQ (direct->path, library.getChildFile ("vuru1.wav").getFullPathName());

    ASSERT_NE (findEntry (scan.entries, "kick.wav"), nullptr);
    EXPECT_EQ (findEntry (scan.entries, "kick.wav")->folder, sep ("Kits", "Deep"));
    EXPECT_EQ (findEntry (scan.entries, "inner.WaV")->folder, "Loops.wav");
}

TEST (WaveScanner, ListsAiffAndFlacBesideWavInAnyLetterCase)
{
    TestMachine machine;
    for (const auto* name : { "a.wav", "b.aif", "c.AIFF", "d.Flac", "e.aifc", "f.flac.txt", "g.mp3", "h.ogg", "i.aiff.bak" })
        machine.root.touch (juce::String ("config/Ombrel Vuru/Library/Mixed/") + name);

    // Only .wav, .aif, .aiff and .flac count, in any case. ".aifc", ".mp3", ".ogg" and names that
    // merely contain an extension before another are left out.
    EXPECT_EQ (fileNamesOf (scanOf (machine).entries), juce::StringArray ("a.wav", "b.aif", "c.AIFF", "d.Flac"));
}

TEST (WaveScanner, CreatesAMissingLibraryFolderAndLabelsItEvenWhenEmpty)
{
    TestMachine machine;
    ASSERT_FALSE (machine.libraryFolder().exists());

    const auto scan = scanOf (machine);

    // The scan creates the library folder, and its label is listed even with no files in it.
    EXPECT_TRUE (machine.libraryFolder().isDirectory());
    EXPECT_TRUE (scan.entries.empty());
    EXPECT_EQ (scan.labels, juce::StringArray ("Ombrel Vuru Library"));
}

TEST (WaveScanner, EqualNamesKeepTheirScanOrder)
{
    std::vector<WaveEntry> entries {
        { "/x/b10.wav", "1", "." }, { "/x/B2.wav", "2", "." }, { "/y/a.wav", "3", "." },
        { "/y/b2.wav", "4", "." },  { "/z/B2.wav", "5", "." }, { "/z/a1b.wav", "6", "." },
    };

    // Expected order by name: a.wav(3), a1b.wav(6), then B2/b2/B2 as 2, 4, 5, then b10.wav(1). The
    // three names equal when case is ignored keep their input order, so the sort is stable. 2
    // sorts before 10 by value.
    sortWaveEntries (entries);

    juce::StringArray order;

    for (auto& entry : entries)
        order.add (entry.label);

    EXPECT_EQ (order, juce::StringArray ("3", "6", "2", "4", "5", "1"));
}

TEST (WaveScanner, UserFoldersAreLabelledByNameAndFilesAreListedOnce)
{
    TestMachine machine;
    machine.root.touch ("Samples/Kicks/k1.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/Inside/in.wav");
    machine.root.touch ("config/Ombrel Vuru/Library/top.wav");

    const juce::StringArray userFolders {
        (machine.root / "Samples/Kicks").getFullPathName(),
        "Samples/Kicks", // relative: not used
        (machine.root / "Missing").getFullPathName(),
        (machine.libraryFolder().getChildFile ("Inside")).getFullPathName(),
        machine.libraryFolder().getFullPathName(), // the library folder again
    };

    const auto scan = scanOf (machine, userFolders);

    EXPECT_EQ (scan.labels, juce::StringArray ("Ombrel Vuru Library", "My folders / Kicks", "My folders / Inside"));
    EXPECT_EQ (fileNamesOf (scan.entries), juce::StringArray ("in.wav", "k1.wav", "top.wav"));

    // A file inside the library folder stays under the library's label.
    EXPECT_EQ (findEntry (scan.entries, "in.wav")->label, "Ombrel Vuru Library");
    EXPECT_EQ (findEntry (scan.entries, "in.wav")->folder, "Inside");
    EXPECT_EQ (findEntry (scan.entries, "k1.wav")->label, "My folders / Kicks");
    EXPECT_EQ (findEntry (scan.entries, "k1.wav")->folder, ".");
}

TEST (WaveScanner, SymbolicLinksToFoldersAreNotFollowed)
{
    namespace fs = std::filesystem;
    TestMachine machine;
    machine.root.touch ("config/Ombrel Vuru/Library/Real/near.wav");
    machine.root.touch ("Elsewhere/far.wav");

    const auto library = fs::path (machine.libraryFolder().getFullPathName().toStdString());
    // One link points back to the library, which would loop, and one points outside it. Neither is
    // followed, so only near.wav is found.
    fs::create_directory_symlink (library, library / "Real" / "loop");
    fs::create_directory_symlink (fs::path ((machine.root / "Elsewhere").getFullPathName().toStdString()), library / "outside");

    const auto scan = scanOf (machine);

    EXPECT_EQ (fileNamesOf (scan.entries), juce::StringArray ("near.wav"));
}

TEST (WaveScanner, FindsAbletonLibrariesInEveryKnownPlace)
{
    TestMachine machine;
    const auto& root = machine.root;

    root.touch ("Documents/Ableton/User Library/Samples/docUser.wav");
    root.touch ("Documents/Ableton/Factory Packs/Drums/docFactory.wav");
    root.touch ("Documents/Ableton/Packs/docPack.wav");
    // Packs under Documents/Ableton count, but "Music/Elsewhere" holds no Ableton folder and is
    // not looked at.
    root.touch ("Music/Elsewhere/Packs/notAbleton.wav"); // no Music/Ableton

    // The running host is Ableton Live: its Core Library sits beside its program folder.
    root.touch ("Live 12/Resources/Core Library/hostCore.wav");
    // The Core Library is sought two levels above the executable, in "Resources/Core Library",
    // because the host's file name is Live's.
    machine.hostExecutable = root / "Live 12/Program/Ableton Live 12 Suite";

    // OneDrive: any direct subfolder, hidden ones too, holding an "Ableton" folder.
    root.touch ("OneDrive/.Shared/Ableton/Packs/oneDrivePack.wav");
    // Each direct subfolder of OneDrive, hidden ones included, is checked for an "Ableton" folder.
    // "OneDrive/Ableton" itself is one level too shallow. OneDriveCommercial names a folder that
    // does not exist.
    root.touch ("OneDrive/Documents/Ableton/User Library/oneDriveUser.wav");
    root.touch ("OneDrive/Ableton/User Library/tooShallow.wav");
    machine.variables["OneDrive"] = (root / "OneDrive").getFullPathName();
    machine.variables["OneDriveCommercial"] = (root / "NoSuchDrive").getFullPathName();

    // Installed Live versions.
    root.touch ("ProgramData/Ableton/Live 11 Lite/Resources/Core Library/installedCore.wav");
    root.touch ("ProgramData/Ableton/Other/Resources/Core Library/notLive.wav");
    // Only "Live..." folders under ProgramData/Ableton hold a Core Library. "Other" is ignored,
    // and so is ProgramFiles, since it is relative.
    root.touch ("Relative/Ableton/Live 10/Resources/Core Library/relative.wav");
    machine.variables["ProgramData"] = (root / "ProgramData").getFullPathName();
    machine.variables["ProgramFiles"] = "Relative";

    const auto scan = scanOf (machine);

    EXPECT_EQ (scan.labels,
               juce::StringArray ("Ombrel Vuru Library", "Ableton User Library", "Ableton Packs", "Ableton Core Library"));

    const std::pair<const char*, const char*> expected[] = {
        { "docUser.wav", "Ableton User Library" },  { "docFactory.wav", "Ableton Packs" },
        { "docPack.wav", "Ableton Packs" },         { "hostCore.wav", "Ableton Core Library" },
        { "oneDrivePack.wav", "Ableton Packs" },    { "oneDriveUser.wav", "Ableton User Library" },
        { "installedCore.wav", "Ableton Core Library" },
    };

    for (auto& [name, label] : expected)
    {
        const auto* entry = findEntry (scan.entries, name);
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->label, label) << name;
    }

    // Seven entries exactly: none of notAbleton, tooShallow, notLive or relative got in.
    EXPECT_EQ (scan.entries.size(), std::size (expected));
    // The folder is relative to the User Library root, not to Documents.
    EXPECT_EQ (findEntry (scan.entries, "docUser.wav")->folder, "Samples");

    // Another host: its neighbouring Core Library is not looked at.
    machine.hostExecutable = root / "Live 12/Program/Other Host";
    // With another executable name in the same place, hostCore.wav is no longer found.
    EXPECT_EQ (findEntry (scanOf (machine).entries, "hostCore.wav"), nullptr);
}

TEST (WaveScanner, LogLinesNameTheLastCoreLibraryAndUserLibrary)
{
    struct Case
    {
        const char* description;
        std::vector<const char*> lines;
        const char* core;
        const char* user;
    };

    // The Core Library is the last bracketed marker. The User Library is cut right after "User
    // Library" (any case), starting from the opening quote or from the line start. Relative paths
    // give way to earlier absolute ones. An unclosed bracket gives nothing. Each value comes from
    // the last line that yields one.
    const Case cases[] = {
        { "last core marker wins",
          { "t: info: Core Library Slice dir: [/old/Core Library]", "t: other", "t: info: Core Library Slice dir: [/new/Core Library] x" },
          "/new/Core Library",
          "" },
        { "user library between quotes",
          { "t: info: Browser: \"/home/u/Music/Ableton/User Library/Samples/k.wav\" loaded" },
          "",
          "/home/u/Music/Ableton/User Library" },
        { "no quote: from the start of the line",
          { "/home/u/Ableton/user library/Presets/x.adg" },
          "",
          "/home/u/Ableton/user library" },
        { "relative paths are passed over for earlier absolute ones",
          { "t: Core Library Slice dir: [/abs/Core]",
            "t: \"/abs/Ableton/User Library/a.wav\"",
            "t: Core Library Slice dir: [relative/Core]",
            "t: \"relative/Ableton/User Library/a.wav\"" },
          "/abs/Core",
          "/abs/Ableton/User Library" },
        { "only relative paths", { "t: Core Library Slice dir: [Core]", "t: \"Music/User Library/a.wav\"" }, "", "" },
        { "unterminated marker", { "t: Core Library Slice dir: [/cut/Co" }, "", "" },
        { "both on one line, last line first",
          { "t: Core Library Slice dir: [/a/Core] \"/a/User Library/k.wav\"", "t: \"/b/User Library/k.wav\"" },
          "/a/Core",
          "/b/User Library" },
        { "nothing", {}, "", "" },
    };

    for (auto& c : cases)
    {
        juce::StringArray lines;

        for (auto* line : c.lines)
            lines.add (line);

        const auto found = findAbletonLogFolders (lines);
        EXPECT_EQ (found.coreLibrary, c.core) << c.description;
        EXPECT_EQ (found.userLibrary, c.user) << c.description;
    }
}

TEST (WaveScanner, LiveLogsAddTheirLibrariesUnlessTooLarge)
{
    namespace fs = std::filesystem;
    TestMachine machine;
    const auto& root = machine.root;
    const auto rootPath = root.get().getFullPathName();
    machine.variables["APPDATA"] = (root / "AppData").getFullPathName();

    root.touch ("OldCore/old.wav");
    root.touch ("NewCore/new.wav");
    root.touch ("Lib/Ableton/User Library/Samples/Kicks/user.wav");
    root.touch ("Lib/Ableton/Factory Packs/factory.wav");
    root.touch ("Lib/Ableton/Packs/pack.wav");
    root.touch ("BigCore/big.wav");
    root.touch ("OtherCore/other.wav");

    const auto writeLog = [&] (const char* liveFolder, const juce::String& text)
    {
        auto log = root / (juce::String ("AppData/Ableton/") + liveFolder + "/Preferences/Log.txt");
        log.getParentDirectory().createDirectory();
        log.replaceWithText (text);
        return log;
    };

    // Two markers in one log: only the later one, NewCore, is used, so old.wav must not appear.
    writeLog ("Live 12.1", "2024-05-01T10:00:00: info: Core Library Slice dir: [" + rootPath + "/OldCore]\r\n"
                           "2024-05-01T10:00:01: info: Browser: \"" + rootPath + "/Lib/Ableton/User Library/Samples/Kicks/user.wav\"\r\n"
                           "2024-05-01T10:00:02: info: Core Library Slice dir: [" + rootPath + "/NewCore]\r\n");

    // A log of 30 MB is not read at all.
    const auto bigLog = writeLog ("Live 11.3", "t: info: Core Library Slice dir: [" + rootPath + "/BigCore]\n");
    // The resize pads the log with zero bytes up to 30 MB. That log is skipped whole, so BigCore
    // never shows up even though its marker is at the top.
    fs::resize_file (fs::path (bigLog.getFullPathName().toStdString()), 30 * 1024 * 1024);

    // Only folders named "Live..." are Live's.
    writeLog ("Logs", "t: info: Core Library Slice dir: [" + rootPath + "/OtherCore]\n");

    const auto scan = scanOf (machine);

    EXPECT_EQ (scan.labels,
               juce::StringArray ("Ombrel Vuru Library", "Ableton Core Library", "Ableton User Library", "Ableton Packs"));

    const std::pair<const char*, const char*> expected[] = {
        { "new.wav", "Ableton Core Library" },
        { "user.wav", "Ableton User Library" },
        { "factory.wav", "Ableton Packs" },
        { "pack.wav", "Ableton Packs" },
    };

    for (auto& [name, label] : expected)
    {
        const auto* entry = findEntry (scan.entries, name);
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->label, label) << name;
    }

    // Four entries exactly: old.wav, big.wav and other.wav are all absent.
    EXPECT_EQ (scan.entries.size(), std::size (expected));
    // The folder is relative to the User Library root taken from the log.
    EXPECT_EQ (findEntry (scan.entries, "user.wav")->folder, sep ("Samples", "Kicks"));
}

TEST (WaveScanner, AnExitRequestAbandonsTheScanAtAnyEntry)
{
    TestMachine machine;

    for (int i = 0; i < 40; ++i)
        machine.root.touch ("config/Ombrel Vuru/Library/Set " + juce::String (i % 4) + "/kick" + juce::String (i) + ".wav");

    for (int i = 0; i < 40; ++i)
        machine.root.touch ("Mine/snare" + juce::String (i) + ".wav");

    const juce::StringArray userFolders { (machine.root / "Mine").getFullPathName() };
    const auto env = machine.environment();

    // Every file and folder of a walk is a point at which an exit request is seen.
    int totalPolls = 0;
    // `++totalPolls < 0` is always false, so this run finishes while counting its polls. There are
    // at least 80 files plus the 4 "Set" folders.
    const auto complete = buildWaveScan (env, [&] { return userFolders; }, [&] { return ++totalPolls < 0; });
    ASSERT_TRUE (complete.has_value());
    ASSERT_EQ (complete->entries.size(), 80u);
    EXPECT_GE (totalPolls, 80 + 4);

    for (const int exitAtPoll : { 1, 2, 10, 45, 70, totalPolls })
    {
        int polls = 0;
        // From poll `exitAtPoll` on, the callback returns true. Whether that is the first poll,
        // one mid-walk or the very last poll of a complete run, the scan must return no value.
        const auto scan = buildWaveScan (env, [&] { return userFolders; }, [&] { return ++polls >= exitAtPoll; });
        EXPECT_FALSE (scan.has_value()) << "exit at poll " << exitAtPoll;
    }
}
