/*
 * Gives a float and two four-lane float types the same set of arithmetic, comparison, mask,
 * rounding and noise operations. PortableFloat4 works on a float[4] and pairs with a PortableMask4
 * of bools. Sse2Float4 wraps an __m128 and pairs with a Sse2Mask4 whose lanes are all ones or all
 * zeros, as SSE2 compares produce them. Float4 names whichever of the two the build selects. The
 * templates further down are constrained to these two types. Most of them move values between
 * per-lane floats and four-lane values through store and load, so they work for both types.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
// Chosen when the compiler reports SSE2: GCC and Clang define __SSE2__, MSVC defines _M_X64 on
// x64, or _M_IX86_FP of 2 or more on 32-bit x86.
#define OMBREL_USE_SSE2 1
#include <emmintrin.h>
#else
// Without SSE2 the intrinsics header is never included and Float4 below falls back to
// PortableFloat4.
#define OMBREL_USE_SSE2 0
#endif

/*  Four floats processed together: the four lanes of a voice, one source each.

    Every operation exists for `float` and for the four-lane types with the same
    meaning, so that code written once as a template over the value type runs
    for one source or for four, and one lane of a four-lane result is
    bit-identical to the float result. min, max and clamp return exactly what
    std::min, std::max and std::clamp return, NaNs and equal pairs included.

    There are two four-lane types: `Sse2Float4` (SSE2, every x86-64 processor)
    and `PortableFloat4` (plain C++, one lane after the other). `Float4` is the
    SSE2 one where the target has SSE2, the portable one elsewhere. The portable
    one is always compiled, so that the tests run it beside the SSE2 one.
*/
namespace ombrel
{
//==============================================================================
// Scalar helpers with the same semantics as the Float4 versions below.

inline float select (bool m, float a, float b) noexcept
{
    // The float forms of the mask operations treat a bool as a one-lane mask, so template code can
    // select and test masks the same way for either value type.
    return m ? a : b;
}
inline bool anyOf (bool m) noexcept
{
    return m;
}
inline bool allOf (bool m) noexcept
{
    return m;
}
inline float vmin (float a, float b) noexcept
{
    // std::min (a, b) returns b only when b < a, so a NaN in either argument and an equal pair
    // both give back a.
    return std::min (a, b);
}
inline float vmax (float a, float b) noexcept
{
    // std::max (a, b) returns b only when a < b, so it gives back a when either argument is NaN or
    // the two are equal.
    return std::max (a, b);
}
inline float vclamp (float v, float lo, float hi) noexcept
{
    // Returns lo when v < lo, hi when hi < v, and v otherwise, so a NaN v comes back unchanged. lo
    // must not exceed hi, as std::clamp requires.
    return std::clamp (v, lo, hi);
}
inline float vabs (float v) noexcept
{
    return std::abs (v);
}
inline float vsqrt (float v) noexcept
{
    return std::sqrt (v);
}

/** ±1 with the sign bit of u. */
inline float signOf (float u) noexcept
{
    // Zero goes by its sign bit: 0.0f gives 1 and −0.0f gives −1.
    return std::copysign (1.0f, u);
}

/** Round to the nearest integer, ties to even (the processor's default mode). */
inline float roundNearest (float v) noexcept
{
#if OMBREL_USE_SSE2
    // _mm_cvtss_si32 rounds by the current MXCSR mode, so under the default 2.5 gives 2 and 3.5
    // gives 4. The result passes through a 32-bit integer, so it only holds for |v| < 2^31.
    return (float) _mm_cvtss_si32 (_mm_set_ss (v));
#else
    // std::nearbyint also follows the current rounding mode.
    return std::nearbyint (v);
#endif
}

/** Toward zero, for |v| < 2^31. */
inline float truncate (float v) noexcept
{
    // The cast drops the fraction, so −2.7 gives −2 and 2.7 gives 2. A value outside the int32_t
    // range has no defined result.
    return (float) (int32_t) v;
}

/** 2^k for an integral k in −126 … 127. */
inline float pow2i (float k) noexcept
{
    // Adding the bias 127 and shifting the sum into the exponent field, over a zero mantissa,
    // builds 2^k directly. For example k = 3 gives 130 << 23, which reads back as 8.0f. k is
    // truncated first, so 2.9 acts as 2.
    const int32_t bits = ((int32_t) k + 127) << 23;
    float r;
    // memcpy reinterprets the integer bits as a float without breaking the aliasing rules.
    std::memcpy (&r, &bits, sizeof (r));
    return r;
}

//==============================================================================
// The portable four-lane type: the same operations lane by lane.

struct PortableMask4
{
    // One flag per lane. A true lane takes a in select and counts in anyOf and allOf.
    bool m[4];
};

inline PortableMask4 operator& (PortableMask4 a, PortableMask4 b) noexcept
{
    // Lane-wise logic on the flags. It gives the same per-lane results as the bitwise and, or and
    // not of Sse2Mask4 on all-ones or all-zero lanes.
    return { { a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3] } };
}
inline PortableMask4 operator| (PortableMask4 a, PortableMask4 b) noexcept
{
    return { { a.m[0] || b.m[0], a.m[1] || b.m[1], a.m[2] || b.m[2], a.m[3] || b.m[3] } };
}
inline PortableMask4 operator!(PortableMask4 a) noexcept
{
    return { { ! a.m[0], ! a.m[1], ! a.m[2], ! a.m[3] } };
}
inline bool anyOf (PortableMask4 m) noexcept
{
    // True when at least one lane is set; allOf below needs all four.
    return m.m[0] || m.m[1] || m.m[2] || m.m[3];
}
inline bool allOf (PortableMask4 m) noexcept
{
    return m.m[0] && m.m[1] && m.m[2] && m.m[3];
}

struct PortableFloat4
{
    float v[4];

    PortableFloat4() noexcept = default; // uninitialised; PortableFloat4 {} is zero
    // Not explicit, so a float spreads to all four lanes wherever a PortableFloat4 is expected.
    PortableFloat4 (float x) noexcept : v{ x, x, x, x } {}
    PortableFloat4 (float a, float b, float c, float d) noexcept : v{ a, b, c, d } {}

    // Reads p[0] to p[3]. p needs no alignment, the same as the unaligned SSE2 load.
    static PortableFloat4 load (const float* p) noexcept
    {
        PortableFloat4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = p[i];
        return r;
    }

    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    // i must be 0 to 3; it is not checked.
    float operator[] (int i) const noexcept { return v[i]; }

    // Combines each lane with the same lane of o through fn. vmin and vmax are built on it.
    template <typename Fn>
    PortableFloat4 apply (PortableFloat4 o, Fn fn) const noexcept
    {
        PortableFloat4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fn (v[i], o.v[i]);
        return r;
    }

    // Runs fn on each pair of lanes and keeps the four results as a mask.
    template <typename Fn>
    PortableMask4 compare (PortableFloat4 o, Fn fn) const noexcept
    {
        return { { fn (v[0], o.v[0]), fn (v[1], o.v[1]), fn (v[2], o.v[2]), fn (v[3], o.v[3]) } };
    }

    // Runs a one-argument fn on each lane. Passing the scalar helpers keeps each lane
    // bit-identical to the float result.
    template <typename Fn>
    PortableFloat4 map (Fn fn) const noexcept
    {
        PortableFloat4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fn (v[i]);
        return r;
    }
};

inline PortableFloat4 operator+ (PortableFloat4 a, PortableFloat4 b) noexcept
{
    // Each lane is one plain float operation, so it equals the scalar result bit for bit.
    return { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] };
}
inline PortableFloat4 operator- (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] };
}
inline PortableFloat4 operator* (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] };
}
inline PortableFloat4 operator/ (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return { a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3] };
}
inline PortableFloat4 operator- (PortableFloat4 a) noexcept
{
    // Negation flips only the sign, so 0.0f becomes −0.0f, as the SSE2 xor with −0.0f does.
    return { -a.v[0], -a.v[1], -a.v[2], -a.v[3] };
}

inline PortableMask4 operator<(PortableFloat4 a, PortableFloat4 b) noexcept
{
    // A comparison with a NaN lane is false, except != which is true. The SSE2 compares below give
    // the same results.
    return a.compare (b, [] (float x, float y) { return x < y; });
}
inline PortableMask4 operator<= (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x <= y; });
}
inline PortableMask4 operator> (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x > y; });
}
inline PortableMask4 operator>= (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x >= y; });
}
inline PortableMask4 operator== (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x == y; });
}
inline PortableMask4 operator!= (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x != y; });
}

inline PortableFloat4 select (PortableMask4 m, PortableFloat4 a, PortableFloat4 b) noexcept
{
    PortableFloat4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.m[i] ? a.v[i] : b.v[i];
    return r;
}

inline PortableFloat4 vmin (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return std::min (x, y); });
}
inline PortableFloat4 vmax (PortableFloat4 a, PortableFloat4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return std::max (x, y); });
}

inline PortableFloat4 vclamp (PortableFloat4 v, PortableFloat4 lo, PortableFloat4 hi) noexcept
{
    PortableFloat4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = std::clamp (v.v[i], lo.v[i], hi.v[i]);
    return r;
}

inline PortableFloat4 vabs (PortableFloat4 a) noexcept
{
    return a.map ([] (float x) { return std::abs (x); });
}
inline PortableFloat4 vsqrt (PortableFloat4 a) noexcept
{
    return a.map ([] (float x) { return std::sqrt (x); });
}
inline PortableFloat4 signOf (PortableFloat4 u) noexcept
{
    // Calls the scalar signOf per lane, so zeros follow the same sign-bit rule.
    return u.map ([] (float x) { return signOf (x); });
}
inline PortableFloat4 roundNearest (PortableFloat4 v) noexcept
{
    // Uses the scalar roundNearest, so on SSE2 targets the portable type also rounds through the
    // MXCSR mode.
    return v.map ([] (float x) { return roundNearest (x); });
}
inline PortableFloat4 truncate (PortableFloat4 v) noexcept
{
    return v.map ([] (float x) { return truncate (x); });
}
inline PortableFloat4 pow2i (PortableFloat4 k) noexcept
{
    // Same bit construction per lane, so each lane of k must lie in −126 … 127.
    return k.map ([] (float x) { return pow2i (x); });
}

/** One xorshift step of each lane's generator in state[0 … 3], and the white
    values (x >> 8) / 2^23 − 1.
*/
inline PortableFloat4 xorshiftWhite (uint32_t* state, PortableFloat4) noexcept
{
    // The unnamed PortableFloat4 parameter only selects this overload by its type; its value is
    // never read.
    PortableFloat4 r;

    for (int i = 0; i < 4; ++i)
    {
        uint32_t x = state[i];
        // Three shift-xor steps per lane. A lane whose state is 0 stays 0 on every call, so each
        // lane needs a nonzero state.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The new state is written back, so the next call continues from it.
        state[i] = x;
        // x >> 8 keeps the top 24 bits, which a float holds exactly. Scaled by 2^−23 they span 0 …
        // 2 − 2^−23, and after subtracting 1 the range is −1 … 1 − 2^−23. For example x >> 8 =
        // 2^22 gives 0.5 − 1 = −0.5.
        r.v[i] = (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

    return r;
}

//==============================================================================
#if OMBREL_USE_SSE2

struct Sse2Mask4
{
    // Each lane is all ones for true or all zeros for false. select and movemask rely on that.
    __m128 v;
};

inline Sse2Mask4 operator& (Sse2Mask4 a, Sse2Mask4 b) noexcept
{
    return { _mm_and_ps (a.v, b.v) };
}
inline Sse2Mask4 operator| (Sse2Mask4 a, Sse2Mask4 b) noexcept
{
    return { _mm_or_ps (a.v, b.v) };
}
inline Sse2Mask4 operator!(Sse2Mask4 a) noexcept
{
    // Xor with all ones inverts every bit, so true lanes become false and false lanes become true.
    return { _mm_xor_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (-1))) };
}
inline bool anyOf (Sse2Mask4 m) noexcept
{
    // _mm_movemask_ps packs the four lane sign bits into bits 0 to 3, so 15 means every lane is
    // set.
    return _mm_movemask_ps (m.v) != 0;
}
inline bool allOf (Sse2Mask4 m) noexcept
{
    return _mm_movemask_ps (m.v) == 15;
}

struct Sse2Float4
{
    __m128 v;

    Sse2Float4() noexcept = default; // uninitialised; Sse2Float4 {} is zero
    // Not explicit, so a float spreads to all four lanes wherever a Sse2Float4 is expected.
    Sse2Float4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    // Explicit, so a raw __m128 never turns into a Sse2Float4 without being asked.
    explicit Sse2Float4 (__m128 x) noexcept : v (x) {}

    // Unaligned load and store, so p may point anywhere in a float array.
    static Sse2Float4 load (const float* p) noexcept { return Sse2Float4 (_mm_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    float operator[] (int i) const noexcept
    {
        // Copies the register to a stack array to read one lane. i must be 0 to 3 and is not
        // checked.
        float lanes[4];
        store (lanes);
        return lanes[i];
    }
};

inline Sse2Float4 operator+ (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return Sse2Float4 (_mm_add_ps (a.v, b.v));
}
inline Sse2Float4 operator- (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return Sse2Float4 (_mm_sub_ps (a.v, b.v));
}
inline Sse2Float4 operator* (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return Sse2Float4 (_mm_mul_ps (a.v, b.v));
}
inline Sse2Float4 operator/ (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return Sse2Float4 (_mm_div_ps (a.v, b.v));
}
inline Sse2Float4 operator- (Sse2Float4 a) noexcept
{
    // −0.0f has only the sign bit set, so the xor flips each lane's sign: 2 becomes −2 and 0
    // becomes −0, as with float negation.
    return Sse2Float4 (_mm_xor_ps (a.v, _mm_set1_ps (-0.0f)));
}

inline Sse2Mask4 operator<(Sse2Float4 a, Sse2Float4 b) noexcept
{
    // Each compare sets all ones in the lanes where it holds. NaN lanes are false, except in
    // cmpneq, which is true for unordered inputs.
    return { _mm_cmplt_ps (a.v, b.v) };
}
inline Sse2Mask4 operator<= (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return { _mm_cmple_ps (a.v, b.v) };
}
inline Sse2Mask4 operator> (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return { _mm_cmpgt_ps (a.v, b.v) };
}
inline Sse2Mask4 operator>= (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return { _mm_cmpge_ps (a.v, b.v) };
}
inline Sse2Mask4 operator== (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return { _mm_cmpeq_ps (a.v, b.v) };
}
inline Sse2Mask4 operator!= (Sse2Float4 a, Sse2Float4 b) noexcept
{
    return { _mm_cmpneq_ps (a.v, b.v) };
}

inline Sse2Float4 select (Sse2Mask4 m, Sse2Float4 a, Sse2Float4 b) noexcept
{
    // Bitwise blend of (m and a) with (b and not m). It acts as a lane select only while every
    // mask lane is all ones or all zeros.
    return Sse2Float4 (_mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)));
}

// The argument order makes these match std::min, std::max and std::clamp
// exactly, including which operand a NaN or an equal pair returns.
inline Sse2Float4 vmin (Sse2Float4 a, Sse2Float4 b) noexcept
{
    // _mm_min_ps (x, y) returns x < y ? x : y, so it takes y on a NaN or a tie. With x = b and y =
    // a this is b < a ? b : a, which is std::min (a, b).
    return Sse2Float4 (_mm_min_ps (b.v, a.v));
}
inline Sse2Float4 vmax (Sse2Float4 a, Sse2Float4 b) noexcept
{
    // _mm_max_ps (b, a) is b > a ? b : a, which, like std::max (a, b), returns a unless a < b.
    return Sse2Float4 (_mm_max_ps (b.v, a.v));
}

inline Sse2Float4 vclamp (Sse2Float4 v, Sse2Float4 lo, Sse2Float4 hi) noexcept
{
    // The inner min gives hi when hi < v, else v; the outer max gives lo when lo is greater, else
    // that value. With lo = 0 and hi = 1, v = 5 gives 1, v = −2 gives 0, and a NaN v passes
    // through both steps.
    return Sse2Float4 (_mm_max_ps (lo.v, _mm_min_ps (hi.v, v.v)));
}

inline Sse2Float4 vabs (Sse2Float4 a) noexcept
{
    // andnot with −0.0f clears only the sign bit, so −0 becomes +0 and a NaN keeps its remaining
    // bits.
    return Sse2Float4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v));
}
inline Sse2Float4 vsqrt (Sse2Float4 a) noexcept
{
    return Sse2Float4 (_mm_sqrt_ps (a.v));
}

inline Sse2Float4 signOf (Sse2Float4 u) noexcept
{
    // Keeps only u's sign bit and ors it into the bits of 1.0f, giving ±1. −0.0f yields −1, as
    // std::copysign does.
    return Sse2Float4 (_mm_or_ps (_mm_and_ps (u.v, _mm_set1_ps (-0.0f)), _mm_set1_ps (1.0f)));
}

inline Sse2Float4 roundNearest (Sse2Float4 v) noexcept
{
    // _mm_cvtps_epi32 rounds by the MXCSR mode, like the scalar form. A lane that is NaN or
    // outside the int32 range converts to the integer −2^31.
    return Sse2Float4 (_mm_cvtepi32_ps (_mm_cvtps_epi32 (v.v)));
}
inline Sse2Float4 truncate (Sse2Float4 v) noexcept
{
    // _mm_cvttps_epi32 truncates toward zero whatever the rounding mode, as the scalar cast does.
    return Sse2Float4 (_mm_cvtepi32_ps (_mm_cvttps_epi32 (v.v)));
}

inline Sse2Float4 pow2i (Sse2Float4 k) noexcept
{
    // Truncates each k to an integer, adds the exponent bias 127 and shifts the sum into the
    // exponent field, as the scalar pow2i does.
    return Sse2Float4 (_mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (k.v), _mm_set1_epi32 (127)), 23)));
}

inline Sse2Float4 xorshiftWhite (uint32_t* state, Sse2Float4) noexcept
{
    // state must hold four consecutive uint32_t values; the load and store need no alignment.
    __m128i x = _mm_loadu_si128 ((const __m128i*) state);
    x = _mm_xor_si128 (x, _mm_slli_epi32 (x, 13));
    // _mm_srli_epi32 is a logical shift, matching the unsigned >> of the portable form.
    x = _mm_xor_si128 (x, _mm_srli_epi32 (x, 17));
    x = _mm_xor_si128 (x, _mm_slli_epi32 (x, 5));
    _mm_storeu_si128 ((__m128i*) state, x);
    // After x >> 8 every lane is below 2^24, so the signed conversion _mm_cvtepi32_ps is exact and
    // the result matches the portable form bit for bit.
    return Sse2Float4 (
        _mm_sub_ps (_mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (x, 8)), _mm_set1_ps (1.0f / 8388608.0f)), _mm_set1_ps (1.0f)));
}

using Float4 = Sse2Float4;

#else

using Float4 = PortableFloat4;

#endif

//==============================================================================
// What every four-lane type shares, written once.

/** True for the four-lane types. */
template <typename V>
constexpr bool isFourLanes = std::is_same_v<V, PortableFloat4> || std::is_same_v<V, Float4>;

// Restricts the templates below to the two four-lane types, so float and other types never pick
// them up. Without SSE2, Float4 is PortableFloat4 and the test names the same type twice.
template <typename V>
concept FourLanes = isFourLanes<V>;

// Built from the binary operator, so each four-lane type needs only its +, − and * for the
// compound forms.
template <FourLanes V>
inline V& operator+= (V& a, V b) noexcept
{
    return a = a + b;
}
template <FourLanes V>
inline V& operator-= (V& a, V b) noexcept
{
    return a = a - b;
}
template <FourLanes V>
inline V& operator*= (V& a, V b) noexcept
{
    return a = a * b;
}

// A float with a four-lane value: the float in every lane. Written once for both
// four-lane types as plain functions: clang 14 rejects a constrained operator template
// whose other parameter is a float as soon as it meets int < int.
#define OMBREL_MIXED_FLOAT_OPERATORS(V)                                                                                          \
    inline V operator+ (V a, float b) noexcept                                                                                   \
    {                                                                                                                            \
        return a + V (b);                                                                                                        \
    }                                                                                                                            \
    inline V operator- (V a, float b) noexcept                                                                                   \
    {                                                                                                                            \
        return a - V (b);                                                                                                        \
    }                                                                                                                            \
    inline V operator* (V a, float b) noexcept                                                                                   \
    {                                                                                                                            \
        return a * V (b);                                                                                                        \
    }                                                                                                                            \
    inline V operator/ (V a, float b) noexcept                                                                                   \
    {                                                                                                                            \
        return a / V (b);                                                                                                        \
    }                                                                                                                            \
    inline V operator+ (float a, V b) noexcept                                                                                   \
    {                                                                                                                            \
        return V (a) + b;                                                                                                        \
    }                                                                                                                            \
    inline V operator- (float a, V b) noexcept                                                                                   \
    {                                                                                                                            \
        return V (a) - b;                                                                                                        \
    }                                                                                                                            \
    inline V operator* (float a, V b) noexcept                                                                                   \
    {                                                                                                                            \
        return V (a) * b;                                                                                                        \
    }                                                                                                                            \
    inline V operator/ (float a, V b) noexcept                                                                                   \
    {                                                                                                                            \
        return V (a) / b;                                                                                                        \
    }                                                                                                                            \
    inline auto operator<(V a, float b) noexcept                                                                                 \
    {                                                                                                                            \
        return a < V (b);                                                                                                        \
    }                                                                                                                            \
    inline auto operator<= (V a, float b) noexcept                                                                               \
    {                                                                                                                            \
        return a <= V (b);                                                                                                       \
    }                                                                                                                            \
    inline auto operator> (V a, float b) noexcept                                                                                \
    {                                                                                                                            \
        return a > V (b);                                                                                                        \
    }                                                                                                                            \
    inline auto operator>= (V a, float b) noexcept                                                                               \
    {                                                                                                                            \
        return a >= V (b);                                                                                                       \
    }                                                                                                                            \
    inline auto operator== (V a, float b) noexcept                                                                               \
    {                                                                                                                            \
        return a == V (b);                                                                                                       \
    }                                                                                                                            \
    inline auto operator!= (V a, float b) noexcept                                                                               \
    {                                                                                                                            \
        return a != V (b);                                                                                                       \
    }

// With SSE2, Float4 and PortableFloat4 are different types and both need the mixed operators.
// Without it Float4 is PortableFloat4, and a second expansion would define the same functions
// twice. Each float is spread with V (b) before the four-lane operator runs, and the comparisons
// return that type's own mask.
OMBREL_MIXED_FLOAT_OPERATORS (Float4)
#if OMBREL_USE_SSE2
OMBREL_MIXED_FLOAT_OPERATORS (PortableFloat4)
#endif
#undef OMBREL_MIXED_FLOAT_OPERATORS

/** Applies a scalar function to every lane. */
template <typename Fn>
inline float mapLanes (float v, Fn fn) noexcept
{
    // A float has one lane, so fn runs once.
    return fn (v);
}

template <FourLanes V, typename Fn>
inline V mapLanes (V v, Fn fn) noexcept
{
    // Goes through memory with store and load, so the same code serves both types and fn can be
    // any scalar function.
    float lanes[4];
    v.store (lanes);

    for (auto& x : lanes)
        x = fn (x);

    return V::load (lanes);
}

/** Applies fn (lane, value) to every lane. */
template <typename Fn>
inline float perLane (float v, Fn fn) noexcept
{
    // The single lane of a float is numbered 0.
    return fn (0, v);
}

template <FourLanes V, typename Fn>
inline V perLane (V v, Fn fn) noexcept
{
    float lanes[4];
    v.store (lanes);

    // fn receives the lane index 0 … 3 along with the value, so lane-specific data can be looked
    // up by index.
    for (int i = 0; i < 4; ++i)
        lanes[i] = fn (i, lanes[i]);

    return V::load (lanes);
}

/** A value from one float per lane. */
inline float loadLanes (const float* p, float) noexcept
{
    // The second parameter is a tag that picks the overload; its value is ignored.
    return *p;
}
template <FourLanes V>
inline V loadLanes (const float* p, V) noexcept
{
    // Reads p[0] … p[3] into lanes 0 to 3.
    return V::load (p);
}

/** A mask from one flag per lane. */
inline bool maskOfLanes (const bool* on, float) noexcept
{
    // Only on[0] is read, since a float has one lane.
    return on[0];
}

template <FourLanes V>
inline auto maskOfLanes (const bool* on, V) noexcept
{
    // The flags become 1 or 0 and are compared with 0, so the type's own comparison builds the
    // mask: all-ones lanes for Sse2Float4, bools for PortableFloat4. For example, on = {true,
    // false, true, false} sets lanes 0 and 2.
    const float lanes[4] = { on[0] ? 1.0f : 0.0f, on[1] ? 1.0f : 0.0f, on[2] ? 1.0f : 0.0f, on[3] ? 1.0f : 0.0f };
    return V::load (lanes) != 0.0f;
}

/** Copies a structure of per-note values (every member a float) into lane
    `lane` of the same structure of four-lane members.
*/
template <template <typename> class P>
inline void putLane (P<float>& destination, int, const P<float>& source) noexcept
{
    // With a single lane the whole structure is copied and the lane number is ignored.
    destination = source;
}

template <template <typename> class P, FourLanes V>
inline void putLane (P<V>& destination, int lane, const P<float>& source) noexcept
{
    // The check only confirms that P<V> is four times the size of P<float>. The copy below also
    // assumes each member of P<V> is four consecutive floats, in the same member order as
    // P<float>.
    static_assert (sizeof (P<V>) == 4 * sizeof (P<float>), "every member must be a value");
    constexpr int numMembers = (int) (sizeof (P<float>) / sizeof (float));
    auto* d = reinterpret_cast<unsigned char*> (&destination);
    const auto* s = reinterpret_cast<const unsigned char*> (&source);

    for (int m = 0; m < numMembers; ++m)
        std::memcpy (d + (size_t) (m * 4 + lane) * sizeof (float), s + (size_t) m * sizeof (float), sizeof (float));
}

/** Lane i of a value: the value itself for a float. */
inline float laneOf (float v, int) noexcept
{
    // i is ignored for a float.
    return v;
}
template <FourLanes V>
inline float laneOf (V v, int i) noexcept
{
    // Goes through operator[], which for Sse2Float4 stores all four lanes first.
    return v[i];
}

/** Number of lanes of a value type. */
template <typename V>
constexpr int laneCount = isFourLanes<V> ? 4 : 1;

} // namespace ombrel
