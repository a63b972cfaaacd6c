#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/WaveSample.h"

class Processor;

/** Appends a WAV_A … WAV_D element for every source that holds a sample: its name,
    its rate and its frames as Base64 of little-endian 32-bit floats.
*/
void addWaveSamplesToXml (Processor& processor, juce::XmlElement& root);

/** Reads, removes and installs the WAV_ elements of a state document. A source whose
    element is missing or fails a check ends up without a WAV. With `undoable` the swaps
    are recorded as sample changes in the transaction the caller has begun.
*/
void restoreWaveSamplesFromXml (Processor& processor, juce::XmlElement& root, bool undoable);

/** The document as a state tree, with parameters that older documents lack added
    with fixed values.
*/
juce::ValueTree buildStateTree (const juce::XmlElement& root);

/** Decodes one WAV_ element; nullptr when it fails any acceptance check. */
ombrel::WaveSamplePtr decodeWaveElement (const juce::XmlElement& element);

namespace ombrel
{
/** Longest WAV a source accepts, in seconds. */
constexpr double maxWaveSeconds = 30.0;
} // namespace ombrel
