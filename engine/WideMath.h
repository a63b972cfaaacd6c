#pragma once

/*  The renderer's lanes come in two builds of the same code: the baseline one
    (SSE2, every x86-64 processor) and one for processors with AVX2 and FMA,
    where the compiler fuses each multiply with its add. The fused build rounds
    once where the baseline rounds twice, so its samples differ from the
    baseline's in the last bits only.
*/
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define OMBREL_HAS_WIDE_MATH 1
#define OMBREL_WIDE_MATH_FUNCTION __attribute__ ((target ("avx2,fma"), flatten))
#else
#define OMBREL_HAS_WIDE_MATH 0
#define OMBREL_WIDE_MATH_FUNCTION
#endif

namespace ombrel
{
/** True when this processor and its operating system run the AVX2 + FMA build. */
bool wideMathAvailable() noexcept;

/** True when the renderer takes the AVX2 + FMA build: where available, unless turned off. */
bool useWideMath() noexcept;

/** Lets the renderer take the AVX2 + FMA build where available (the default), or
    keeps it on the baseline build: the tests compare the two.
*/
void allowWideMath (bool allowed) noexcept;

} // namespace ombrel
