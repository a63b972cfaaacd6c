#include "OutsideText.h"

#include <optional>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

namespace ombrel
{
size_t utf8SequenceLength (const uint8_t* p, size_t available) noexcept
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

namespace
{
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

        // "<?" and "?>" are ASCII, so the UTF-8 bytes can be walked one by one.
        const auto in = text.toStdString();
        std::string out;
        out.reserve (in.size());
        size_t position = 0;

        if (const auto start = in.find ('<'); start != std::string::npos
                                              && juce::String::fromUTF8 (in.data(), (int) start).trim().isEmpty()
                                              && in.compare (start, 5, "<?xml") == 0)
        {
            const auto end = in.find ("?>", start);

            if (end == std::string::npos)
                return text;

            out.append (in, 0, end + 2);
            position = end + 2;
        }

        // Dropping an instruction can join a "<" before it and a "?" after it into a
        // new one ("<<??>?x?>"): the text is rebuilt character by character, and each
        // "<?" that appears in it is dropped up to its "?>".
        const auto kept = out.size();
        bool closed = true; // no "?>" left once a search fails

        for (size_t i = position; i < in.size(); ++i)
        {
            out += in[i];

            if (closed && out.size() >= kept + 2 && in[i] == '?' && out[out.size() - 2] == '<')
            {
                if (const auto close = in.find ("?>", i + 1); close != std::string::npos)
                {
                    out.resize (out.size() - 2);
                    i = close + 1;
                }
                else
                {
                    closed = false; // unterminated: the parser runs out of data there
                }
            }
        }

        return juce::String::fromUTF8 (out.data(), (int) out.size());
    }
} // namespace

/** The text with every reference the framework's parser may not see made safe, or
    nothing when it holds a broken character reference.

    Without a document type, a reference must be "&#" digits ";", "&#x" hex digits
    ";" or one of the five predefined names. The framework's parser steps one
    character past the end of a text that ends in a broken character reference, so
    such a text is no XML. It parses the expansion of an unknown name such as
    "&<a>…;" as markup, where a broken reference can end the expanded text; so an
    ampersand that starts no valid reference (an HTML name such as "&nbsp;" in a
    hand-edited file, say) is kept as the literal text it reads as. Comments and CDATA
    sections hold plain characters.
*/
static std::optional<juce::String> withSafeReferences (const juce::String& text)
{
    const auto isDigit = [] (juce::juce_wchar c) { return juce::CharacterFunctions::isDigit (c); };
    const auto isHexDigit = [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; };

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    auto copiedUpTo = text.getCharPointer();

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0
            || p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
        {
            const bool comment = p[2] == '-';
            const auto close = p.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "]]>"));

            if (close < 0)
                break; // unterminated: the parser runs out of data there

            p += close + 3;
            continue;
        }

        if (*p != '&')
        {
            ++p;
            continue;
        }

        const auto ampersand = p;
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

        if (wellFormed)
            continue;

        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';

            if (hex)
                ++p;

            int digits = 0;

            for (; hex ? isHexDigit (*p) : isDigit (*p); ++p)
                ++digits;

            if (digits == 0 || *p != ';')
                return std::nullopt;

            ++p;
            continue;
        }

        // Kept literally: the ampersand is written as a reference to itself.
        result.appendCharPointer (copiedUpTo, ampersand);
        result << "&amp;";
        copiedUpTo = p;
    }

    result.appendCharPointer (copiedUpTo);
    return result;
}

double numberFromOutsideText (const juce::String& text)
{
    const auto s = text.toStdString();
    size_t i = 0;

    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;

    const bool negative = i < s.size() && s[i] == '-';

    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;

    const auto startsWith = [&] (const char* word)
    { return s.size() >= i + 3 && juce::String (s.substr (i, 3)).equalsIgnoreCase (word); };

    if (startsWith ("nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWith ("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    std::string number;
    int wholeDigits = 0; // significant digits before the point: the mantissa's magnitude
    bool anyDigit = false, point = false;

    for (; i < s.size(); ++i)
    {
        if (s[i] >= '0' && s[i] <= '9')
        {
            anyDigit = true;

            if (! point && (wholeDigits > 0 || s[i] != '0'))
                ++wholeDigits;
        }
        else if (s[i] == '.' && ! point)
        {
            point = true;
        }
        else
        {
            break;
        }

        number += s[i];
    }

    if (! anyDigit)
        return 0.0;

    long exponent = 0;

    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        const bool negativeExponent = s[j] == '-';

        if (s[j] == '-' || s[j] == '+')
            ++j;

        if (j < s.size() && s[j] >= '0' && s[j] <= '9')
        {
            // Far beyond a double's range either way: saturate instead of overflowing.
            for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
                exponent = std::min (exponent * 10 + (s[j] - '0'), 100000L);

            if (negativeExponent)
                exponent = -exponent;
        }
    }

    number += "e" + std::to_string (exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars (number.data(), number.data() + number.size(), value);
    juce::ignoreUnused (end);

    if (error == std::errc::result_out_of_range)
        value = wholeDigits + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;

    return negative ? -value : value;
}

juce::String repairedUtf8 (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    std::string text;
    text.reserve (numBytes);

    for (size_t i = 0; i < numBytes && bytes[i] != 0;)
    {
        if (const auto length = utf8SequenceLength (bytes + i, numBytes - i); length > 0)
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
    const auto document = withSafeReferences (withoutProcessingInstructions (text));
    return document ? juce::parseXML (*document) : nullptr;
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
