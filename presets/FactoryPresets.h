#pragma once

#include <array>

namespace ombrel
{
/** One factory kick: a name, a style word and the values of the eight
    per-source parameters listed in presetParameterIndices. Every other
    parameter of a preset takes its ordinary default.
*/
struct FactoryPreset
{
    const char* name;
    const char* style;
    float values[8];
};

constexpr int numFactoryPresets = 16;

/** The per-source parameter indices a preset sets, in the order of FactoryPreset::values. */
constexpr std::array<int, 8> presetParameterIndices { 0, 1, 2, 3, 4, 5, 7, 9 };

/** The sixteen factory kicks; the index is a preset's identity everywhere. */
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

/** Position of a per-source index in presetParameterIndices, or −1. */
int presetValuePosition (int parameterIndex) noexcept;

} // namespace ombrel
