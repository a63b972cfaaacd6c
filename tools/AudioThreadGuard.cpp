#include "AudioThreadGuard.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

// Which sanitizer, if any, this file is compiled with: a sanitizer brings its own
// allocator (and ThreadSanitizer its own mutex functions), which the guard must not
// replace.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VURU_GUARD_UNDER_ASAN 1
#endif
#if __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VURU_GUARD_UNDER_OTHER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && ! defined(VURU_GUARD_UNDER_ASAN)
#define VURU_GUARD_UNDER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && ! defined(VURU_GUARD_UNDER_OTHER_SANITIZER)
#define VURU_GUARD_UNDER_OTHER_SANITIZER 1
#endif

#if ! defined(__linux__) || VURU_NO_AUDIO_THREAD_GUARD || defined(VURU_GUARD_UNDER_OTHER_SANITIZER)
#define VURU_GUARD_COVERAGE 0 // nothing
#elif defined(VURU_GUARD_UNDER_ASAN)
#define VURU_GUARD_COVERAGE 1 // operator new and delete, mutex locks
#else
#define VURU_GUARD_COVERAGE 2 // the C allocator, mutex locks
#endif

#if VURU_GUARD_COVERAGE > 0
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>
#endif

#if VURU_GUARD_COVERAGE == 2
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
    void __libc_free (void*);
}
#endif

namespace
{
thread_local bool inAudioCallback = false;
std::atomic<const void*> watchedBase{ nullptr };
std::atomic<uint64_t> allocations{ 0 }, frees{ 0 }, mutexLocks{ 0 };

/** The first counted call: what it was and the call stack from its caller on. */
struct Offender
{
    std::atomic<bool> taken{ false };
    std::atomic<bool> ready{ false };
    const char* what = "";
    void* frames[32]{};
    int depth = 0, first = 0;
};

Offender offender;

#if VURU_GUARD_COVERAGE > 0
thread_local bool inHook = false;

/** Index of the first frame from \p from on that lies in the watched module, or -1. */
int firstWatchedFrame (void* const* frames, int from, int depth, const void* base)
{
    for (int i = from; i < depth; ++i)
    {
        Dl_info info;

        if (dladdr (frames[i], &info) != 0 && info.dli_fbase == base)
            return i;
    }

    return -1;
}

/** Counts a call made on a marked thread, when it comes from the watched code. Runs
    with the hooks switched off for this thread, since backtrace and dladdr may allocate.
    \p caller is the return address into the code that called the hooked function.
*/
void noteCall (std::atomic<uint64_t>& counter, const char* what, const void* caller)
{
    if (! inAudioCallback || inHook)
        return;

    inHook = true;
    const void* base = watchedBase.load();
    void* frames[32];
    int depth = 0, first = 0;

    if (base != nullptr || ! offender.taken.load (std::memory_order_relaxed))
    {
        depth = backtrace (frames, 32);

        // The guard's own frames come first; the report and the module check start at the caller.
        for (int i = 0; i < depth; ++i)
        {
            if (frames[i] == caller)
            {
                first = i;
                break;
            }
        }

        if (base != nullptr)
            first = firstWatchedFrame (frames, first, depth, base);
    }

    if (first >= 0)
    {
        counter.fetch_add (1, std::memory_order_relaxed);

        if (depth > 0 && ! offender.taken.exchange (true))
        {
            offender.what = what;
            std::memcpy (offender.frames, frames, sizeof (frames));
            offender.depth = depth;
            offender.first = first;
            offender.ready = true;
        }
    }

    inHook = false;
}

#define VURU_NOTE(counter, what) noteCall (counter, what, __builtin_return_address (0))
#endif
} // namespace

namespace AudioThreadGuard
{
Coverage coverage() noexcept
{
    return VURU_GUARD_COVERAGE == 2 ? Coverage::cAllocator : VURU_GUARD_COVERAGE == 1 ? Coverage::cppAllocator : Coverage::none;
}

void watchModuleOf (const void* addressInModule)
{
#if VURU_GUARD_COVERAGE > 0
    Dl_info info;

    if (dladdr (addressInModule, &info) != 0)
        watchedBase = info.dli_fbase;
#else
    (void) addressInModule;
#endif
}

void watchEveryCaller()
{
    watchedBase = nullptr;
}

Scope::Scope()
{
    inAudioCallback = true;
}

Scope::~Scope()
{
    inAudioCallback = false;
}

Counts counts()
{
    Counts c;
    c.allocations = allocations.load();
    c.frees = frees.load();
    c.mutexLocks = mutexLocks.load();

#if VURU_GUARD_COVERAGE > 0
    if (offender.ready.load())
    {
        c.firstOffender = offender.what;
        const int last = std::min (offender.depth, offender.first + 10);

        for (int i = offender.first; i < last; ++i)
        {
            Dl_info info;
            char frame[512];

            // The module offset is what addr2line takes; the symbol, where there is one, is the nearest exported.
            if (dladdr (offender.frames[i], &info) != 0)
                std::snprintf (frame, sizeof (frame), " <- %s+0x%zx%s%s%s", info.dli_fname != nullptr ? info.dli_fname : "?",
                               (size_t) ((const char*) offender.frames[i] - (const char*) info.dli_fbase),
                               info.dli_sname != nullptr ? " (" : "", info.dli_sname != nullptr ? info.dli_sname : "",
                               info.dli_sname != nullptr ? ")" : "");
            else
                std::snprintf (frame, sizeof (frame), " <- %p", offender.frames[i]);

            c.firstOffender += frame;
        }
    }
#endif

    return c;
}

void resetCounts()
{
    allocations = 0;
    frees = 0;
    mutexLocks = 0;
    offender.ready = false;
    offender.taken = false;
}
} // namespace AudioThreadGuard

#if VURU_GUARD_COVERAGE == 2
// The C allocation functions of the whole process, the plug-in's included; operator
// new and delete of the C++ library call them. They forward to glibc's own allocator.
extern "C"
{
    void* malloc (size_t size)
    {
        VURU_NOTE (allocations, "malloc");
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        VURU_NOTE (allocations, "calloc");
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        // realloc (p, 0) frees p; anything else allocates, perhaps moving the block.
        if (p != nullptr && size == 0)
            VURU_NOTE (frees, "realloc to 0 bytes");
        else
            VURU_NOTE (allocations, "realloc");

        return __libc_realloc (p, size);
    }

    void* reallocarray (void* p, size_t count, size_t size)
    {
        VURU_NOTE (allocations, "reallocarray");
        size_t bytes = 0;

        if (__builtin_mul_overflow (count, size, &bytes))
        {
            errno = ENOMEM;
            return nullptr;
        }

        return __libc_realloc (p, bytes);
    }

    void* memalign (size_t alignment, size_t size)
    {
        VURU_NOTE (allocations, "memalign");
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        VURU_NOTE (allocations, "aligned_alloc");
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        VURU_NOTE (allocations, "posix_memalign");

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* p = __libc_memalign (alignment, size);

        if (p == nullptr && size != 0)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void* valloc (size_t size)
    {
        VURU_NOTE (allocations, "valloc");
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size)
    {
        VURU_NOTE (allocations, "pvalloc");
        return __libc_pvalloc (size);
    }

    void free (void* p)
    {
        // free (nullptr) does nothing at all, so it is no fault.
        if (p != nullptr)
            VURU_NOTE (frees, "free");

        __libc_free (p);
    }
}
#endif

#if VURU_GUARD_COVERAGE == 1
// Under AddressSanitizer the C allocator is the sanitizer's: the guard sees C++
// allocations only, through replaced operator new and delete that call it.
namespace
{
void* countedNew (std::size_t size, std::size_t alignment, bool canThrow)
{
    VURU_NOTE (allocations, "operator new");
    void* p = nullptr;

    if (alignment <= alignof (std::max_align_t))
        p = std::malloc (size == 0 ? 1 : size);
    else
        p = std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);

    if (p == nullptr && canThrow)
        throw std::bad_alloc();

    return p;
}

void countedDelete (void* p) noexcept
{
    if (p != nullptr)
        VURU_NOTE (frees, "operator delete");

    std::free (p);
}
} // namespace

void* operator new (std::size_t size)
{
    return countedNew (size, 0, true);
}
void* operator new[] (std::size_t size)
{
    return countedNew (size, 0, true);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew (size, 0, false);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return countedNew (size, 0, false);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return countedNew (size, (std::size_t) a, true);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return countedNew (size, (std::size_t) a, true);
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedNew (size, (std::size_t) a, false);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedNew (size, (std::size_t) a, false);
}

void operator delete (void* p) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
#endif

#if VURU_GUARD_COVERAGE > 0
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        VURU_NOTE (mutexLocks, "pthread_mutex_lock");
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
        VURU_NOTE (mutexLocks, "pthread_mutex_trylock");
        return real (mutex);
    }
}
#endif
