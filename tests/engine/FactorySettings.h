#pragma once

#include "SourceParameters.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"

#include <cstddef>

namespace ombrel::test
{
/** Every parameter at its ordinary default from the catalogue; the eight values a
    factory kick sets are 0.
*/
inline SourceSettings ordinarySettings()
{
    SourceSettings p{};

    for (int i = 0; i < numSourceParameters; ++i)
        p[(size_t) i] = presetValuePosition (i) >= 0 ? 0.0f : sourceParameterInfo (i).defaultValue;

    return p;
}

/** The settings of factory kick `row` (0 … 15): its eight values, every other
    parameter at its ordinary default. Rows 0 … 3 are the fresh sources A … D.
*/
inline SourceSettings factorySettings (int row)
{
    return presetSettings (row);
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
