/*
 * Tests the sixteen factory presets and how the model loads them into a source. The first test
 * compares factoryPresets and defaultParameterValue against a table written out separately. The
 * other tests drive presetOfSource, loadSource and restorePresetClick on a fresh Processor. They
 * flush parameters before reading values and check the undo step each action leaves. A source's
 * preset number is kept as a property such as presetB on the parameter state.
 */
#include "plugin/ProcessorTestSupport.h"
#include "presets/FactoryPresets.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
// The tolerance is one part in a thousand, absolute below 1, because loaded values pass through
// the parameter grid.
bool nearlyEqual (float a, float b)
{
    return std::abs (a - b) <= 1e-3f * std::max (1.0f, std::abs (b));
}
} // namespace

TEST (FactoryPresets, TheTableOfSixteenKicks)
{
    struct Row
    {
        const char* name;
        const char* style;
        float values[8];
    };

    // Written out again from the product sheet.
    const Row expected[] = {
        { "Deep Current", "Deep", { 51, 420, 23, 430, 0.27f, 0.22f, 0.07f, 0.23f } },
        { "Short Circuit", "Punch", { 59, 730, 10, 250, 0.23f, 0.42f, 0.13f, 0.37f } },
        { "Low Tide", "Deep", { 38, 180, 47, 920, 0.43f, 0.07f, 0.02f, 0.08f } },
        { "Dry Concrete", "Punch", { 56, 950, 8, 180, 0.19f, 0.55f, 0.15f, 0.5f } },
        { "Soft Pressure", "Soft", { 45, 210, 35, 580, 0.31f, 0.12f, 0.03f, 0.15f } },
        { "Warehouse", "Driven", { 49, 650, 31, 510, 0.38f, 0.37f, 0.22f, 0.76f } },
        { "Round Pulse", "Soft", { 65, 330, 16, 340, 0.28f, 0.17f, 0.04f, 0.22f } },
        { "Glass Edge", "Driven", { 54, 1180, 12, 300, 0.23f, 0.65f, 0.21f, 0.55f } },
        { "Night Ferry", "Deep", { 40, 198, 29, 850, 0.48f, 0.16f, 0.05f, 0.21f } },
        { "Copper Drum", "Punch", { 60, 530, 19, 325, 0.19f, 0.34f, 0.18f, 0.37f } },
        { "Loose Gravel", "Driven", { 48, 910, 24, 450, 0.27f, 0.38f, 0.37f, 0.71f } },
        { "Blue Room", "Soft", { 55, 245, 31, 390, 0.33f, 0.1f, 0.03f, 0.11f } },
        { "Small Hours", "Soft", { 43, 149, 26, 670, 0.32f, 0.05f, 0.05f, 0.13f } },
        { "Dune", "Punch", { 63, 570, 6, 125, 0.29f, 0.21f, 0.14f, 0.34f } },
        { "Bolt Cutter", "Driven", { 46, 1140, 28, 570, 0.25f, 0.61f, 0.16f, 0.83f } },
        { "Long Arc", "Deep", { 36, 280, 45, 1280, 0.45f, 0.11f, 0.06f, 0.2f } },
    };

    for (int p = 0; p < 16; ++p)
    {
        EXPECT_STREQ (factoryPresets[(size_t) p].name, expected[p].name);
        EXPECT_STREQ (factoryPresets[(size_t) p].style, expected[p].style);
        // values[k] is stored at index indices[k] of a source, so a preset sets eight of the
        // source parameters.
        const int indices[] = { 0, 1, 2, 3, 4, 5, 7, 9 };

        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ (factoryPresets[(size_t) p].values[k], expected[p].values[k]) << p << "/" << k;
            EXPECT_EQ (defaultParameterValue (p, indices[k]), expected[p].values[k]);
        }

        EXPECT_EQ (defaultParameterValue (p, 6), 2900.0f); // Click colour is not part of a preset
        // Index 8 is shared as well, at 0.48 in every preset.
        EXPECT_EQ (defaultParameterValue (p, 8), 0.48f);
    }
}

TEST (PresetLoading, PresetOfSourceDefaultsAndClamps)
{
    Processor p;
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (p.model.presetOfSource (s), s);

    // Stored numbers are clamped to 0..15, so 42 reads 15 and -3 reads 0, while 11 is kept.
    p.parameters.state.setProperty ("presetB", 42, nullptr);
    p.parameters.state.setProperty ("presetC", -3, nullptr);
    p.parameters.state.setProperty ("presetD", 11, nullptr);
    EXPECT_EQ (p.model.presetOfSource (1), 15);
    EXPECT_EQ (p.model.presetOfSource (2), 0);
    EXPECT_EQ (p.model.presetOfSource (3), 11);
}

TEST (PresetLoading, LoadingIsOneStepThatRemovesTheWavAndRecordsThePreset)
{
    Processor p;
    // A WAV in C, a stored preset 4 and edits to c29 and c81 give the load something to undo.
    const auto wave = makeWave (0.4f, 100);
    p.installSourceSample (2, wave);
    p.parameters.state.setProperty ("presetC", 4, nullptr);
    setParameter (p, "c29", 12.0f);
    setParameter (p, "c81", 7.0f);
    p.model.flushParameters();
    const auto before = sourceValues (p, 2);

    // Loading preset 7 drops C's WAV, records 7 and writes that preset's whole row. Undo then
    // brings back the WAV, preset 4 and every edited value.
    p.model.loadSource (2, 7);
    p.model.flushParameters();

    EXPECT_EQ (p.loadSourceSample (2), nullptr);
    EXPECT_EQ (p.model.presetOfSource (2), 7);
    EXPECT_NEAR (p.model.getParameterValue ("c1"), 1180.0f, 1e-2f);
    EXPECT_NEAR (p.model.getParameterValue ("c6"), 2900.0f, 1e-2f);
    for (int i = 0; i < numSourceParameters; ++i)
        EXPECT_PRED2 (nearlyEqual, p.model.getParameterValue (ParameterIds::source (2, i)), defaultParameterValue (7, i)) << i;

    EXPECT_EQ (p.undoManager.getUndoDescription(), "Load source");
    p.undoManager.undo();
    EXPECT_EQ (p.loadSourceSample (2), wave);
    EXPECT_EQ (p.model.presetOfSource (2), 4);
    EXPECT_EQ (sourceValues (p, 2), before);
}

TEST (PresetLoading, ReloadingTheSamePresetStillResetsTheSource)
{
    Processor p;
    // a33 is moved away from preset 0's value, so reloading preset 0, which A already reports,
    // must still write it back to 0.
    setParameter (p, "a33", 500.0f);
    p.model.loadSource (0, 0);
    EXPECT_EQ (p.model.getParameterValue ("a33"), 0.0f);
}

TEST (PresetLoading, RestorePresetClickTouchesExactlyTheSevenClickParameters)
{
    Processor p;
    p.model.loadSource (1, 7); // "Glass Edge"

    // Indices 5, 6 and 26 to 30 make up the click set. Indices 0, 7 and 45 are also edited, to
    // show they survive the restore.
    const int clickIndices[] = { 5, 6, 26, 27, 28, 29, 30 };
    const float edited[] = { 0.1f, 5000.0f, 0.5f, -0.5f, 12.0f, 40.0f, 1.5f };
    for (int k = 0; k < 7; ++k)
        setParameter (p, ParameterIds::source (1, clickIndices[k]), edited[k]);
    setParameter (p, "b0", 90.0f);
    setParameter (p, "b7", 0.5f);
    setParameter (p, "b45", 0.3f);
    p.model.flushParameters();
    const auto before = sourceValues (p, 1);

    p.model.restorePresetClick (1);
    p.model.flushParameters();
    const auto after = sourceValues (p, 1);

    for (int i = 0; i < numSourceParameters; ++i)
    {
        const bool isClick = std::find (std::begin (clickIndices), std::end (clickIndices), i) != std::end (clickIndices);

        if (isClick)
            EXPECT_PRED2 (nearlyEqual, after[(size_t) i], defaultParameterValue (7, i)) << i;
        else
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << i;
    }

    // Index 5 is back at 0.65, the value Glass Edge's row holds at that index.
    EXPECT_NEAR (after[5], 0.65f, 1e-4f);
    EXPECT_EQ (p.undoManager.getUndoDescription(), "Restore preset click");
}

TEST (PresetLoading, AFreshInstanceHoldsPresetsZeroToThree)
{
    Processor p;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < numSourceParameters; ++i)
            EXPECT_PRED2 (nearlyEqual, p.model.getParameterValue (ParameterIds::source (s, i)), defaultParameterValue (s, i));
}
