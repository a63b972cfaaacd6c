#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/ParameterCatalogue.h"

/** The parameter catalogue as the framework's parameters and strings. Constant
    data and pure functions: any thread.
*/
namespace ombrel
{
/** What a parameter is: its name, unit label, range and default. */
struct ParameterDescriptor
{
    juce::String name;
    juce::String unit;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
};

/** Descriptor of per-source index 0 … 104 (names of numbered ranges without their number). */
ParameterDescriptor parameterDescriptor (int index);

/** The display name of per-source index 0 … 104, without the source letter. */
juce::String parameterDisplayName (int index);

/** True for the per-source indices that are on/off switches (Mute click, Mute grit). */
bool isSourceSwitch (int index) noexcept;

/** Descriptor of global g0 … g9, and whether it is a switch. */
ParameterDescriptor globalDescriptor (int k);
bool isGlobalSwitch (int k) noexcept;

/** Upper-case letter of a source: 'A' … 'D'. */
juce::String sourceLetter (int source);

/** Parameter IDs as the framework's strings, made from the catalogue's. */
namespace ParameterIds
{
    juce::String source (int source, int index); // "a0" … "d104"
    juce::String global (int k);                 // "g0" … "g9"
    juce::String morphEnable (int source);       // "morphEnableA" … "morphEnableD"
    juce::String sweepPoint (int source);        // "morphSweepPointB" … "morphSweepPointD" for source 1 … 3

    extern const juce::String morphPair;
    extern const juce::String fourSourceMorph;
    extern const juce::String morphSweepSeconds;
    extern const juce::String longMorphSweepSeconds;
    extern const juce::String morphSweepMaximumSeconds;
    extern const juce::String morphSweepLoop;
    extern const juce::String morphSweepPingPong;
} // namespace ParameterIds

/** The item names of the clip-character and drive-style choices. */
const juce::StringArray& clipCharacterNames();
const juce::StringArray& driveStyleNames();

/** A value snapped to the 0.001 grid of a range starting on the grid, and limited to
    the range: the float nearest the grid value (250 stays exactly 250).
*/
float snapToParameterGrid (float start, float end, float value) noexcept;

/** The range a continuous catalogue row gets: its grid and skew. */
juce::NormalisableRange<float> parameterRange (const ParameterInfo& info);

/** All 444 parameters in the order the host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace ombrel
