#pragma once

#include <cstdint>
#include <string>

/** Watches an audio callback for work a real-time thread must never do.

    Linking AudioThreadGuard.cpp into a program replaces, for the whole process, the C
    allocation functions (malloc, calloc, realloc, reallocarray, free and the aligned
    variants, which operator new and delete call) and pthread_mutex_lock/trylock. While a
    thread is inside an AudioThreadGuard::Scope, every allocation, free and mutex lock it
    makes is counted, optionally only when a frame of its call stack lies in a watched
    module (vuru-host watches the plug-in's library, so that its own buffers do not count).

    The guard exists in Linux builds only. Under AddressSanitizer the sanitizer owns the C
    allocator, so the guard replaces operator new and delete instead and sees only C++
    allocations; under ThreadSanitizer, and on other systems, it counts nothing.
    coverage() tells which.
*/
namespace AudioThreadGuard
{
enum class Coverage
{
    none,         ///< nothing is counted
    cppAllocator, ///< operator new and delete, and mutex locks
    cAllocator    ///< every C allocation function (operator new and delete through them), and mutex locks
};

Coverage coverage() noexcept;

/** Only calls made from code in the shared object that contains this address count. */
void watchModuleOf (const void* addressInModule);

/** Every call made inside a Scope counts, wherever it comes from (the default). */
void watchEveryCaller();

/** Marks the calling thread as inside the audio callback. */
struct Scope
{
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};

struct Counts
{
    uint64_t allocations = 0;  ///< malloc, calloc, realloc, reallocarray, aligned variants, operator new
    uint64_t frees = 0;        ///< free or operator delete of a non-null pointer
    uint64_t mutexLocks = 0;   ///< pthread_mutex_lock and pthread_mutex_trylock
    std::string firstOffender; ///< the first counted call and its call stack, as module+offset (symbol where known)
};

Counts counts();
void resetCounts();
} // namespace AudioThreadGuard
