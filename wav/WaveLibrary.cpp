#include "WaveLibrary.h"

#include "WaveScanner.h"
#include "common/LibraryFolder.h"
#include "common/UserFileLock.h"

namespace
{
constexpr int idleWakeUpMs = 1000;

/** A list that cannot be read is never written over: it may hold the user's folders. */
bool isReadableOrMissing (const juce::File& file)
{
    return ! file.exists() || (file.existsAsFile() && juce::FileInputStream (file).openedOk());
}
} // namespace

WaveLibrary::WaveLibrary() : WaveLibrary (WaveScanEnvironment::fromSystem()) {}

WaveLibrary::WaveLibrary (WaveScanEnvironment environmentToUse) :
    juce::Thread ("Ombrel Vuru WAV index"), environment (std::move (environmentToUse)),
    userFolders (readWaveFoldersFile (getFoldersFile())), currentScan (std::make_shared<const Scan>())
{
    startThread (juce::Thread::Priority::normal);
}

WaveLibrary::~WaveLibrary()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

juce::File WaveLibrary::getFoldersFile() const
{
    return environment.libraryFolder.getChildFile ("Wave folders.txt");
}

std::shared_ptr<const WaveLibrary::Scan> WaveLibrary::getCurrentScan() const
{
    const juce::ScopedLock sl (lock);
    return currentScan;
}

bool WaveLibrary::isBusy() const noexcept
{
    // The scan thread sets scanning before it clears the request, so reading in
    // the opposite order never misses a scan that is just starting.
    return rescanRequested.load() || scanning.load();
}

void WaveLibrary::requestRescan()
{
    rescanRequested.store (true);
    notify();
}

juce::StringArray WaveLibrary::getUserFolders() const
{
    const juce::ScopedLock sl (lock);
    return userFolders;
}

int WaveLibrary::getUserFolderChanges() const
{
    const juce::ScopedLock sl (lock);
    return userFolderChanges;
}

bool WaveLibrary::addUserFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    // The file holds one path per line.
    if (! folder.isDirectory() || path.containsAnyOf ("\r\n"))
        return false;

    if (! environment.libraryFolder.createDirectory().wasOk())
        return false;

    {
        // Another copy of the plug-in may have changed the file since this one read it:
        // its list is read again under the lock and this folder added to that.
        const auto file = getFoldersFile();
        const ombrel::UserFileLock fileLock (file);

        if (! fileLock.isLocked() || ! isReadableOrMissing (file))
            return false;

        auto updated = readWaveFoldersFile (file);

        if (! updated.contains (path, true))
            updated.add (path);

        if (! writeWaveFoldersFile (file, updated))
            return false;

        const juce::ScopedLock sl (lock);
        userFolders = std::move (updated);
        ++userFolderChanges;
    }

    requestRescan();
    return true;
}

void WaveLibrary::run()
{
    while (! threadShouldExit())
    {
        if (! rescanRequested.load())
        {
            wait (idleWakeUpMs);
            continue;
        }

        scanning.store (true);
        rescanRequested.exchange (false);

        // Every scan reads the list again: another copy of the plug-in may have added
        // a folder since. A list this copy saved meanwhile is newer and stays.
        {
            const auto changesBefore = getUserFolderChanges();
            auto folders = readWaveFoldersFile (getFoldersFile());
            const juce::ScopedLock sl (lock);

            if (userFolderChanges == changesBefore)
                userFolders = std::move (folders);
        }

        auto scan = buildWaveScan (
            environment, [this] { return getUserFolders(); }, [this] { return threadShouldExit(); });

        if (scan.has_value())
        {
            // An interrupted scan is never published: the library is going away.
            std::shared_ptr<const Scan> published = std::make_shared<const Scan> (std::move (*scan));

            {
                const juce::ScopedLock sl (lock);
                std::swap (currentScan, published);
                ++scanCount;
            }

            published.reset(); // the previous scan, released outside the lock
        }

        scanning.store (false);
    }
}

std::shared_ptr<WaveLibrary> getSharedWaveLibrary()
{
    static juce::SpinLock instanceLock;
    static std::weak_ptr<WaveLibrary> instance;

    const juce::SpinLock::ScopedLockType sl (instanceLock);

    if (auto existing = instance.lock())
        return existing;

    auto library = std::make_shared<WaveLibrary>();
    instance = library;
    return library;
}
