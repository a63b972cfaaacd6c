#include "common/UserFileLock.h"

#include <chrono>

namespace ombrel
{
namespace
{
    std::timed_mutex& processWideMutex()
    {
        static std::timed_mutex mutex;
        return mutex;
    }

    juce::String lockName (const juce::File& file)
    {
        // The framework keeps the lock as a file of this name in a shared temporary
        // folder (a named mutex on Windows): one per user and per kind of file.
        return juce::File::createLegalFileName ("Ombrel Vuru " + juce::SystemStats::getLogonName() + " " + file.getFileName()
                                                + " lock");
    }
} // namespace

UserFileLock::UserFileLock (const juce::File& file) :
    withinProcess (processWideMutex(), std::chrono::milliseconds (timeoutMs)), acrossProcesses (lockName (file))
{
    locked = withinProcess.owns_lock() && acrossProcesses.enter (timeoutMs);
}

UserFileLock::~UserFileLock()
{
    if (locked)
        acrossProcesses.exit();
}
} // namespace ombrel
