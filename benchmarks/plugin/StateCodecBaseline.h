#pragma once

#include "plugin/StateCodec.h"

/** The state codec before its WAV text went in bulk (see StateCodecBaseline.cpp): the
    same functions as ombrel's, for the benchmarks' baseline only.
*/
namespace stateCodecBaseline
{
juce::String waveTag (int source);
int favouritesFromValue (const juce::var& value);
std::unique_ptr<juce::XmlElement> stateToXml (const ombrel::StateDocument& document);
std::optional<ombrel::StateDocument> stateFromXml (const juce::XmlElement& root);
juce::MemoryBlock stateToChunk (const ombrel::StateDocument& document);
std::optional<ombrel::StateDocument> stateFromChunk (const void* data, int sizeInBytes);
std::optional<ombrel::StateDocument> stateFromSetupFile (const juce::File& file);
ombrel::WaveSamplePtr decodeWaveElement (const juce::XmlElement& element);
} // namespace stateCodecBaseline
