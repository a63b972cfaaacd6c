#pragma once

#include "plugin/Processor.h"

#include <array>
#include <optional>
#include <vector>

namespace vurufuzz
{
/** Everything of a processor that a reader may change: every parameter's raw
    value, the four sources' sample pointers, the properties of the state
    tree's root and the undo history.
*/
struct ProcessorSnapshot
{
    std::vector<float> values; ///< in the order of Processor::getParameters()
    std::array<ombrel::WaveSamplePtr, ombrel::numSources> samples;
    juce::NamedValueSet rootProperties;
    juce::StringArray undoNames, redoNames;
};

/** The ranged parameters of a processor, in host order. */
std::vector<juce::RangedAudioParameter*> rangedParameters (Processor& processor);

ProcessorSnapshot takeSnapshot (Processor& processor);

/** Empty when the two are the same; values may differ by `tolerance` times
    their parameter's range.
*/
juce::String describeDifference (Processor& processor,
                                 const ProcessorSnapshot& before,
                                 const ProcessorSnapshot& after,
                                 float tolerance = 0.0f,
                                 bool samplesByContent = false);

/** Empty when every parameter is finite and inside its range and every
    installed sample meets the limits of a WAV source.
*/
juce::String checkInvariants (Processor& processor);

/** Plays notes for a few blocks (13 overlapping at once, so every voice is in
    use) and checks that the output is finite and within ±1.
*/
juce::String checkRender (Processor& processor);

/** What a WAV_ element of a state document must give its source, following
    the acceptance rules of the state format; nothing when it must be rejected.
*/
struct ExpectedWave
{
    juce::String name;
    float sampleRate = 0.0f;
    std::vector<float> samples;
};

std::optional<ExpectedWave> expectedWaveOf (const juce::XmlElement& element);

/** Empty when the installed sample is the expected one (or both are none). */
juce::String compareWave (const ombrel::WaveSamplePtr& installed, const std::optional<ExpectedWave>& expected, int source);

/** The raw value a parameter holds after being given `value` in real units. */
float valueAfterSetting (juce::RangedAudioParameter& parameter, float value);
} // namespace vurufuzz
