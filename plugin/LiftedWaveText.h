#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** A host's state chunk parsed as XML without handing its WAV text to the framework's
    parser, which reads one character at a time (seconds for the largest state). Any thread.

    Every stretch of Base64 characters (A–Z, a–z, 0–9, '+', '/', '=') that runs from a
    '>' to the next '<' is lifted out of the text before parsing, and a marker of the
    same kind of characters stands in for it. Wherever such a stretch lies (element
    text, an attribute value, a comment, a CDATA section, a declaration), the
    framework's parser and our repairs of outside text (common/OutsideText) treat all
    of those characters alike: none of them is markup, white space or part of a
    reference. So the document parses to the same elements and attributes, with each
    marker exactly where its stretch was.

    The markers are made of two characters that occur nowhere else in the chunk, neither
    written out nor through a numeric character reference, so any text holding one of
    them holds whole markers only, and replacing each by its stretch gives back the
    chunk's own text. A chunk where that cannot be told (fewer than two such characters
    left, more than 256 stretches), whose reduced text does not parse, or where a marker
    lands in an attribute value, is left to the ordinary reading (read returns nothing):
    the result is always the one the ordinary reading gives.
*/
namespace ombrel
{
class LiftedWaveText
{
public:
    /** The chunk's document with markers, or nothing when the chunk is to be read the
        ordinary way (xmlFromStateChunk). The chunk must outlive the result.
    */
    static std::optional<LiftedWaveText> read (const void* data, int sizeInBytes);

    const juce::XmlElement& xml() const noexcept { return *document; }

    /** The element's text as the chunk holds it: getAllSubText with every marker
        replaced by its stretch. Points into the chunk, or into `storage` when the text
        is more than one marker. Nothing if the markers cannot be read back.
    */
    std::optional<std::string_view> textOf (const juce::XmlElement& element, std::string& storage) const;

private:
    static constexpr int markerLength = 8; // a stretch's number in binary, one character a bit

    std::unique_ptr<juce::XmlElement> document;
    std::vector<std::string_view> stretches;
    char zero = 0, one = 0;

    bool isMarkerCharacter (char c) const noexcept { return c == zero || c == one; }
    bool anyAttributeHoldsAMarker (const juce::XmlElement& element) const;
};

} // namespace ombrel
