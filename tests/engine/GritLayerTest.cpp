#include "GritLayer.h"
#include "EngineFixtures.h"
#include "SourceRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel;

namespace
{
constexpr float white = 0.6f, smooth = 0.1f;

SourceSettings gritSource()
{
    auto p = test::transparentSource();
    p[sp::muteGrit] = 0.0f;
    p[sp::gritLevel] = 1.0f;
    p[sp::gritColour] = 1.0f; // the noise is the white value: s + (w − s) × 1 = 0.6
    p[sp::gritTextureX] = 0.0f;
    p[sp::gritTextureY] = 0.0f;
    p[sp::gritDuration] = 0.0f;
    p[sp::gritFade] = 0.55f;
    p[sp::duration] = 430.0f;
    return p;
}
} // namespace

TEST (GritLayer, endsWithItsOwnDurationOrTheBody)
{
    auto p = gritSource();
    EXPECT_EQ (gritEnd (p), 430.0f);
    p[sp::gritDuration] = 300.0f;
    EXPECT_EQ (gritEnd (p), 300.0f);
    p[sp::gritDuration] = 800.0f;
    EXPECT_EQ (gritEnd (p), 800.0f);
}

TEST (GritLayer, decaysOverItsLengthAndRampsOutOverItsLastEightMilliseconds)
{
    struct Case
    {
        float gritDurationMs, t, expected; // e^(−t / (end × 0.55)) × 0.6 × end ramp
    };

    const Case cases[] = {
        { 300.0f, 200.0f, 0.17853925f }, // ramp 1
        { 300.0f, 292.0f, 0.10223077f }, // the ramp starts
        { 300.0f, 296.0f, 0.04989112f }, // half-way: 0.5
        { 300.0f, 299.0f, 0.01224805f }, // 0.125
        { 300.0f, 300.0f, 0.0f },        //
        { 300.0f, 320.0f, 0.0f },        //
        // Without its own duration the grit follows Duration (430 ms) and has no
        // ramp of its own: at 429 ms it is still at its full decayed level.
        { 0.0f, 429.0f, 0.09780505f },
        { 0.0f, 0.0f, 0.6f },
    };

    for (const auto& c : cases)
    {
        auto p = gritSource();
        p[sp::gritDuration] = c.gritDurationMs;
        EXPECT_NEAR (gritSample (p, c.t, white, smooth), c.expected, 1e-6f) << c.gritDurationMs << " ms at " << c.t;
    }

    // Grit fade is the time constant as a fraction of the length: 1/e after 430 × 0.55 ms.
    const auto p = gritSource();
    EXPECT_NEAR (gritSample (p, 236.5f, white, smooth), 0.6f / 2.7182818f, 1e-6f);
}

TEST (GritLayer, colourAndTextureShapeTheNoise)
{
    struct Case
    {
        float colour, textureX, textureY, expected; // the noise at t = 0
    };

    // w = 0.6, s = 0.1: n = s + (w − s) × clamp(colour + Y/2, 0, 1) + (w³ − s) × 0.35 × X,
    // with (w³ − s) × 0.35 = 0.0406.
    const Case cases[] = {
        { 0.48f, 0.0f, 0.0f, 0.34f },    //
        { 0.48f, 0.0f, 1.0f, 0.59f },    // colour 0.98
        { 0.48f, 0.0f, -1.0f, 0.1f },    // −0.02 clamped to 0: the smoothed noise alone
        { 0.9f, 0.0f, 0.5f, 0.6f },      // 1.15 clamped to 1: the white noise
        { 0.48f, 1.0f, 0.0f, 0.3806f },  // texture X adds the cubed part
        { 0.48f, -1.0f, 0.0f, 0.2994f }, // and subtracts it when negative
        { 0.48f, 0.5f, 0.0f, 0.3603f },  //
    };

    for (const auto& c : cases)
    {
        auto p = gritSource();
        p[sp::gritColour] = c.colour;
        p[sp::gritTextureX] = c.textureX;
        p[sp::gritTextureY] = c.textureY;
        EXPECT_NEAR (gritSample (p, 0.0f, white, smooth), c.expected, 1e-6f)
            << c.colour << ", " << c.textureX << ", " << c.textureY;
    }
}

TEST (GritLayer, muteSwitchAndLevel)
{
    auto p = gritSource();
    p[sp::muteGrit] = 0.5f;
    EXPECT_EQ (gritSample (p, 0.0f, white, smooth), 0.0f);

    p[sp::muteGrit] = 0.499f;
    p[sp::gritLevel] = 0.25f;
    EXPECT_NEAR (gritSample (p, 0.0f, white, smooth), 0.15f, 1e-7f);
}

TEST (GritLayer, anAudibleGritOfItsOwnLengthDecidesWhereTheSourceEnds)
{
    struct Case
    {
        float gritDurationMs, gritLevel, muteGrit, expectedEndMs;
    };

    const Case cases[] = {
        { 800.0f, 0.07f, 0.0f, 800.0f }, // outlasts the body
        { 300.0f, 0.07f, 0.0f, 430.0f }, // ends before the body: the source still ends at 430
        { 800.0f, 0.07f, 1.0f, 430.0f }, // muted
        { 800.0f, 0.0f, 0.0f, 430.0f },  // silent
        { 0.0f, 0.07f, 0.0f, 430.0f },   // follows the body
    };

    for (const auto& c : cases)
    {
        auto p = gritSource();
        p[sp::gritDuration] = c.gritDurationMs;
        p[sp::gritLevel] = c.gritLevel;
        p[sp::muteGrit] = c.muteGrit;
        EXPECT_EQ (sourceEnd (p), c.expectedEndMs);
    }
}
