#include "WideMath.h"

#include <atomic>

namespace ombrel
{
namespace
{
    bool detectWideMath() noexcept
    {
#if OMBREL_HAS_WIDE_MATH
        // The compiler's check also asks the operating system whether it saves
        // the wide registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
        return false;
#endif
    }

    // Read when the library loads, so that the audio thread never waits on a
    // first-use guard.
    const bool available = detectWideMath();
    std::atomic<bool> allowed{ true };
} // namespace

bool wideMathAvailable() noexcept
{
    return available;
}

bool useWideMath() noexcept
{
    return available && allowed.load (std::memory_order_relaxed);
}

void allowWideMath (bool shouldAllow) noexcept
{
    allowed.store (shouldAllow, std::memory_order_relaxed);
}

} // namespace ombrel
