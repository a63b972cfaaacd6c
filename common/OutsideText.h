#pragma once

#include <juce_core/juce_core.h>

/** Text that comes from outside the program (a file, a host's state chunk) made safe
    for the framework's string and XML code, which walks UTF-8 without checking for
    the end of a truncated sequence.
*/
namespace ombrel
{
/** Length of the well-formed UTF-8 sequence (RFC 3629) at p, or 0. */
size_t utf8SequenceLength (const uint8_t* p, size_t available) noexcept;

/** The bytes as UTF-8 up to the first zero byte. A byte that does not start a
    complete, well-formed UTF-8 sequence becomes U+FFFD; valid text is unchanged.
*/
juce::String repairedUtf8 (const void* data, size_t numBytes);

/** The number at the start of the text, read as the framework reads numbers from
    text (leading space, a sign, then "nan", "inf" or digits with one point and an
    exponent; 0 when there are no digits), without its overflow on exponents of ten
    digits or more: those give infinity or 0.
*/
double numberFromOutsideText (const juce::String& text);

/** A whole text file: UTF-16 when it starts with a UTF-16 byte-order mark (a lone
    surrogate becomes U+FFFD), otherwise UTF-8 (a UTF-8 byte-order mark is dropped)
    repaired as above; up to the first zero character. Empty when the file cannot be read.
*/
juce::String textFromOutsideFile (const juce::File& file);

/** Text that came through repairedUtf8 or textFromOutsideFile, parsed as XML with
    processing instructions other than the XML declaration dropped (the framework's
    parser can loop forever on them). A malformed character reference ("&#x;", or
    "&#" at the very end) makes it no XML, as it does for the framework's parser, which
    would read past the end of the text there. Never loads an external DTD or entity.
*/
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

/** The file parsed as XML; nullptr when it cannot be read or is not XML. External
    DTDs and entities are never loaded, and processing instructions other than the XML
    declaration are dropped (the framework's parser can loop forever on them).
*/
std::unique_ptr<juce::XmlElement> parseOutsideXmlFile (const juce::File& file);

/** The XML document of a state chunk as AudioProcessor::copyXmlToBinary frames it:
    the magic "VC2!", a positive little-endian length, then at most that many bytes of
    text (fewer when the chunk is shorter), repaired and freed of processing
    instructions as above. nullptr when the frame or the XML is broken.
*/
std::unique_ptr<juce::XmlElement> xmlFromStateChunk (const void* data, int sizeInBytes);

/** True when the element's tag is exactly this one. The framework's own tag
    comparisons ignore case, so "<ombrelvuru>" would pass for "<OmbrelVuru>" and then
    be written back into every later file.
*/
inline bool hasExactTag (const juce::XmlElement& element, juce::StringRef tag)
{
    return element.getTagName() == tag;
}
} // namespace ombrel
