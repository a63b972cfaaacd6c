#include "WaveLibrary.h"

#include "common/LibraryFolder.h"
#include "WaveScanner.h"

namespace
{
constexpr int idleWakeUpMs = 1000;
}

WaveLibrary::WaveLibrary() : WaveLibrary (WaveScanEnvironment::fromSystem())
{
}

WaveLibrary::WaveLibrary (WaveScanEnvironment environmentToUse) :
    juce::Thread ("Ombrel Vuru WAV index"),
    environment (std::move (environmentToUse)),
    userFolders (readWaveFoldersFile (getFoldersFile())),
    currentScan (std::make_shared<const Scan>())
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

bool WaveLibrary::addUserFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    {
        const juce::ScopedLock sl (lock);

        auto updated = userFolders;
        const auto path = folder.getFullPathName();

        if (! updated.contains (path, true))
            updated.add (path);

        if (! environment.libraryFolder.createDirectory().wasOk())
            return false;

        if (! writeWaveFoldersFile (getFoldersFile(), updated))
            return false;

        userFolders = std::move (updated);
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

        auto scan = buildWaveScan (
            environment,
            [this] { return getUserFolders(); },
            [this] { return threadShouldExit(); });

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
