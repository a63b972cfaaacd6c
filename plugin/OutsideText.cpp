#include "OutsideText.h"

#include <cstring>
#include <string>

namespace ombrel
{
namespace
{
    /** Length of the well-formed UTF-8 sequence at p (RFC 3629), or 0. */
    size_t sequenceLength (const uint8_t* p, size_t available) noexcept
    {
        const uint8_t b = p[0];

        if (b < 0x80)
            return 1;

        size_t length = 0;
        uint8_t low = 0x80, high = 0xbf; // range of the second byte

        if (b >= 0xc2 && b <= 0xdf)
            length = 2;
        else if (b >= 0xe0 && b <= 0xef)
        {
            length = 3;
            low = b == 0xe0 ? 0xa0 : 0x80;
            high = b == 0xed ? 0x9f : 0xbf;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            length = 4;
            low = b == 0xf0 ? 0x90 : 0x80;
            high = b == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return 0;

        if (length > available || p[1] < low || p[1] > high)
            return 0;

        for (size_t i = 2; i < length; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return 0;

        return length;
    }

    void appendUtf8 (std::string& text, uint32_t c)
    {
        if (c < 0x80)
            text += (char) c;
        else if (c < 0x800)
            text += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
        else if (c < 0x10000)
            text += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
        else
            text += { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)), (char) (0x80 | ((c >> 6) & 0x3f)),
                      (char) (0x80 | (c & 0x3f)) };
    }

    /** UTF-16 after its byte-order mark, up to the first zero unit: pairs of
        surrogates combine, a lone surrogate becomes U+FFFD.
    */
    juce::String decodedUtf16 (const uint8_t* bytes, size_t numBytes, bool bigEndian)
    {
        auto unitAt = [&] (size_t i) -> uint32_t
        {
            const auto a = bytes[2 * i], b = bytes[2 * i + 1];
            return bigEndian ? (uint32_t) ((a << 8) | b) : (uint32_t) ((b << 8) | a);
        };

        const size_t numUnits = numBytes / 2;
        std::string text;
        text.reserve (numUnits * 3);

        for (size_t i = 0; i < numUnits; ++i)
        {
            const auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < numUnits)
            {
                if (const auto next = unitAt (i + 1); next >= 0xdc00 && next <= 0xdfff)
                {
                    appendUtf8 (text, 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00));
                    ++i;
                    continue;
                }
            }

            appendUtf8 (text, unit >= 0xd800 && unit <= 0xdfff ? 0xfffd : unit);
        }

        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    /** The text without processing instructions, except an XML declaration at its
        start. The framework's parser loops forever on one inside an element that
        is followed by text ("<a><?x?>b"); none of our documents holds one.
    */
    juce::String withoutProcessingInstructions (const juce::String& text)
    {
        if (! text.contains ("<?"))
            return text;

        juce::String result;
        int position = 0;
        const auto start = text.indexOfChar ('<');

        if (start >= 0 && text.substring (0, start).trim().isEmpty() && text.substring (start).startsWith ("<?xml"))
        {
            const auto end = text.indexOf (start, "?>");

            if (end < 0)
                return text;

            result = text.substring (0, end + 2);
            position = end + 2;
        }

        for (;;)
        {
            const auto open = text.indexOf (position, "<?");

            if (open < 0)
                break;

            const auto close = text.indexOf (open + 2, "?>");

            if (close < 0)
                break; // unterminated: the parser runs out of data there

            result += text.substring (position, open);
            position = close + 2;
        }

        return result + text.substring (position);
    }
} // namespace

static bool referencesAreWellFormed (const juce::String& text)
{
    // Without a document type, a reference must be "&#" digits ";", "&#x" hex
    // digits ";" or one of the five predefined names. The framework's parser steps
    // one character past the end of a text that ends in a broken character
    // reference, and it parses the expansion of an unknown name such as "&<a>…;"
    // as markup, where a broken reference can end the expanded text; so neither may
    // reach it. Comments and CDATA sections hold plain characters.
    const auto isDigit = [] (juce::juce_wchar c) { return juce::CharacterFunctions::isDigit (c); };
    const auto isHexDigit = [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0
            || p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
        {
            const bool comment = p[2] == '-';
            const auto close = p.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "]]>"));

            if (close < 0)
                return true; // unterminated: the parser runs out of data there

            p += close + 3;
            continue;
        }

        if (*p != '&')
        {
            ++p;
            continue;
        }

        ++p;
        bool wellFormed = false;

        for (const char* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
            {
                p += (int) std::strlen (name);
                wellFormed = true;
                break;
            }
        }

        if (! wellFormed && *p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';

            if (hex)
                ++p;

            int digits = 0;

            for (; hex ? isHexDigit (*p) : isDigit (*p); ++p)
                ++digits;

            wellFormed = digits > 0 && *p == ';';

            if (wellFormed)
                ++p;
        }

        if (! wellFormed)
            return false;
    }

    return true;
}

juce::String repairedUtf8 (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    std::string text;
    text.reserve (numBytes);

    for (size_t i = 0; i < numBytes && bytes[i] != 0;)
    {
        if (const auto length = sequenceLength (bytes + i, numBytes - i); length > 0)
        {
            text.append (reinterpret_cast<const char*> (bytes + i), length);
            i += length;
        }
        else
        {
            text.append ("\xef\xbf\xbd"); // U+FFFD
            ++i;
        }
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String textFromOutsideFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return {};

    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff)))
        return decodedUtf16 (b + 2, size - 2, b[0] == 0xfe);

    if (size >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return repairedUtf8 (b + 3, size - 3);

    return repairedUtf8 (b, size);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    const auto document = withoutProcessingInstructions (text);
    return referencesAreWellFormed (document) ? juce::parseXML (document) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseOutsideXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    return parseOutsideXml (textFromOutsideFile (file));
}

std::unique_ptr<juce::XmlElement> xmlFromStateChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    return parseOutsideXml (repairedUtf8 (juce::addBytesToPointer (data, 8), (size_t) std::min (sizeInBytes - 8, length)));
}
} // namespace ombrel
