#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define OMBREL_USE_SSE2 1
#include <emmintrin.h>
#else
#define OMBREL_USE_SSE2 0
#endif

/*  Four floats processed together: the four lanes of a voice, one source each.

    Every operation exists for `float` and for `Float4` with the same meaning, so
    that code written once as a template over the value type runs for one source
    or for four, and one lane of a Float4 result is bit-identical to the float
    result. min, max and clamp return exactly what std::min, std::max and
    std::clamp return, NaNs and equal pairs included.
*/
namespace ombrel
{
//==============================================================================
// Scalar helpers with the same semantics as the Float4 versions below.

inline float select (bool m, float a, float b) noexcept
{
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
    return std::min (a, b);
}
inline float vmax (float a, float b) noexcept
{
    return std::max (a, b);
}
inline float vclamp (float v, float lo, float hi) noexcept
{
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
    return std::copysign (1.0f, u);
}

/** Round to the nearest integer, ties to even (the processor's default mode). */
inline float roundNearest (float v) noexcept
{
#if OMBREL_USE_SSE2
    return (float) _mm_cvtss_si32 (_mm_set_ss (v));
#else
    return std::nearbyint (v);
#endif
}

/** Toward zero, for |v| < 2^31. */
inline float truncate (float v) noexcept
{
    return (float) (int32_t) v;
}

/** 2^k for an integral k in −126 … 127. */
inline float pow2i (float k) noexcept
{
    const int32_t bits = ((int32_t) k + 127) << 23;
    float r;
    std::memcpy (&r, &bits, sizeof (r));
    return r;
}

//==============================================================================
#if OMBREL_USE_SSE2

struct Mask4
{
    __m128 v;
};

inline Mask4 operator& (Mask4 a, Mask4 b) noexcept
{
    return { _mm_and_ps (a.v, b.v) };
}
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept
{
    return { _mm_or_ps (a.v, b.v) };
}
inline Mask4 operator!(Mask4 a) noexcept
{
    return { _mm_xor_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (-1))) };
}
inline bool anyOf (Mask4 m) noexcept
{
    return _mm_movemask_ps (m.v) != 0;
}
inline bool allOf (Mask4 m) noexcept
{
    return _mm_movemask_ps (m.v) == 15;
}

struct Float4
{
    __m128 v;

    Float4() noexcept = default; // uninitialised; Float4 {} is zero
    Float4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    explicit Float4 (__m128 x) noexcept : v (x) {}

    static Float4 load (const float* p) noexcept { return Float4 (_mm_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    float operator[] (int i) const noexcept
    {
        float lanes[4];
        store (lanes);
        return lanes[i];
    }

    Float4& operator+= (Float4 o) noexcept { return v = _mm_add_ps (v, o.v), *this; }
    Float4& operator-= (Float4 o) noexcept { return v = _mm_sub_ps (v, o.v), *this; }
    Float4& operator*= (Float4 o) noexcept { return v = _mm_mul_ps (v, o.v), *this; }
};

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_add_ps (a.v, b.v));
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_sub_ps (a.v, b.v));
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_mul_ps (a.v, b.v));
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_div_ps (a.v, b.v));
}
inline Float4 operator- (Float4 a) noexcept
{
    return Float4 (_mm_xor_ps (a.v, _mm_set1_ps (-0.0f)));
}
inline Float4 operator+ (Float4 a, float b) noexcept
{
    return a + Float4 (b);
}
inline Float4 operator- (Float4 a, float b) noexcept
{
    return a - Float4 (b);
}
inline Float4 operator* (Float4 a, float b) noexcept
{
    return a * Float4 (b);
}
inline Float4 operator/ (Float4 a, float b) noexcept
{
    return a / Float4 (b);
}
inline Float4 operator+ (float a, Float4 b) noexcept
{
    return Float4 (a) + b;
}
inline Float4 operator- (float a, Float4 b) noexcept
{
    return Float4 (a) - b;
}
inline Float4 operator* (float a, Float4 b) noexcept
{
    return Float4 (a) * b;
}
inline Float4 operator/ (float a, Float4 b) noexcept
{
    return Float4 (a) / b;
}

inline Mask4 operator<(Float4 a, Float4 b) noexcept
{
    return { _mm_cmplt_ps (a.v, b.v) };
}
inline Mask4 operator<= (Float4 a, Float4 b) noexcept
{
    return { _mm_cmple_ps (a.v, b.v) };
}
inline Mask4 operator> (Float4 a, Float4 b) noexcept
{
    return { _mm_cmpgt_ps (a.v, b.v) };
}
inline Mask4 operator>= (Float4 a, Float4 b) noexcept
{
    return { _mm_cmpge_ps (a.v, b.v) };
}
inline Mask4 operator== (Float4 a, Float4 b) noexcept
{
    return { _mm_cmpeq_ps (a.v, b.v) };
}
inline Mask4 operator!= (Float4 a, Float4 b) noexcept
{
    return { _mm_cmpneq_ps (a.v, b.v) };
}
inline Mask4 operator<(Float4 a, float b) noexcept
{
    return a < Float4 (b);
}
inline Mask4 operator<= (Float4 a, float b) noexcept
{
    return a <= Float4 (b);
}
inline Mask4 operator> (Float4 a, float b) noexcept
{
    return a > Float4 (b);
}
inline Mask4 operator>= (Float4 a, float b) noexcept
{
    return a >= Float4 (b);
}
inline Mask4 operator== (Float4 a, float b) noexcept
{
    return a == Float4 (b);
}
inline Mask4 operator!= (Float4 a, float b) noexcept
{
    return a != Float4 (b);
}

inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)));
}

// The argument order makes these match std::min, std::max and std::clamp
// exactly, including which operand a NaN or an equal pair returns.
inline Float4 vmin (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_min_ps (b.v, a.v));
}
inline Float4 vmax (Float4 a, Float4 b) noexcept
{
    return Float4 (_mm_max_ps (b.v, a.v));
}

inline Float4 vclamp (Float4 v, Float4 lo, Float4 hi) noexcept
{
    return Float4 (_mm_max_ps (lo.v, _mm_min_ps (hi.v, v.v)));
}

inline Float4 vabs (Float4 a) noexcept
{
    return Float4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v));
}
inline Float4 vsqrt (Float4 a) noexcept
{
    return Float4 (_mm_sqrt_ps (a.v));
}

inline Float4 signOf (Float4 u) noexcept
{
    return Float4 (_mm_or_ps (_mm_and_ps (u.v, _mm_set1_ps (-0.0f)), _mm_set1_ps (1.0f)));
}

inline Float4 roundNearest (Float4 v) noexcept
{
    return Float4 (_mm_cvtepi32_ps (_mm_cvtps_epi32 (v.v)));
}
inline Float4 truncate (Float4 v) noexcept
{
    return Float4 (_mm_cvtepi32_ps (_mm_cvttps_epi32 (v.v)));
}

inline Float4 pow2i (Float4 k) noexcept
{
    return Float4 (_mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (k.v), _mm_set1_epi32 (127)), 23)));
}

/** Four unsigned 32-bit integers: the lanes' noise generators. */
struct UInt4
{
    __m128i v;
};

inline UInt4 loadUInt4 (const uint32_t* p) noexcept
{
    return { _mm_loadu_si128 ((const __m128i*) p) };
}
inline void storeUInt4 (UInt4 x, uint32_t* p) noexcept
{
    _mm_storeu_si128 ((__m128i*) p, x.v);
}

/** One xorshift step of each lane, and the white values (x >> 8) / 2^23 − 1. */
inline Float4 xorshiftWhite (UInt4& state) noexcept
{
    __m128i x = state.v;
    x = _mm_xor_si128 (x, _mm_slli_epi32 (x, 13));
    x = _mm_xor_si128 (x, _mm_srli_epi32 (x, 17));
    x = _mm_xor_si128 (x, _mm_slli_epi32 (x, 5));
    state.v = x;
    return Float4 (_mm_cvtepi32_ps (_mm_srli_epi32 (x, 8))) * (1.0f / 8388608.0f) - 1.0f;
}

#else // Portable fallback: the same operations lane by lane.

struct Mask4
{
    bool m[4];
};

inline Mask4 operator& (Mask4 a, Mask4 b) noexcept
{
    return { { a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3] } };
}
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept
{
    return { { a.m[0] || b.m[0], a.m[1] || b.m[1], a.m[2] || b.m[2], a.m[3] || b.m[3] } };
}
inline Mask4 operator!(Mask4 a) noexcept
{
    return { { ! a.m[0], ! a.m[1], ! a.m[2], ! a.m[3] } };
}
inline bool anyOf (Mask4 m) noexcept
{
    return m.m[0] || m.m[1] || m.m[2] || m.m[3];
}
inline bool allOf (Mask4 m) noexcept
{
    return m.m[0] && m.m[1] && m.m[2] && m.m[3];
}

struct Float4
{
    float v[4];

    Float4() noexcept = default; // uninitialised; Float4 {} is zero
    Float4 (float x) noexcept : v{ x, x, x, x } {}

    static Float4 load (const float* p) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = p[i];
        return r;
    }

    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    float operator[] (int i) const noexcept { return v[i]; }

    Float4& operator+= (Float4 o) noexcept
    {
        return *this = apply (o, [] (float a, float b) { return a + b; });
    }
    Float4& operator-= (Float4 o) noexcept
    {
        return *this = apply (o, [] (float a, float b) { return a - b; });
    }
    Float4& operator*= (Float4 o) noexcept
    {
        return *this = apply (o, [] (float a, float b) { return a * b; });
    }

    template <typename Fn>
    Float4 apply (Float4 o, Fn fn) const noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fn (v[i], o.v[i]);
        return r;
    }

    template <typename Fn>
    Mask4 compare (Float4 o, Fn fn) const noexcept
    {
        return { { fn (v[0], o.v[0]), fn (v[1], o.v[1]), fn (v[2], o.v[2]), fn (v[3], o.v[3]) } };
    }

    template <typename Fn>
    Float4 map (Fn fn) const noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fn (v[i]);
        return r;
    }
};

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return x + y; });
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return x - y; });
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return x * y; });
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return x / y; });
}
inline Float4 operator- (Float4 a) noexcept
{
    return a.map ([] (float x) { return -x; });
}
inline Float4 operator+ (Float4 a, float b) noexcept
{
    return a + Float4 (b);
}
inline Float4 operator- (Float4 a, float b) noexcept
{
    return a - Float4 (b);
}
inline Float4 operator* (Float4 a, float b) noexcept
{
    return a * Float4 (b);
}
inline Float4 operator/ (Float4 a, float b) noexcept
{
    return a / Float4 (b);
}
inline Float4 operator+ (float a, Float4 b) noexcept
{
    return Float4 (a) + b;
}
inline Float4 operator- (float a, Float4 b) noexcept
{
    return Float4 (a) - b;
}
inline Float4 operator* (float a, Float4 b) noexcept
{
    return Float4 (a) * b;
}
inline Float4 operator/ (float a, Float4 b) noexcept
{
    return Float4 (a) / b;
}

inline Mask4 operator<(Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x < y; });
}
inline Mask4 operator<= (Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x <= y; });
}
inline Mask4 operator> (Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x > y; });
}
inline Mask4 operator>= (Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x >= y; });
}
inline Mask4 operator== (Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x == y; });
}
inline Mask4 operator!= (Float4 a, Float4 b) noexcept
{
    return a.compare (b, [] (float x, float y) { return x != y; });
}
inline Mask4 operator<(Float4 a, float b) noexcept
{
    return a < Float4 (b);
}
inline Mask4 operator<= (Float4 a, float b) noexcept
{
    return a <= Float4 (b);
}
inline Mask4 operator> (Float4 a, float b) noexcept
{
    return a > Float4 (b);
}
inline Mask4 operator>= (Float4 a, float b) noexcept
{
    return a >= Float4 (b);
}
inline Mask4 operator== (Float4 a, float b) noexcept
{
    return a == Float4 (b);
}
inline Mask4 operator!= (Float4 a, float b) noexcept
{
    return a != Float4 (b);
}

inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.m[i] ? a.v[i] : b.v[i];
    return r;
}

inline Float4 vmin (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return std::min (x, y); });
}
inline Float4 vmax (Float4 a, Float4 b) noexcept
{
    return a.apply (b, [] (float x, float y) { return std::max (x, y); });
}

inline Float4 vclamp (Float4 v, Float4 lo, Float4 hi) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = std::clamp (v.v[i], lo.v[i], hi.v[i]);
    return r;
}

inline Float4 vabs (Float4 a) noexcept
{
    return a.map ([] (float x) { return std::abs (x); });
}
inline Float4 vsqrt (Float4 a) noexcept
{
    return a.map ([] (float x) { return std::sqrt (x); });
}
inline Float4 signOf (Float4 u) noexcept
{
    return u.map ([] (float x) { return signOf (x); });
}
inline Float4 roundNearest (Float4 v) noexcept
{
    return v.map ([] (float x) { return roundNearest (x); });
}
inline Float4 truncate (Float4 v) noexcept
{
    return v.map ([] (float x) { return truncate (x); });
}
inline Float4 pow2i (Float4 k) noexcept
{
    return k.map ([] (float x) { return pow2i (x); });
}

struct UInt4
{
    uint32_t v[4];
};

inline UInt4 loadUInt4 (const uint32_t* p) noexcept
{
    return { { p[0], p[1], p[2], p[3] } };
}

inline void storeUInt4 (UInt4 x, uint32_t* p) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = x.v[i];
}

inline Float4 xorshiftWhite (UInt4& state) noexcept
{
    Float4 r;

    for (int i = 0; i < 4; ++i)
    {
        uint32_t x = state.v[i];
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state.v[i] = x;
        r.v[i] = (float) (x >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

    return r;
}

#endif

/** Applies a scalar function to every lane. */
template <typename Fn>
inline float mapLanes (float v, Fn fn) noexcept
{
    return fn (v);
}

template <typename Fn>
inline Float4 mapLanes (Float4 v, Fn fn) noexcept
{
    float lanes[4];
    v.store (lanes);

    for (auto& x : lanes)
        x = fn (x);

    return Float4::load (lanes);
}

/** Applies fn (lane, value) to every lane. */
template <typename Fn>
inline float perLane (float v, Fn fn) noexcept
{
    return fn (0, v);
}

template <typename Fn>
inline Float4 perLane (Float4 v, Fn fn) noexcept
{
    float lanes[4];
    v.store (lanes);

    for (int i = 0; i < 4; ++i)
        lanes[i] = fn (i, lanes[i]);

    return Float4::load (lanes);
}

/** A value from one float per lane. */
inline float loadLanes (const float* p, float) noexcept
{
    return *p;
}
inline Float4 loadLanes (const float* p, Float4) noexcept
{
    return Float4::load (p);
}

/** A mask from one flag per lane. */
inline bool maskOfLanes (const bool* on, float) noexcept
{
    return on[0];
}

inline Mask4 maskOfLanes (const bool* on, Float4) noexcept
{
    const float lanes[4] = { on[0] ? 1.0f : 0.0f, on[1] ? 1.0f : 0.0f, on[2] ? 1.0f : 0.0f, on[3] ? 1.0f : 0.0f };
    return Float4::load (lanes) != 0.0f;
}

/** Copies a structure of per-note values (every member a float) into lane
    `lane` of the same structure of Float4 members.
*/
template <template <typename> class P>
inline void putLane (P<float>& destination, int, const P<float>& source) noexcept
{
    destination = source;
}

template <template <typename> class P>
inline void putLane (P<Float4>& destination, int lane, const P<float>& source) noexcept
{
    static_assert (sizeof (P<Float4>) == 4 * sizeof (P<float>), "every member must be a value");
    constexpr int numMembers = (int) (sizeof (P<float>) / sizeof (float));
    auto* d = reinterpret_cast<unsigned char*> (&destination);
    const auto* s = reinterpret_cast<const unsigned char*> (&source);

    for (int m = 0; m < numMembers; ++m)
        std::memcpy (d + (size_t) (m * 4 + lane) * sizeof (float), s + (size_t) m * sizeof (float), sizeof (float));
}

/** Lane i of a value: the value itself for a float. */
inline float laneOf (float v, int) noexcept
{
    return v;
}
inline float laneOf (Float4 v, int i) noexcept
{
    return v[i];
}

/** Number of lanes of a value type. */
template <typename V>
constexpr int laneCount = 1;
template <>
inline constexpr int laneCount<Float4> = 4;

} // namespace ombrel
