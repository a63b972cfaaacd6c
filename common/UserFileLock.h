#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace ombrel
{
/** Held while one copy of the plug-in re-reads a shared per-user file and writes it
    back (the WAV folders, the colour templates), so that two copies (a VST3 and an
    LV2 in one host, the standalone app beside a DAW) never write over each other's
    additions. Readers need no lock: a file is only ever replaced whole
    (writeFileSafely).

    Across processes this is the framework's InterProcessLock, named after the user
    and the file's name; within a process a mutex of our own, since the first is a
    POSIX record lock, which a process already holding it is granted again. Waits up
    to a few seconds; check isLocked() and give the change up when it failed. Not to
    be nested.
*/
class UserFileLock
{
public:
    explicit UserFileLock (const juce::File& file);
    ~UserFileLock();

    bool isLocked() const noexcept { return locked; }

    /** How long the lock is waited for before the change is given up. */
    static constexpr int timeoutMs = 3000;

private:
    std::unique_lock<std::timed_mutex> withinProcess;
    juce::InterProcessLock acrossProcesses;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (UserFileLock)
};
} // namespace ombrel
