#include "AudioThreadGuard.h"

#include <atomic>
#include <cstdio>
#include <cstring>

// The guard replaces glibc's allocation functions and pthread_mutex_lock, so it exists
// in Linux builds only, and not in sanitizer builds (a sanitizer brings its own). Without
// it nothing is counted, and vuru-host's --stress refuses to run.
#if defined(__linux__) && ! VURU_NO_AUDIO_THREAD_GUARD
#define VURU_AUDIO_THREAD_GUARD 1
#else
#define VURU_AUDIO_THREAD_GUARD 0
#endif

#if VURU_AUDIO_THREAD_GUARD
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <mutex>
#include <pthread.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}
#endif

namespace
{
thread_local bool inAudioCallback = false;
std::atomic<const void*> watchedBase { nullptr };
std::atomic<uint64_t> allocations { 0 }, mutexLocks { 0 };
std::atomic<bool> haveOffender { false };
char offender[512];

#if VURU_AUDIO_THREAD_GUARD
thread_local bool inHook = false;

/** True when the call stack passes through the watched module. Runs with the
    hooks switched off for this thread, since backtrace and dladdr may allocate.
*/
bool calledFromWatchedModule (bool recordOffender)
{
    const void* base = watchedBase.load();

    if (base == nullptr)
        return false;

    void* frames[64];
    const int depth = backtrace (frames, 64);

    for (int i = 2; i < depth; ++i)
    {
        Dl_info info;

        if (dladdr (frames[i], &info) != 0 && info.dli_fbase == base)
        {
            if (recordOffender && ! haveOffender.exchange (true))
                std::snprintf (offender, sizeof (offender), "%s+0x%zx (%s)", info.dli_sname != nullptr ? info.dli_sname : "",
                               (size_t) ((const char*) frames[i] - (const char*) info.dli_fbase),
                               info.dli_fname != nullptr ? info.dli_fname : "?");

            return true;
        }
    }

    return false;
}

void noteCall (std::atomic<uint64_t>& counter, bool isAllocation)
{
    if (! inAudioCallback || inHook)
        return;

    inHook = true;

    if (calledFromWatchedModule (isAllocation))
        counter.fetch_add (1, std::memory_order_relaxed);

    inHook = false;
}
#endif
} // namespace

namespace AudioThreadGuard
{
void watchModuleOf (const void* addressInModule)
{
#if VURU_AUDIO_THREAD_GUARD
    Dl_info info;

    if (dladdr (addressInModule, &info) != 0)
        watchedBase = info.dli_fbase;
#else
    (void) addressInModule;
#endif
}

Scope::Scope() { inAudioCallback = true; }
Scope::~Scope() { inAudioCallback = false; }

Counts counts()
{
    Counts c;
    c.allocations = allocations.load();
    c.mutexLocks = mutexLocks.load();

    if (haveOffender.load())
        c.firstOffender = offender;

    return c;
}

void resetCounts()
{
    allocations = 0;
    mutexLocks = 0;
    haveOffender = false;
}
} // namespace AudioThreadGuard

#if VURU_AUDIO_THREAD_GUARD
// The C allocation functions of the whole process, the plug-in's included. They
// forward to glibc's own implementation.
extern "C"
{
    void* malloc (size_t size)
    {
        noteCall (allocations, true);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteCall (allocations, true);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteCall (allocations, true);
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteCall (allocations, true);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteCall (allocations, true);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteCall (allocations, true);

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL

        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
    }

    void free (void* p)
    {
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        noteCall (mutexLocks, false);
        return real (mutex);
    }
}
#endif
