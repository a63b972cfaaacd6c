#pragma once

#include "Float4.h"

#include <limits>

/*  Accurate but cheap exp, sin, tanh and atan for the renderer, written once
    for `float` and for the four-lane types with the same operations in the same
    order, so that one lane of a four-lane result is bit-identical to the float
    result.

    Accuracy (measured against double precision): exp within 1 ulp; sin within
    2e−7 of the sine of the float argument for |x| < 12900 (the click's tone
    reaches at most 2π × 19950 Hz × 0.1 s ≈ 12535); tanh within 7 ulp, also
    near 0; atan within 2.5 ulp. accurateExp rounds correctly.
*/
namespace ombrel
{
//==============================================================================
/** One constant in all four lanes, 16-byte aligned: the polynomials' coefficients. */
struct alignas (16) Splat
{
    float v[4];
};

constexpr Splat splat (float x) noexcept
{
    return { { x, x, x, x } };
}

/** The constants of a function as seen through an empty asm statement: GCC
    then reads each one straight from memory into the arithmetic instruction,
    instead of loading one float and broadcasting it every time it is used.
*/
template <typename T>
inline const T* opaque (const T* p) noexcept
{
#if defined(__GNUC__)
    asm("" : "+r"(p));
#endif
    return p;
}

/** The value as it stands, rounded: a product passed through here is never
    fused with the add that follows it. Where sums carry on from sample to sample
    (the oscillator's phase), every build must round each step the same way.
*/
inline float unfused (float x) noexcept
{
#if defined(__GNUC__) && OMBREL_USE_SSE2
    asm("" : "+x"(x));
#endif
    return x;
}

#if OMBREL_USE_SSE2
inline Sse2Float4 unfused (Sse2Float4 x) noexcept
{
#if defined(__GNUC__)
    asm("" : "+x"(x.v));
#endif
    return x;
}

inline Sse2Float4 lanes (const Splat& c, Sse2Float4) noexcept
{
    return Sse2Float4 (_mm_load_ps (c.v));
}
#endif

inline PortableFloat4 unfused (PortableFloat4 x) noexcept
{
    return x.map ([] (float v) { return unfused (v); });
}

inline float lanes (const Splat& c, float) noexcept
{
    return c.v[0];
}

inline PortableFloat4 lanes (const Splat& c, PortableFloat4) noexcept
{
    return PortableFloat4::load (c.v);
}

namespace fastMathConstants
{
    // fastExp: clamp, range reduction, polynomial.
    inline constexpr Splat exp[] = { splat (-87.33654f),       splat (88.72283f),        splat (1.44269504088896341f),
                                     splat (0.693359375f),     splat (-2.12194440e-4f),  splat (1.9875691500e-4f),
                                     splat (1.3981999507e-3f), splat (8.3334519073e-3f), splat (4.1665795894e-2f),
                                     splat (1.6666665459e-1f), splat (5.0000001201e-1f), splat (1.0f) };

    // fastSin: 2/π, π/2 in three parts, the sine and the cosine polynomials.
    inline constexpr Splat sin[] = { splat (0.636619772367581343f),
                                     splat (1.5703125f),
                                     splat (4.837512969970703125e-4f),
                                     splat (7.54978995489188216e-8f),
                                     splat (-1.9515295891e-4f),
                                     splat (8.3321608736e-3f),
                                     splat (1.6666654611e-1f),
                                     splat (2.443315711809948e-5f),
                                     splat (1.388731625493765e-3f),
                                     splat (4.166664568298827e-2f),
                                     splat (0.5f),
                                     splat (1.0f) };

    // fastTanh: the limit, numerator and denominator.
    inline constexpr Splat tanh[] = { splat (10.0f),
                                      splat (1.1748860009410801e-8f),
                                      splat (1.941317002969321e-5f),
                                      splat (0.0034217360622588979f),
                                      splat (0.13318570987605586f),
                                      splat (0.99999998039992644f),
                                      splat (7.1076355215594533e-7f),
                                      splat (0.0003165604476924516f),
                                      splat (0.025595116393026576f),
                                      splat (0.46651874190215459f),
                                      splat (1.0f) };
} // namespace fastMathConstants

/** e^x. Below −87.3 the result is 0 (no denormals). */
template <typename V>
inline V fastExp (V x) noexcept
{
    const Splat* c = opaque (fastMathConstants::exp);
    const auto k_ = [c] (int i) { return lanes (c[i], V{}); };

    const V clamped = vclamp (x, k_ (0), k_ (1));
    const V k = roundNearest (clamped * k_ (2));
    V r = clamped - k * k_ (3);
    r = r - k * k_ (4);
    const V z = r * r;
    V p = k_ (5);
    p = p * r + k_ (6);
    p = p * r + k_ (7);
    p = p * r + k_ (8);
    p = p * r + k_ (9);
    p = p * r + k_ (10);
    p = p * z + r + k_ (11);
    return select (x < k_ (0), V (0.0f), p * pow2i (k));
}

/** e^x computed in double precision and rounded once: the correctly rounded
    float in all but about 1 in 10^5 cases, so it agrees with the standard
    library's expf wherever that one rounds correctly. The body's pitch glide
    uses it: the oscillator phase sums its increments, so any difference in
    them stays in the phase for the rest of the note. For x ≥ −700.
*/
inline double accurateExpDouble (double x) noexcept
{
    constexpr double shift = 6755399441055744.0; // 1.5 × 2^52: adding it rounds to an integer
    const double shifted = x * 1.4426950408889634 + shift;
    const double k = shifted - shift;
    const double r = x - k * 0.6931471805599453;

    // e^r for |r| ≤ ln 2 / 2: a degree-9 fit (relative error 1.4e−14), in
    // Estrin's order so that the steps do not wait on each other.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double p01 = 1.0000000000000134868 + r * 1.0000000000000012256;
    const double p23 = 0.49999999999438589236 + r * 0.16666666666615647036;
    const double p45 = 0.041666667040551906489 + r * 0.0083333333673116036897;
    const double p67 = 0.0013888801749656542519 + r * 0.00019841190647544239661;
    const double p89 = 0.00002488445975175111469 + r * 2.7632640675430235707e-6;
    const double p = (p01 + r2 * p23) + r4 * ((p45 + r2 * p67) + r4 * p89);

    int64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    bits = (int64_t) ((uint64_t) (bits + 1023) << 52);
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

inline float accurateExp (float x) noexcept
{
    return (float) accurateExpDouble ((double) std::max (x, -110.0f));
}

#if OMBREL_USE_SSE2
inline __m128d accurateExpDouble (__m128d x) noexcept
{
    const auto add = [] (__m128d u, __m128d v) { return _mm_add_pd (u, v); };
    const auto mul = [] (__m128d u, __m128d v) { return _mm_mul_pd (u, v); };
    const auto c = [] (double v) { return _mm_set1_pd (v); };

    const __m128d shift = c (6755399441055744.0);
    const __m128d shifted = add (mul (x, c (1.4426950408889634)), shift);
    const __m128d k = _mm_sub_pd (shifted, shift);
    const __m128d r = _mm_sub_pd (x, mul (k, c (0.6931471805599453)));

    const __m128d r2 = mul (r, r);
    const __m128d r4 = mul (r2, r2);
    const __m128d p01 = add (c (1.0000000000000134868), mul (r, c (1.0000000000000012256)));
    const __m128d p23 = add (c (0.49999999999438589236), mul (r, c (0.16666666666615647036)));
    const __m128d p45 = add (c (0.041666667040551906489), mul (r, c (0.0083333333673116036897)));
    const __m128d p67 = add (c (0.0013888801749656542519), mul (r, c (0.00019841190647544239661)));
    const __m128d p89 = add (c (0.00002488445975175111469), mul (r, c (2.7632640675430235707e-6)));
    const __m128d p = add (add (p01, mul (r2, p23)), mul (r4, add (add (p45, mul (r2, p67)), mul (r4, p89))));

    const __m128i bits = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023)), 52);
    return mul (p, _mm_castsi128_pd (bits));
}

inline Sse2Float4 accurateExp (Sse2Float4 x) noexcept
{
    const __m128 clamped = _mm_max_ps (x.v, _mm_set1_ps (-110.0f));
    const __m128d low = accurateExpDouble (_mm_cvtps_pd (clamped));
    const __m128d high = accurateExpDouble (_mm_cvtps_pd (_mm_movehl_ps (clamped, clamped)));
    return Sse2Float4 (_mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));
}
#endif

inline PortableFloat4 accurateExp (PortableFloat4 x) noexcept
{
    return x.map ([] (float v) { return accurateExp (v); });
}

/** The sine of j·π/2 + r from sin r and cos r: by the quadrant j mod 4
    (an integral j), sin r, cos r, −sin r or −cos r.
*/
inline float byQuadrant (float j, float sinR, float cosR) noexcept
{
    // As the SSE2 conversion does it: a j that is not a number or beyond the int
    // range becomes the lowest int (and the result is not a number anyway).
    const int q = j >= -2147483648.0f && j < 2147483648.0f ? (int) j : std::numeric_limits<int>::min();
    const float v = (q & 1) != 0 ? cosR : sinR;
    return (q & 2) != 0 ? -v : v;
}

#if OMBREL_USE_SSE2
inline Sse2Float4 byQuadrant (Sse2Float4 j, Sse2Float4 sinR, Sse2Float4 cosR) noexcept
{
    const __m128i q = _mm_cvttps_epi32 (j.v);
    const __m128 useCos = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (q, _mm_set1_epi32 (1)), _mm_set1_epi32 (1)));
    const __m128 v = _mm_or_ps (_mm_and_ps (useCos, cosR.v), _mm_andnot_ps (useCos, sinR.v));
    const __m128 sign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (q, _mm_set1_epi32 (2)), 30));
    return Sse2Float4 (_mm_xor_ps (v, sign));
}
#endif

inline PortableFloat4 byQuadrant (PortableFloat4 j, PortableFloat4 sinR, PortableFloat4 cosR) noexcept
{
    PortableFloat4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = byQuadrant (j.v[i], sinR.v[i], cosR.v[i]);
    return r;
}

/** sin x, for |x| up to about 12900 (the arguments the renderer makes). */
template <typename V>
inline V fastSin (V x) noexcept
{
    const Splat* c = opaque (fastMathConstants::sin);
    const auto k_ = [c] (int i) { return lanes (c[i], V{}); };

    // x = j·π/2 + r with |r| ≤ π/4; π/2 split into three parts so that j·part
    // is exact for the first two.
    const V j = roundNearest (x * k_ (0));
    V r = x - j * k_ (1);
    r = r - j * k_ (2);
    r = r - j * k_ (3);
    const V z = r * r;

    V sinR = k_ (4);
    sinR = sinR * z + k_ (5);
    sinR = sinR * z - k_ (6);
    sinR = sinR * z * r + r;

    V cosR = k_ (7);
    cosR = cosR * z - k_ (8);
    cosR = cosR * z + k_ (9);
    cosR = cosR * z * z - k_ (10) * z + k_ (11);

    return byQuadrant (j, sinR, cosR);
}

/** tanh x: a rational function of x² fitted to tanh over |x| ≤ 10 (within
    7 ulp, also relative to small values), limited to ±1.
*/
template <typename V>
inline V fastTanh (V x) noexcept
{
    const Splat* c = opaque (fastMathConstants::tanh);
    const auto k_ = [c] (int i) { return lanes (c[i], V{}); };

    const V limit = k_ (0);
    const V a = vclamp (x, -limit, limit);
    const V s = a * a;
    V p = k_ (1);
    p = p * s + k_ (2);
    p = p * s + k_ (3);
    p = p * s + k_ (4);
    p = p * s + k_ (5);
    V q = k_ (6);
    q = q * s + k_ (7);
    q = q * s + k_ (8);
    q = q * s + k_ (9);
    const V one = k_ (10);
    q = q * s + one;
    return vclamp (a * p / q, -one, one);
}

/** atan x. */
template <typename V>
inline V fastAtan (V x) noexcept
{
    const V a = vabs (x);
    const auto far = a > 2.414213562373095f;
    const auto mid = (a > 0.4142135623730950f) & ! far;
    const V y0 = select (far, V (1.5707963267948966f), select (mid, V (0.7853981633974483f), V (0.0f)));
    const V u = select (far, -1.0f / a, select (mid, (a - 1.0f) / (a + 1.0f), a));
    const V z = u * u;
    V p = V (8.05374449538e-2f);
    p = p * z - 1.38776856032e-1f;
    p = p * z + 1.99777106478e-1f;
    p = p * z - 3.33329491539e-1f;
    const V t = y0 + (p * z * u + u);
    return select (x < 0.0f, -t, t);
}

} // namespace ombrel
