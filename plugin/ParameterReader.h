#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/Morph.h"
#include "engine/SourceParameters.h"

#include <array>
#include <atomic>

/** The raw values the sound is made from, read straight from the parameter tree's
    atomics. Built once on the message thread; read from any thread.
*/
class ParameterReader
{
public:
    explicit ParameterReader (juce::AudioProcessorValueTreeState& parameters);

    /** Which sources a note plays. */
    ombrel::MorphLayout morphLayout() const noexcept;

    /** Included sources, bit s for source s; never empty (falls back to A). */
    int includedMask() const noexcept;

    /** The 105 current values of a source, as the parameters hold them. */
    void readSource (int source, ombrel::SourceSettings& destination) const noexcept;

    /** The current global values g0 … g9. */
    ombrel::GlobalSettings globals() const noexcept;

private:
    std::array<std::array<std::atomic<float>*, ombrel::numSourceParameters>, ombrel::numSources> sourceParams {};
    std::array<std::atomic<float>*, ombrel::numSources> includeParams {};
    std::array<std::atomic<float>*, ombrel::numGlobalParameters> globalParams {};
    std::atomic<float>* fourSourceMorphParam = nullptr;
    std::atomic<float>* morphPairParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ParameterReader)
};
