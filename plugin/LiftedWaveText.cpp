/*
 * Reads a host state chunk framed by a four-byte tag and a declared length, and lifts out each
 * Base64 stretch that runs from a '>' to the next '<'. In a copy of the rest of the text, an
 * eight-character binary marker takes each stretch's place. The markers are built from two Base64
 * characters found nowhere else. The reduced text goes through repairedUtf8 and parseOutsideXml,
 * while the stretches stay as views into the chunk. textOf then swaps each marker in an element's
 * sub-text back for its stretch by number. Any failure makes read return nothing, so the caller
 * reads the chunk the ordinary way.
 */
#include "LiftedWaveText.h"

#include "common/OutsideText.h"

#include <array>
#include <cstring>

namespace ombrel
{
namespace
{
    // Built at compile time: true for the 65 characters a stretch may hold. Marker characters are
    // picked from the same set, so the parser treats them exactly as it treats the stretches they
    // replace.
    constexpr auto isBase64 = []
    {
        std::array<bool, 256> table{};

        for (int c = 0; c < 256; ++c)
            table[(size_t) c] =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';

        return table;
    }();

    /** Marks the characters a numeric character reference in the text produces: the
        framework's parser reads up to twelve decimal or eight hexadecimal digits and
        keeps the value's low 32 bits. Longer references fail the parse either way.
    */
    void markReferencedCharacters (std::string_view text, std::array<bool, 256>& present)
    {
        for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 2))
        {
            size_t i = at + 2;
            const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
            i += hex ? 1 : 0;
            uint64_t value = 0;

            // At most 13 digits are taken, and a uint64 holds 13 decimal or hexadecimal digits.
            // For example, "&#x41;" reads 0x41 = 65 and marks 'A' present, so 'A' cannot become a
            // marker character.
            for (int digits = 0; i < text.size() && digits < 13; ++i, ++digits)
            {
                // A non-hex character gives −1; a decimal reference also stops at a–f through the
                // digit > 9 test.
                const int digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]);

                if (digit < 0 || (! hex && digit > 9))
                    break;

                value = hex ? (value << 4) | (uint64_t) digit : value * 10 + (uint64_t) digit;
            }

            // Only characters below 256 can be marker candidates, so larger references are
            // ignored.
            if (const auto character = (uint32_t) value; character < 256)
                present[character] = true;
        }
    }
} // namespace

std::optional<LiftedWaveText> LiftedWaveText::read (const void* data, int sizeInBytes)
{
    // The frame as xmlFromStateChunk reads it; the text ends at its first zero byte.
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    // Needs more than eight bytes: the tag and the declared length take four each.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return std::nullopt;

    const auto declared = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declared <= 0)
        return std::nullopt;

    const auto* text = static_cast<const char*> (data) + 8;
    // The text is the shorter of the declared length and the bytes actually present, then cut at
    // its first zero byte.
    auto length = (size_t) std::min (sizeInBytes - 8, declared);

    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (end - text);

    // The stretches: one pass, each byte looked up once.
    LiftedWaveText lifted;
    // Holds the index just after the last '>' while only Base64 characters have followed it; npos
    // once any other character appears.
    size_t stretchStart = std::string_view::npos;

    for (size_t i = 0; i < length; ++i)
    {
        const auto c = (unsigned char) text[i];

        if (isBase64[c])
            continue;

        // For example, "<a>QUJD</a>" yields the stretch "QUJD"; i > stretchStart skips an empty
        // "><".
        if (c == '<' && stretchStart != std::string_view::npos && i > stretchStart)
        {
            // An eight-bit marker can number only 0 … 255.
            if (lifted.stretches.size() == 256)
                return std::nullopt;

            lifted.stretches.emplace_back (text + stretchStart, i - stretchStart);
        }

        stretchStart = c == '>' ? i + 1 : std::string_view::npos;
    }

    if (lifted.stretches.empty())
        return std::nullopt;

    // The rest of the text, and which characters it holds.
    std::string rest;
    const char* copiedUpTo = text;

    for (const auto& stretch : lifted.stretches)
    {
        // Zero bytes are free to mark where the stretches were: the text was cut at its first zero
        // byte, so no other zero byte is left in it.
        rest.append (copiedUpTo, stretch.data());
        rest += '\0'; // where the stretch's marker goes
        copiedUpTo = stretch.data() + stretch.size();
    }

    rest.append (copiedUpTo, text + length);

    std::array<bool, 256> present{};

    for (const char c : rest)
        present[(unsigned char) c] = true;

    // Characters a reference would produce count as present, so a marker character cannot appear
    // once the parser resolves references.
    markReferencedCharacters (rest, present);

    // The two lowest absent Base64 characters become zero and one. Zero is filled first, and the
    // loop ends once one is set.
    for (int c = 0; c < 256 && lifted.one == 0; ++c)
    {
        if (! isBase64[(size_t) c] || present[(size_t) c])
            continue;

        (lifted.zero == 0 ? lifted.zero : lifted.one) = (char) c;
    }

    if (lifted.one == 0)
        return std::nullopt;

    std::string reduced;
    reduced.reserve (rest.size() + lifted.stretches.size() * markerLength);
    size_t number = 0;

    for (const char c : rest)
    {
        if (c != '\0')
        {
            reduced += c;
            continue;
        }

        // Most significant bit first: stretch 5 is 00000101, so with zero 'X' and one 'Y' it
        // becomes "XXXXXYXY".
        for (int bit = markerLength - 1; bit >= 0; --bit)
            reduced += ((number >> bit) & 1) != 0 ? lifted.one : lifted.zero;

        ++number;
    }

    lifted.document = parseOutsideXml (repairedUtf8 (reduced.data(), reduced.size()));

    // An attribute value would come back with its marker unreplaced, since textOf serves element
    // text only.
    if (lifted.document == nullptr || lifted.anyAttributeHoldsAMarker (*lifted.document))
        return std::nullopt;

    return lifted;
}

bool LiftedWaveText::anyAttributeHoldsAMarker (const juce::XmlElement& element) const
{
    // A text element keeps its text as an attribute of its own.
    if (element.isTextElement())
        return false;

    // Attribute characters are wide; only those below 128 can match, because markers are ASCII.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        for (const auto c : element.getAttributeValue (i))
            if (c < 128 && isMarkerCharacter ((char) c))
                return true;

    for (const auto* child : element.getChildIterator())
        if (anyAttributeHoldsAMarker (*child))
            return true;

    return false;
}

std::optional<std::string_view> LiftedWaveText::textOf (const juce::XmlElement& element, std::string& storage) const
{
    const auto subText = element.getAllSubText();
    const std::string_view text (subText.toRawUTF8(), subText.getNumBytesAsUTF8());

    // Markers are whole wherever they are, so each run of marker characters is a row of them.
    auto stretchAt = [&] (size_t position) -> std::optional<std::string_view>
    {
        size_t n = 0;

        // Reads the eight characters back into the stretch number, most significant bit first, as
        // read wrote them.
        for (int bit = 0; bit < markerLength; ++bit)
            n = (n << 1) | (text[position + (size_t) bit] == one ? 1u : 0u);

        if (n >= stretches.size())
            return std::nullopt;

        return stretches[n];
    };

    auto isMarkerAt = [&] (size_t position)
    {
        if (position + markerLength > text.size())
            return false;

        for (size_t k = position; k < position + markerLength; ++k)
            if (! isMarkerCharacter (text[k]))
                return false;

        return true;
    };

    // Text that is exactly one marker returns a view straight into the chunk, with no copy.
    if (text.size() == markerLength && isMarkerAt (0))
        return stretchAt (0);

    storage.clear();

    for (size_t i = 0; i < text.size();)
    {
        if (! isMarkerCharacter (text[i]))
        {
            storage += text[i++];
            continue;
        }

        // A marker character that does not begin a full marker means the text is not made of whole
        // markers.
        if (! isMarkerAt (i))
            return std::nullopt;

        const auto stretch = stretchAt (i);

        if (! stretch.has_value())
            return std::nullopt;

        // The result then points into storage, which must outlive it.
        storage.append (stretch->data(), stretch->size());
        i += markerLength;
    }

    return std::string_view (storage);
}

} // namespace ombrel
