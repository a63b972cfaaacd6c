#pragma once

#include "SourceParameters.h"

#include <cstddef>

namespace ombrel::test
{
/** The eight values a factory kick sets, in the order of the parameters
    0, 1, 2, 3, 4, 5, 7 and 9.
*/
struct FactoryKick
{
    const char* name;
    float values[8];
};

// clang-format off
inline constexpr FactoryKick factoryKicks[16] = {
    { "Deep Current",  { 51.0f, 420.0f,  23.0f, 430.0f,  0.27f, 0.22f, 0.07f, 0.23f } },
    { "Short Circuit", { 59.0f, 730.0f,  10.0f, 250.0f,  0.23f, 0.42f, 0.13f, 0.37f } },
    { "Low Tide",      { 38.0f, 180.0f,  47.0f, 920.0f,  0.43f, 0.07f, 0.02f, 0.08f } },
    { "Dry Concrete",  { 56.0f, 950.0f,  8.0f,  180.0f,  0.19f, 0.55f, 0.15f, 0.5f  } },
    { "Soft Pressure", { 45.0f, 210.0f,  35.0f, 580.0f,  0.31f, 0.12f, 0.03f, 0.15f } },
    { "Warehouse",     { 49.0f, 650.0f,  31.0f, 510.0f,  0.38f, 0.37f, 0.22f, 0.76f } },
    { "Round Pulse",   { 65.0f, 330.0f,  16.0f, 340.0f,  0.28f, 0.17f, 0.04f, 0.22f } },
    { "Glass Edge",    { 54.0f, 1180.0f, 12.0f, 300.0f,  0.23f, 0.65f, 0.21f, 0.55f } },
    { "Night Ferry",   { 40.0f, 198.0f,  29.0f, 850.0f,  0.48f, 0.16f, 0.05f, 0.21f } },
    { "Copper Drum",   { 60.0f, 530.0f,  19.0f, 325.0f,  0.19f, 0.34f, 0.18f, 0.37f } },
    { "Loose Gravel",  { 48.0f, 910.0f,  24.0f, 450.0f,  0.27f, 0.38f, 0.37f, 0.71f } },
    { "Blue Room",     { 55.0f, 245.0f,  31.0f, 390.0f,  0.33f, 0.1f,  0.03f, 0.11f } },
    { "Small Hours",   { 43.0f, 149.0f,  26.0f, 670.0f,  0.32f, 0.05f, 0.05f, 0.13f } },
    { "Dune",          { 63.0f, 570.0f,  6.0f,  125.0f,  0.29f, 0.21f, 0.14f, 0.34f } },
    { "Bolt Cutter",   { 46.0f, 1140.0f, 28.0f, 570.0f,  0.25f, 0.61f, 0.16f, 0.83f } },
    { "Long Arc",      { 36.0f, 280.0f,  45.0f, 1280.0f, 0.45f, 0.11f, 0.06f, 0.2f  } },
};
// clang-format on

/** Every parameter at its ordinary default; the eight values a kick sets are 0. */
inline SourceSettings ordinarySettings()
{
    SourceSettings p{};
    p[sp::clickColour] = 2900.0f;
    p[sp::gritColour] = 0.48f;
    p[sp::driveDecay] = 65.0f;
    p[sp::lowPass] = 9700.0f;
    p[sp::eqFrequency] = 110.0f;
    p[sp::eqGain] = 0.0f;
    p[sp::clipCeiling] = 1.2f;
    p[sp::clipCharacter] = 0.0f;
    p[sp::driveDecay2] = 90.0f;
    p[sp::driveDecay3] = 40.0f;
    p[sp::clickCut] = 100.0f;
    p[sp::gritFade] = 0.55f;

    for (int band = 0; band < 4; ++band)
    {
        const int base = band == 0 ? (int) sp::gainPointTime : (int) sp::gainPointTime2 + (band - 1) * 3;
        p[(size_t) base] = 70.0f;
        p[(size_t) base + 1] = 0.0f;
        p[(size_t) base + 2] = 24.0f;
    }

    for (int base : { (int) sp::pitchEnvelope, (int) sp::amplitudeEnvelope, (int) sp::driveEnvelope })
    {
        for (int i = 0; i < 5; ++i)
            p[(size_t) (base + i)] = 1.0f;

        p[(size_t) (base + 5)] = 0.06f;
        p[(size_t) (base + 6)] = 0.22f;
        p[(size_t) (base + 7)] = 0.55f;
    }

    p[sp::tailFade] = 8.0f;
    p[sp::fadeCurve] = 1.0f;
    p[sp::wavDuration] = 400.0f;

    for (int n = 0; n < 8; ++n)
    {
        p[(size_t) (sp::pitchPointTime1 + n)] = -1.0f;
        p[(size_t) (sp::bodyPointTime1 + n)] = -1.0f;
    }

    return p;
}

/** The settings of factory kick `row` (0 … 15): its eight values, every other
    parameter at its ordinary default. Rows 0 … 3 are the fresh sources A … D.
*/
inline SourceSettings factorySettings (int row)
{
    auto p = ordinarySettings();
    const int presetIndices[8] = { 0, 1, 2, 3, 4, 5, 7, 9 };

    for (int k = 0; k < 8; ++k)
        p[(size_t) presetIndices[k]] = factoryKicks[row].values[k];

    return p;
}

/** Drive stage `stage` (0 … 2): its amount, decay and style. */
inline void setStage (SourceSettings& p, int stage, float amount, float decayMs, int style)
{
    const int amountIndex[] = { sp::drive, sp::drive2, sp::drive3 };
    const int decayIndex[] = { sp::driveDecay, sp::driveDecay2, sp::driveDecay3 };
    const int styleIndex[] = { sp::driveStyle, sp::driveStyle2, sp::driveStyle3 };
    p[(size_t) amountIndex[stage]] = amount;
    p[(size_t) decayIndex[stage]] = decayMs;
    p[(size_t) styleIndex[stage]] = (float) style;
}

/** Gain band `band` (0 … 3): its time, gain and width. */
inline void setBand (SourceSettings& p, int band, float timeMs, float gainDb, float widthMs)
{
    const int base = band == 0 ? (int) sp::gainPointTime : (int) sp::gainPointTime2 + (band - 1) * 3;
    p[(size_t) base] = timeMs;
    p[(size_t) base + 1] = gainDb;
    p[(size_t) base + 2] = widthMs;
}

/** Every stage on, differently in each lane (0 … 3): three drive stages, EQ,
    four gain bands, click and grit with their own shapes, each lane's own clip
    character, low-pass, tail fade and fade curve.
*/
inline void everyStage (SourceSettings& p, int lane)
{
    const int styles[4][3] = { { 0, 3, 11 }, { 4, 5, 8 }, { 2, 9, 0 }, { 10, 1, 3 } };
    setStage (p, 0, 0.6f + 0.1f * (float) lane, 65.0f, styles[lane][0]);
    setStage (p, 1, 0.5f, 150.0f, styles[lane][1]);
    setStage (p, 2, 0.35f, 400.0f, styles[lane][2]);
    p[sp::eqGain] = lane % 2 == 0 ? 9.0f : -12.0f;
    p[sp::eqFrequency] = 80.0f + 700.0f * (float) lane;
    setBand (p, 0, 10.0f, 12.0f, 8.0f);
    setBand (p, 1, 60.0f, -9.0f, 40.0f);
    setBand (p, 2, 150.0f, 18.0f, 100.0f);
    setBand (p, 3, 300.0f, -18.0f, 200.0f);
    p[sp::clipCharacter] = (float) lane;
    p[sp::clipCeiling] = 0.6f + 0.3f * (float) lane;
    p[sp::clickTextureX] = -0.8f + 0.5f * (float) lane;
    p[sp::clickTextureY] = 0.7f - 0.45f * (float) lane;
    p[sp::clickStart] = 2.0f * (float) lane;
    p[sp::clickCut] = 20.0f + 25.0f * (float) lane;
    p[sp::clickTame] = 0.4f * (float) lane;
    p[sp::gritTextureX] = -0.6f + 0.4f * (float) lane;
    p[sp::gritTextureY] = 0.4f - 0.3f * (float) lane;
    p[sp::gritDuration] = lane == 1 ? 0.0f : 200.0f + 250.0f * (float) lane;
    p[sp::lowPass] = 2000.0f + 4000.0f * (float) lane;
    p[sp::tailFade] = 20.0f + 30.0f * (float) lane;
    p[sp::fadeCurve] = lane == 0 ? 1.0f : 0.5f * (float) lane + 0.25f;
}

} // namespace ombrel::test
