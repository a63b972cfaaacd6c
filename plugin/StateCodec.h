#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"
#include "wav/WavImport.h"

#include <array>
#include <optional>
#include <string_view>

/** The instrument's saved state as a document, and its two written forms: the
    host's state chunk and the setup file. Pure functions of their arguments: no
    processor, no parameters, no files but the one a function is given. Any thread.
*/
namespace ombrel
{
/** The root tag, and the parameter tree's type. */
inline constexpr const char* stateType = "OmbrelVuru";

/** The whole state: the parameter tree (PARAM children with "id" and "value", and
    the root's own properties such as the preset records) and each source's sample.
*/
struct StateDocument
{
    juce::ValueTree tree{ stateType };
    std::array<WaveSamplePtr, numSources> samples;
};

/** The root property holding the favourite factory presets, bit p for preset p. */
inline constexpr const char* favouritesProperty = "favouriteKicks";

/** A stored favourites value as a bit mask of the sixteen presets: a number is
    truncated and masked (bits above preset 15 dropped), anything else reads as 0.
*/
int favouritesFromValue (const juce::var& value);

/** The document as XML: the tree, then a WAV_A … WAV_D element for every source
    that holds a sample (its name, its rate and its frames as Base64 of
    little-endian 32-bit floats).
*/
std::unique_ptr<juce::XmlElement> stateToXml (const StateDocument& document);

/** The document an XML element holds; nothing when its root is not exactly
    <OmbrelVuru>. Of each source's WAV_ element the first counts and the rest are
    dropped; none reaches the tree. A sample that fails a check is left out. Values
    are read as numbers (a text that is none reads as 0), a property repeated in the
    XML keeps its first value, the favourites are masked to the sixteen presets
    (text that is no number reads as 0), and parameters older documents lack are added with
    fixed values. The element itself is not changed.
*/
std::optional<StateDocument> stateFromXml (const juce::XmlElement& root);

/** The host's chunk: the XML framed as AudioProcessor::copyXmlToBinary frames it. */
juce::MemoryBlock stateToChunk (const StateDocument& document);

/** The document in a host's chunk; nothing when the frame or the document is broken. */
std::optional<StateDocument> stateFromChunk (const void* data, int sizeInBytes);

/** The document in a setup file; nothing when the file is unreadable or no such document. */
std::optional<StateDocument> stateFromSetupFile (const juce::File& file);

/** One WAV_ element's sample; nullptr when it fails any acceptance check. */
WaveSamplePtr decodeWaveElement (const juce::XmlElement& element);

/** A WAV element's sample from its name and rate and the given text (Base64 of
    little-endian floats); nullptr when it fails any acceptance check (a rate outside
    8 … 192 kHz, text longer than 30 s at that rate, text that does not decode).
    Values that are not finite become 0, the rest are limited to −1 … 1.
*/
WaveSamplePtr decodeWaveText (const juce::XmlElement& element, std::string_view text);

/** The tag of a source's WAV element: "WAV_A" … "WAV_D". */
juce::String waveTag (int source);

} // namespace ombrel
