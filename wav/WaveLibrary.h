#pragma once

#include "WaveEntry.h"
#include "WaveScanEnvironment.h"

#include <atomic>
#include <memory>

/** The WAV files of the library folder, the user's folders and the Ableton
    libraries on this machine, gathered on a background thread.

    One library serves every plug-in instance of the process (see
    getSharedWaveLibrary). Each finished scan is published as an immutable
    snapshot that readers poll with getCurrentScan(); a reader never sees a
    half-built list and never waits for a scan.
*/
class WaveLibrary : private juce::Thread
{
public:
    using Scan = WaveScan;

    /** Scans this machine's folders; the user's folders come from the folders
        file in the library folder.
    */
    WaveLibrary();

    /** Scans the folders the environment names; the user's folders come from the
        folders file in its library folder.
    */
    explicit WaveLibrary (WaveScanEnvironment environment);

    /** Stops a running scan at its next file or folder and waits for the thread. */
    ~WaveLibrary() override;

    /** The last published scan (empty before the first one finishes). Any thread. */
    std::shared_ptr<const Scan> getCurrentScan() const;

    /** True while a scan is pending or running. */
    bool isBusy() const noexcept;

    /** Asks for a new scan; it starts at once, or right after a running one. */
    void requestRescan();

    /** Adds a folder to the user's folders and asks for a rescan. The folders file
        is read again under the user-file lock (another copy of the plug-in may have
        added its own folders since), the folder added to what it lists and the
        list saved. A folder already listed (in any letter case) is not added again,
        but the list is still saved and rescanned. False when the folder does not
        exist, its path holds a line end, or the file cannot be read or written;
        the file and the list are then unchanged.
    */
    bool addUserFolder (const juce::File& folder);

    /** The user's folders, in the order they were added, as the folders file listed
        them at the last scan or change (every scan reads the file again).
    */
    juce::StringArray getUserFolders() const;

    /** How many scans have been published so far. */
    int getScanCount() const noexcept { return scanCount.load(); }

    /** The folders file this library reads and writes. */
    juce::File getFoldersFile() const;

private:
    void run() override;
    int getUserFolderChanges() const;

    const WaveScanEnvironment environment;

    juce::CriticalSection lock;
    juce::StringArray userFolders;             // guarded by lock
    int userFolderChanges = 0;                 // guarded by lock: lists this copy saved
    std::shared_ptr<const Scan> currentScan;   // guarded by lock

    std::atomic<bool> rescanRequested { true };
    std::atomic<bool> scanning { false };
    std::atomic<int> scanCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveLibrary)
};

/** The process's library, created when no other holder keeps one alive. Each
    plug-in instance keeps the pointer for its lifetime; when the last holder
    lets go, the library stops its scan and goes away.
*/
std::shared_ptr<WaveLibrary> getSharedWaveLibrary();
