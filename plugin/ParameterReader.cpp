/*
 * Resolves every parameter the sound needs to its tree atomic once, by id, in the constructor.
 * After that, each reader only loads those pointers with relaxed order, so a read takes no lock.
 * Values read separately may come from different moments.
 */
#include "ParameterReader.h"

#include "plugin/ParameterTable.h"

using namespace ombrel;

ParameterReader::ParameterReader (juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = 0; i < numSourceParameters; ++i)
        for (int s = 0; s < numSources; ++s)
            sourceParams[(size_t) s][(size_t) i] = parameters.getRawParameterValue (ParameterIds::source (s, i));

    for (int s = 0; s < numSources; ++s)
        includeParams[(size_t) s] = parameters.getRawParameterValue (ParameterIds::morphEnable (s));

    for (int k = 0; k < numGlobalParameters; ++k)
        globalParams[(size_t) k] = parameters.getRawParameterValue (ParameterIds::global (k));

    fourSourceMorphParam = parameters.getRawParameterValue (ParameterIds::fourSourceMorph);
    morphPairParam = parameters.getRawParameterValue (ParameterIds::morphPair);
}

MorphLayout ParameterReader::morphLayout() const noexcept
{
    // The four-source switch takes precedence; only when it is off does the pair switch choose
    // between CD and AB.
    if (fourSourceMorphParam->load (std::memory_order_relaxed) >= 0.5f)
        return MorphLayout::fourSources;

    return morphPairParam->load (std::memory_order_relaxed) >= 0.5f ? MorphLayout::pairCD : MorphLayout::pairAB;
}

int ParameterReader::includedMask() const noexcept
{
    int mask = 0;

    for (int s = 0; s < numSources; ++s)
        if (includeParams[(size_t) s]->load (std::memory_order_relaxed) > 0.5f)
            mask |= 1 << s;

    // An empty selection falls back to bit 0, source A, so callers always get at least one source.
    return mask != 0 ? mask : 1;
}

void ParameterReader::readSource (int source, SourceSettings& destination) const noexcept
{
    // Fills all of destination's values. The source index is used unchecked, so it must lie within
    // 0 … numSources − 1.
    for (size_t i = 0; i < destination.size(); ++i)
        destination[i] = sourceParams[(size_t) source][i]->load (std::memory_order_relaxed);
}

GlobalSettings ParameterReader::globals() const noexcept
{
    GlobalSettings globals;

    for (size_t k = 0; k < globals.size(); ++k)
        globals[k] = globalParams[k]->load (std::memory_order_relaxed);

    return globals;
}
