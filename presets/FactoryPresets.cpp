/*
 * Holds the sixteen factory kicks as a constant table whose eight values per row follow
 * presetParameterIndices, and maps a per-source parameter index to its column in that table.
 * defaultParameterValue reads a column when the lookup succeeds and the parameter's own default
 * when it returns -1.
 */
#include "FactoryPresets.h"

#include <cstddef>

namespace ombrel
{
// clang-format off
const std::array<FactoryPreset, numFactoryPresets> factoryPresets {{
    //  name             style     Fund.  Start  Fall  Dur.   Decay  Click  Grit   Drive
    { "Deep Current",  "Deep",   { 51.0f, 420.0f, 23.0f, 430.0f, 0.27f, 0.22f, 0.07f, 0.23f } },
    { "Short Circuit", "Punch",  { 59.0f, 730.0f, 10.0f, 250.0f, 0.23f, 0.42f, 0.13f, 0.37f } },
    { "Low Tide",      "Deep",   { 38.0f, 180.0f, 47.0f, 920.0f, 0.43f, 0.07f, 0.02f, 0.08f } },
    { "Dry Concrete",  "Punch",  { 56.0f, 950.0f,  8.0f, 180.0f, 0.19f, 0.55f, 0.15f, 0.5f  } },
    { "Soft Pressure", "Soft",   { 45.0f, 210.0f, 35.0f, 580.0f, 0.31f, 0.12f, 0.03f, 0.15f } },
    { "Warehouse",     "Driven", { 49.0f, 650.0f, 31.0f, 510.0f, 0.38f, 0.37f, 0.22f, 0.76f } },
    { "Round Pulse",   "Soft",   { 65.0f, 330.0f, 16.0f, 340.0f, 0.28f, 0.17f, 0.04f, 0.22f } },
    { "Glass Edge",    "Driven", { 54.0f, 1180.0f, 12.0f, 300.0f, 0.23f, 0.65f, 0.21f, 0.55f } },
    { "Night Ferry",   "Deep",   { 40.0f, 198.0f, 29.0f, 850.0f, 0.48f, 0.16f, 0.05f, 0.21f } },
    { "Copper Drum",   "Punch",  { 60.0f, 530.0f, 19.0f, 325.0f, 0.19f, 0.34f, 0.18f, 0.37f } },
    { "Loose Gravel",  "Driven", { 48.0f, 910.0f, 24.0f, 450.0f, 0.27f, 0.38f, 0.37f, 0.71f } },
    { "Blue Room",     "Soft",   { 55.0f, 245.0f, 31.0f, 390.0f, 0.33f, 0.1f,  0.03f, 0.11f } },
    { "Small Hours",   "Soft",   { 43.0f, 149.0f, 26.0f, 670.0f, 0.32f, 0.05f, 0.05f, 0.13f } },
    { "Dune",          "Punch",  { 63.0f, 570.0f,  6.0f, 125.0f, 0.29f, 0.21f, 0.14f, 0.34f } },
    { "Bolt Cutter",   "Driven", { 46.0f, 1140.0f, 28.0f, 570.0f, 0.25f, 0.61f, 0.16f, 0.83f } },
    { "Long Arc",      "Deep",   { 36.0f, 280.0f, 45.0f, 1280.0f, 0.45f, 0.11f, 0.06f, 0.2f  } },
}};
// clang-format on

int presetValuePosition (int parameterIndex) noexcept
{
    // A linear scan of the eight indices: index 7 (Grit level) is found at position 6 and index 9
    // (Drive) at position 7.
    for (int k = 0; k < (int) presetParameterIndices.size(); ++k)
        if (presetParameterIndices[(std::size_t) k] == parameterIndex)
            return k;

    // Indices no preset sets, such as 6 (Click colour) or 8, end here; if an index were listed
    // twice, the first match would win.
    return -1;
}

} // namespace ombrel
