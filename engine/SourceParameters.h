#pragma once

#include <array>

namespace ombrel
{
/** Number of parameters every source (A–D) carries. */
constexpr int numSourceParameters = 105;

/** Number of global parameters that act on the whole instrument. */
constexpr int numGlobalParameters = 10;

/** Number of sources an instance holds. */
constexpr int numSources = 4;

/** The 105 values of one source, in parameter-index order, in real-world units. */
using SourceSettings = std::array<float, numSourceParameters>;

/** The ten global values g0 … g9, snapshotted once per audio block. */
using GlobalSettings = std::array<float, numGlobalParameters>;

/** Per-source parameter indices the engine reads by name. */
namespace sp
{
    enum : int
    {
        fundamental = 0,
        startPitch = 1,
        pitchFall = 2,
        duration = 3,
        bodyDecay = 4,
        clickLevel = 5,
        clickColour = 6,
        gritLevel = 7,
        gritColour = 8,
        drive = 9,
        driveDecay = 10,
        lowPass = 11,
        eqFrequency = 12,
        eqGain = 13,
        clipCeiling = 14,
        clipCharacter = 15,
        gainPointTime = 16,
        pointGain = 17,
        pointWidth = 18,
        driveStyle = 19,
        drive2 = 20,
        driveDecay2 = 21,
        driveStyle2 = 22,
        drive3 = 23,
        driveDecay3 = 24,
        driveStyle3 = 25,
        clickTextureX = 26,
        clickTextureY = 27,
        clickStart = 28,
        clickCut = 29,
        clickTame = 30,
        gritTextureX = 31,
        gritTextureY = 32,
        gritDuration = 33,
        gritFade = 34,
        muteClick = 35,
        muteGrit = 36,
        pitchEnvelope = 37,     // levels 37–41, times 42–44
        amplitudeEnvelope = 45, // levels 45–49, times 50–52
        driveEnvelope = 53,     // levels 53–57, times 58–60
        tailFade = 61,
        fadeCurve = 62,
        gainPointTime2 = 63,    // bands 2–4 as (time, gain, width) triples from 63
        wavDuration = 72,
        pitchPointTime1 = 73,   // 73–80
        pitchPointOffset1 = 81, // 81–88
        bodyPointTime1 = 89,    // 89–96
        bodyPointGain1 = 97     // 97–104
    };
} // namespace sp

/** Global parameter positions inside GlobalSettings. */
namespace gp
{
    enum : int
    {
        morph = 0,
        lowMorph = 1,
        crossoverHz = 2,
        splitMorph = 3,
        matchLevel = 4,
        cleanAttack = 5,
        keyTracking = 6,
        velocity = 7,
        output = 8,
        pitchJitterPercent = 9
    };
} // namespace gp

} // namespace ombrel
