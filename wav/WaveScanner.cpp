/*
 * Walks every library root in a fixed order and gathers the sample files beneath them into one
 * scan, sorted by file name. ScanBuilder holds the scan under construction, the root paths already
 * walked and the lowercased paths of files already listed, so a root or file met twice is kept
 * only under the first. Every root and directory entry polls the exit check, and once it fires the
 * builder stays cancelled and returns nothing. Ableton roots come from fixed folders, the host
 * executable's location, environment variables and Live's log, which findAbletonLogFolders reads
 * from its last line upwards.
 */
#include "WaveScanner.h"

#include "WavImport.h"

#include "common/OutsideText.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace
{
// Several roots may share one label; scan.labels keeps each label once, in the order roots were
// first walked.
const juce::String libraryLabel{ "Ombrel Vuru Library" };
const juce::String userFolderLabelPrefix{ "My folders / " };
const juce::String abletonUserLabel{ "Ableton User Library" };
const juce::String abletonPacksLabel{ "Ableton Packs" };
const juce::String abletonCoreLabel{ "Ableton Core Library" };

/** One scan in the making. The result is only handed out when every root was
    walked to the end.
*/
class ScanBuilder
{
public:
    // Only references are kept, so the builder must not outlive the arguments; buildWaveScan uses
    // it as a temporary.
    ScanBuilder (const WaveScanEnvironment& env, const std::function<juce::StringArray()>& userFoldersToUse,
                 const std::function<bool()>& exitCheck) :
        environment (env),
        userFolders (userFoldersToUse), shouldExit (exitCheck)
    {
    }

    std::optional<WaveScan> build()
    {
        // A default File means there is no library folder, and it is skipped; an existing but
        // missing folder is created so it can be walked.
        if (environment.libraryFolder != juce::File() && ! environment.libraryFolder.isDirectory())
            environment.libraryFolder.createDirectory();

        addRoot (environment.libraryFolder, libraryLabel);
        addUserFolders();
        addAbletonFolderOf (environment.documentsFolder);
        addAbletonFolderOf (environment.musicFolder);
        addRunningLiveCoreLibrary();
        addOneDriveLibraries();
        addInstalledCoreLibraries();
        addLibrariesFromLogs();

        // Checked again after all roots, because a root cut short returns without telling its
        // caller.
        if (interrupted())
            return std::nullopt;

        sortWaveEntries (scan.entries);
        return std::move (scan);
    }

private:
    bool interrupted()
    {
        // The flag latches: after the first true, the callback is no longer called and every later
        // check returns true.
        if (! cancelled && shouldExit && shouldExit())
            cancelled = true;

        return cancelled;
    }

    void addRoot (const juce::File& folder, const juce::String& label)
    {
        if (interrupted() || folder == juce::File() || ! folder.isDirectory())
            return;

        const auto rootPath = folder.getFullPathName();

        // Compared ignoring case, so a folder reached from two sources, such as Packs found both
        // under Documents and through the log, is walked once, under the first label.
        if (rootPaths.contains (rootPath, true))
            return;

        rootPaths.add (rootPath);
        scan.labels.addIfNotAlreadyThere (label);

        // Folders are listed too, so that an exit request is seen between the
        // entries of a large tree that holds few WAV files.
        for (const auto& entry : juce::RangedDirectoryIterator (
                 folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                 juce::File::FollowSymlinks::no))
        {
            if (interrupted())
                return;

            // Directories are listed only to give interrupted() a checkpoint between files.
            if (entry.isDirectory())
                continue;

            const auto file = entry.getFile();

            if (! ombrel::hasSampleFileName (file.getFileName()))
                continue;

            const auto path = file.getFullPathName();

            // Dedup by lowercased full path across all roots: a file inside a user folder that
            // lies within the library folder is listed once, under the library label.
            if (knownFiles.insert (path.toLowerCase()).second)
                scan.entries.push_back ({ path, label, file.getParentDirectory().getRelativePathFrom (folder) });
        }
    }

    /** "User Library", "Factory Packs" and "Packs" inside an "Ableton" folder. */
    void addAbletonLibraries (const juce::File& abletonFolder)
    {
        // Factory Packs and Packs share one label, so they show as one group.
        addRoot (abletonFolder.getChildFile ("User Library"), abletonUserLabel);
        addRoot (abletonFolder.getChildFile ("Factory Packs"), abletonPacksLabel);
        addRoot (abletonFolder.getChildFile ("Packs"), abletonPacksLabel);
    }

    void addAbletonFolderOf (const juce::File& parent)
    {
        // A default File stands for an unknown location.
        if (parent == juce::File())
            return;

        if (const auto ableton = parent.getChildFile ("Ableton"); ableton.isDirectory())
            addAbletonLibraries (ableton);
    }

    void addUserFolders()
    {
        // A null callback means no user folders; otherwise it is called exactly once here.
        if (interrupted() || ! userFolders)
            return;

        for (auto& path : userFolders())
        {
            if (! juce::File::isAbsolutePath (path))
                continue;

            const juce::File folder (path);
            // The label uses only the last path component, so "/a/Drums" becomes "My folders /
            // Drums", and two folders named Drums share a label.
            addRoot (folder, userFolderLabelPrefix + folder.getFileName());
        }
    }

    void addRunningLiveCoreLibrary()
    {
        const auto& host = environment.hostExecutable;

        // For a host at "A/B/Ableton Live 11.exe" the root is "A/Resources/Core Library".
        if (host != juce::File() && host.getFileName().startsWithIgnoreCase ("Ableton Live"))
            addRoot (host.getParentDirectory().getParentDirectory().getChildFile ("Resources/Core Library"), abletonCoreLabel);
    }

    /** The folder an environment variable names, when it is absolute and exists. */
    juce::File folderFromVariable (const juce::String& name) const
    {
        // Without a lookup every variable counts as unset.
        if (! environment.getVariable)
            return {};

        const auto value = environment.getVariable (name);

        // An unset variable reads as an empty string, which is not absolute, so it also ends here.
        if (! juce::File::isAbsolutePath (value))
            return {};

        const juce::File folder (value);
        return folder.isDirectory() ? folder : juce::File();
    }

    static juce::Array<juce::File> subfolders (const juce::File& folder, const juce::String& pattern)
    {
        if (! folder.isDirectory())
            return {};

        // Only direct children are listed, and links to folders are followed here, unlike the walk
        // inside a root.
        return folder.findChildFiles (juce::File::findDirectories, false, pattern, juce::File::FollowSymlinks::yes);
    }

    void addOneDriveLibraries()
    {
        // Two variables naming the same folder cause no double listing, since addRoot skips a
        // known root path.
        for (auto* variable : { "OneDrive", "OneDriveConsumer", "OneDriveCommercial" })
        {
            const auto oneDrive = folderFromVariable (variable);

            if (oneDrive == juce::File())
                continue;

            // Each direct subfolder is tried, as in "OneDrive/Documents/Ableton/User Library".
            for (auto& sub : subfolders (oneDrive, "*"))
            {
                if (interrupted())
                    return;

                if (const auto ableton = sub.getChildFile ("Ableton"); ableton.isDirectory())
                    addAbletonLibraries (ableton);
            }
        }
    }

    void addInstalledCoreLibraries()
    {
        for (auto* variable : { "ProgramData", "ProgramFiles", "ProgramFiles(x86)" })
        {
            const auto programs = folderFromVariable (variable);

            if (programs == juce::File())
                continue;

            // For example "ProgramData/Ableton/Live 11 Suite/Resources/Core Library"; with no
            // Ableton folder, subfolders returns nothing.
            for (auto& live : subfolders (programs.getChildFile ("Ableton"), "Live*"))
                addRoot (live.getChildFile ("Resources/Core Library"), abletonCoreLabel);
        }
    }

    void addLibrariesFromLogs()
    {
        const auto appData = folderFromVariable ("APPDATA");

        if (appData == juce::File())
            return;

        for (auto& live : subfolders (appData.getChildFile ("Ableton"), "Live*"))
        {
            if (interrupted())
                return;

            const auto found = readAbletonLogFolders (live.getChildFile ("Preferences/Log.txt"));

            // An empty field becomes a default File, which addRoot skips.
            const auto core = found.coreLibrary.isNotEmpty() ? juce::File (found.coreLibrary) : juce::File();
            const auto user = found.userLibrary.isNotEmpty() ? juce::File (found.userLibrary) : juce::File();

            addRoot (core, abletonCoreLabel);
            addRoot (user, abletonUserLabel);

            // The User Library's parent is taken as an Ableton folder, so packs beside it are
            // found too.
            if (user != juce::File() && user.isDirectory())
                if (const auto parent = user.getParentDirectory(); parent.isDirectory())
                    addAbletonLibraries (parent);
        }
    }

    const WaveScanEnvironment& environment;
    const std::function<juce::StringArray()>& userFolders;
    const std::function<bool()>& shouldExit;

    WaveScan scan;
    juce::StringArray rootPaths;
    // Ordered set of lowercased paths; insert reports whether a path is new.
    std::set<juce::String> knownFiles;
    bool cancelled = false;
};
} // namespace

std::optional<WaveScan> buildWaveScan (const WaveScanEnvironment& environment,
                                       const std::function<juce::StringArray()>& userFolders,
                                       const std::function<bool()>& shouldExit)
{
    return ScanBuilder (environment, userFolders, shouldExit).build();
}

void sortWaveEntries (std::vector<WaveEntry>& entries)
{
    // Names are derived once, not in every comparison.
    std::vector<juce::String> names;
    names.reserve (entries.size());

    for (auto& entry : entries)
        names.push_back (juce::File (entry.path).getFileName());

    std::vector<size_t> order (entries.size());
    std::iota (order.begin(), order.end(), size_t{ 0 });
    // Sorting indices with stable_sort keeps scan order for equal names; the natural,
    // case-insensitive compare puts "kick2.wav" before "Kick10.wav".
    std::stable_sort (order.begin(), order.end(),
                      [&names] (size_t a, size_t b) { return names[a].compareNatural (names[b], false) < 0; });

    std::vector<WaveEntry> sorted;
    sorted.reserve (entries.size());

    // order is a permutation, so each entry is moved exactly once.
    for (auto index : order)
        sorted.push_back (std::move (entries[index]));

    entries = std::move (sorted);
}

AbletonLogFolders readAbletonLogFolders (const juce::File& log)
{
    // The size is checked before reading, so an oversized log is never loaded.
    if (! log.existsAsFile() || log.getSize() > maxAbletonLogBytes)
        return {};

    return findAbletonLogFolders (juce::StringArray::fromLines (ombrel::textFromOutsideFile (log)));
}

AbletonLogFolders findAbletonLogFolders (const juce::StringArray& logLines)
{
    static const juce::String coreMarker{ "Core Library Slice dir: [" };
    static const juce::String userMarker{ "/User Library/" };
    // 1 + 4 + 1 + 7 characters.
    constexpr int userLibraryLength = 13; // "/User Library"

    AbletonLogFolders found;

    // Walking upwards makes the latest mention win; the loop stops once both folders are found.
    for (int i = logLines.size(); --i >= 0;)
    {
        if (found.coreLibrary.isNotEmpty() && found.userLibrary.isNotEmpty())
            break;

        const auto& line = logLines[i];

        if (found.coreLibrary.isEmpty())
        {
            if (const auto marker = line.indexOf (coreMarker); marker >= 0)
            {
                const auto start = marker + coreMarker.length();

                // "…dir: [C:/x/Core Library]" yields "C:/x/Core Library"; a line without a closing
                // bracket or with a relative path is skipped.
                if (const auto end = line.indexOfChar (start, ']'); end >= 0)
                    if (const auto path = line.substring (start, end); juce::File::isAbsolutePath (path))
                        found.coreLibrary = path;
            }
        }

        if (found.userLibrary.isEmpty())
        {
            if (const auto marker = line.indexOfIgnoreCase (userMarker); marker >= 0)
            {
                // The path begins after the last double quote before the marker, or at the line
                // start when there is none, since -1 + 1 is 0.
                const auto start = line.substring (0, marker).lastIndexOfChar ('"') + 1;

                // The cut keeps "/User Library" but drops what follows: "C:/a/Ableton/User
                // Library/x.wav" gives "C:/a/Ableton/User Library", in the log's own letter case.
                if (const auto path = line.substring (start, marker + userLibraryLength); juce::File::isAbsolutePath (path))
                    found.userLibrary = path;
            }
        }
    }

    return found;
}
