/*
 * Checks the fast scalar exp, sin, tanh and atan, and the correctly rounded accurateExp, against
 * std results taken in double precision over random arguments. It also checks that the four-lane
 * Float4 and PortableFloat4 overloads return exactly the scalar result in every lane. Errors are
 * measured either in float spacings at the true value (ulpError) or as absolute differences. Each
 * draw comes from a fixed-seed generator, so every run tests the same arguments.
 */
#include "FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ombrel;

namespace
{
/** Error in units of the float spacing at the true value. */
double ulpError (float got, double truth)
{
    // The spacing is the gap from |t| to the next float above it. For a true value of 1.0 that is
    // 2^−23 ≈ 1.19e−7, so an error of 2.4e−7 counts as about 2 ulp.
    const float t = (float) truth;
    const double spacing = (double) std::nextafter (std::abs (t), INFINITY) - (double) std::abs (t);
    return std::abs ((double) got - truth) / spacing;
}

template <typename Fn>
void forRandomArguments (float lo, float hi, int count, Fn&& fn)
{
    // A fresh generator with seed 7 on each call. Two calls over the same range therefore see
    // identical arguments, and every run is reproducible.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (lo, hi);

    for (int i = 0; i < count; ++i)
        fn (dist (rng));
}
} // namespace

TEST (FastMath, expIsWithinOneUlp)
{
    double worst = 0.0;
    forRandomArguments (-87.0f, 88.0f, 200000,
                        [&] (float x) { worst = std::max (worst, ulpError (fastExp (x), std::exp ((double) x))); });
    EXPECT_LE (worst, 1.0);

    EXPECT_EQ (fastExp (0.0f), 1.0f);
    // Below about −87.34, e^x is under the smallest normal float, and the result must be exactly 0
    // rather than a denormal.
    EXPECT_EQ (fastExp (-87.4f), 0.0f);
    EXPECT_EQ (fastExp (-1.0e6f), 0.0f);
}

TEST (FastMath, accurateExpRoundsCorrectly)
{
    // The pitch glide's exp: the float nearest to e^x.
    int mismatches = 0;
    // An exact equality with the double result rounded once to float, not a tolerance, so a single
    // misrounded argument fails the test.
    forRandomArguments (-104.0f, 0.0f, 400000,
                        [&] (float x) { mismatches += accurateExp (x) != (float) std::exp ((double) x) ? 1 : 0; });
    EXPECT_EQ (mismatches, 0);

    for (float x : { 0.0f, -1.0f, -23.0f / 23.0f, -0.5f })
        EXPECT_EQ (accurateExp (x), (float) std::exp ((double) x));
}

TEST (FastMath, sinIsAccurateOverTheRendersArguments)
{
    // The body's 2π × phase, and the click's tone up to 2π × 19950 Hz × 100 ms.
    double worstSmall = 0.0, worstLarge = 0.0;
    forRandomArguments (-7.0f, 7.0f, 200000,
                        [&] (float x) { worstSmall = std::max (worstSmall, std::abs (fastSin (x) - std::sin ((double) x))); });
    // Arguments this large need a range reduction, so the bound here is looser (2.5e−7 absolute)
    // than for |x| ≤ 7.
    forRandomArguments (0.0f, 12900.0f, 200000,
                        [&] (float x) { worstLarge = std::max (worstLarge, std::abs (fastSin (x) - std::sin ((double) x))); });
    EXPECT_LE (worstSmall, 1.0e-7);
    EXPECT_LE (worstLarge, 2.5e-7);
    EXPECT_EQ (fastSin (0.0f), 0.0f);
}

TEST (FastMath, tanhIsAccurateOddAndBounded)
{
    double worst = 0.0;
    forRandomArguments (-12.0f, 12.0f, 200000,
                        [&] (float x)
                        {
                            const float y = fastTanh (x);
                            worst = std::max (worst, ulpError (y, std::tanh ((double) x)));
                            // Every result must stay within ±1 and be exactly odd, bit for bit,
                            // for each drawn argument.
                            ASSERT_LE (std::abs (y), 1.0f);
                            ASSERT_EQ (fastTanh (-x), -y);
                        });
    EXPECT_LE (worst, 8.0);

    // Relative accuracy holds near 0, where the drive's pre-gain magnifies it.
    double worstSmall = 0.0;
    // Near 0 the float spacing is tiny, so a bound in ulp here is a tight relative bound.
    forRandomArguments (-0.01f, 0.01f, 100000,
                        [&] (float x) { worstSmall = std::max (worstSmall, ulpError (fastTanh (x), std::tanh ((double) x))); });
    EXPECT_LE (worstSmall, 4.0);

    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_EQ (fastTanh (50.0f), 1.0f);
}

TEST (FastMath, atanIsWithinThreeUlp)
{
    double worst = 0.0;
    forRandomArguments (-50.0f, 50.0f, 200000,
                        [&] (float x) { worst = std::max (worst, ulpError (fastAtan (x), std::atan ((double) x))); });
    EXPECT_LE (worst, 3.0);
}

namespace
{
// V must provide load, store, multiplication by a float and overloads of all five functions. The
// scalings spread the arguments to ±100 for accurateExp and ±6000 for fastSin.
template <typename V>
void expectFourLanesGiveTheSingleValue()
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-20.0f, 20.0f);

    for (int i = 0; i < 20000; ++i)
    {
        const float x[4] = { dist (rng), dist (rng), dist (rng), dist (rng) };
        const auto v = V::load (x);
        float e[4], a[4], s[4], th[4], at[4];
        fastExp (v).store (e);
        accurateExp (v * 5.0f).store (a);
        fastSin (v * 300.0f).store (s);
        fastTanh (v).store (th);
        fastAtan (v).store (at);

        for (int lane = 0; lane < 4; ++lane)
        {
            ASSERT_EQ (e[lane], fastExp (x[lane]));
            ASSERT_EQ (a[lane], accurateExp (x[lane] * 5.0f));
            ASSERT_EQ (s[lane], fastSin (x[lane] * 300.0f));
            ASSERT_EQ (th[lane], fastTanh (x[lane]));
            ASSERT_EQ (at[lane], fastAtan (x[lane]));
        }
    }
}
} // namespace

TEST (FastMath, fourLanesGiveTheSingleValueBitForBit)
{
    expectFourLanesGiveTheSingleValue<Float4>();
}

TEST (FastMath, portableFourLanesGiveTheSingleValueBitForBit)
{
    expectFourLanesGiveTheSingleValue<PortableFloat4>();
}
