#pragma once

#include <cstdint>
#include <string>

/** Watches the host's audio callback for work a real-time thread must never do.
    vuru-host replaces the C allocation functions and pthread_mutex_lock; while a
    thread is inside an AudioThreadGuard::Scope, every allocation and mutex lock
    it makes is counted when a frame of its call stack lies in the watched module
    (the plug-in's library), so the host's own buffers do not count.
*/
namespace AudioThreadGuard
{
/** Only calls made from code in the shared object that contains this address count. */
void watchModuleOf (const void* addressInModule);

/** Marks the calling thread as inside the audio callback. */
struct Scope
{
    Scope();
    ~Scope();
};

struct Counts
{
    uint64_t allocations = 0;
    uint64_t mutexLocks = 0;
    std::string firstOffender; ///< where the first counted allocation came from (symbol or offset, module)
};

Counts counts();
void resetCounts();
} // namespace AudioThreadGuard
