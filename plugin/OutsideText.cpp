#include "OutsideText.h"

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
} // namespace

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
        return juce::String::createStringFromData (bytes.getData(), (int) size);

    if (size >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return repairedUtf8 (b + 3, size - 3);

    return repairedUtf8 (b, size);
}

std::unique_ptr<juce::XmlElement> parseOutsideXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    return juce::parseXML (textFromOutsideFile (file));
}

std::unique_ptr<juce::XmlElement> xmlFromStateChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    return juce::parseXML (repairedUtf8 (juce::addBytesToPointer (data, 8), (size_t) std::min (sizeInBytes - 8, length)));
}
} // namespace ombrel
