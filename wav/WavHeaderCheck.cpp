#include "WavHeaderCheck.h"

#include "common/OutsideText.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
constexpr uint64_t sizeLimit = uint64_t (1) << 62;  ///< beyond any file; the reader's arithmetic on such sizes overflows
constexpr uint64_t chunkLimit = uint64_t (1) << 31; ///< the reader reads metadata chunks with an int count
constexpr int maxChannels = 32;
constexpr int extensibleFormat = 0xfffe;

uint64_t littleEndian (const uint8_t* bytes, int count)
{
    uint64_t value = 0;

    for (int i = count; --i >= 0;)
        value = (value << 8) | bytes[i];

    return value;
}

bool isId (const uint8_t* bytes, const char* id)
{
    return std::memcmp (bytes, id, 4) == 0;
}

/** The file's bytes, read only where the file holds all of them. */
struct FileBytes
{
    uint64_t size;
    const WavByteReader& read;

    bool get (uint64_t offset, uint8_t* dest, size_t count) const
    {
        return offset <= size && count <= size - offset && read (offset, dest, count) == count;
    }
};

/** Whether `rest` (what follows an '&') starts a reference the framework's XML parser
    reads correctly: a predefined name, or decimal or hexadecimal digits, then ';'.
*/
bool startsReference (std::string_view rest)
{
    auto sameLetter = [] (char lower, char c) { return lower == c || (c >= 'A' && c <= 'Z' && lower == c - 'A' + 'a'); };

    for (const std::string_view name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (rest.size() >= name.size() && std::equal (name.begin(), name.end(), rest.begin(), sameLetter))
            return true;

    if (rest.empty() || rest[0] != '#')
        return false;

    const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
    const auto digits = rest.substr (hex ? 2 : 1);
    const auto end = digits.find_first_not_of (hex ? "0123456789abcdefABCDEF" : "0123456789");
    return end != 0 && end != std::string_view::npos && digits[end] == ';';
}

/** Whether the framework's XML parser can read a chunk's text (up to its first zero
    byte) without running past its end or looping forever: well-formed UTF-8, no
    processing instruction but an XML declaration at the start, and every '&'
    starting a well-formed reference (so no entity of a document type either).
*/
bool isSafeXmlText (const uint8_t* bytes, size_t size)
{
    const auto length = (size_t) (std::find (bytes, bytes + size, 0) - bytes);
    const std::string_view text (reinterpret_cast<const char*> (bytes), length);

    for (size_t i = 0; i < length;)
    {
        const auto n = ombrel::utf8SequenceLength (bytes + i, length - i);

        if (n == 0)
            return false;

        i += n;
    }

    size_t afterDeclaration = 0;

    if (const auto start = text.find_first_not_of (" \t\r\n");
        start != std::string_view::npos && text.substr (start, 5) == "<?xml")
    {
        const auto close = text.find ("?>", start + 5);

        if (close == std::string_view::npos)
            return false;

        afterDeclaration = close + 2;
    }

    if (text.find ("<?", afterDeclaration) != std::string_view::npos)
        return false;

    for (auto at = text.find ('&'); at != std::string_view::npos; at = text.find ('&', at + 1))
        if (! startsReference (text.substr (at + 1)))
            return false;

    return true;
}

/** The fields of a whole "fmt " chunk of `chunkSize` bytes at `body`. */
WavHeaderFault checkFormat (const FileBytes& file, uint64_t body, uint64_t chunkSize, WavHeaderVerdict& verdict)
{
    uint8_t fields[16];

    if (chunkSize < sizeof (fields))
        return WavHeaderFault::fmtTooShort;

    if (! file.get (body, fields, sizeof (fields)))
        return WavHeaderFault::cutOffChunk;

    verdict.formatTag = (int) littleEndian (fields, 2);
    verdict.channels = (int) littleEndian (fields + 2, 2);
    verdict.bitsPerSample = (int) littleEndian (fields + 14, 2);

    // Format tag, channels, rate, bytes per second, block size, bits; then the extension's
    // size, valid bits, channel mask and sub-format.
    if (verdict.formatTag == extensibleFormat)
    {
        uint8_t mask[4];

        if (chunkSize < 40)
            return WavHeaderFault::extensibleTooShort;

        if (! file.get (body + 20, mask, sizeof (mask)))
            return WavHeaderFault::cutOffChunk;

        if (littleEndian (mask, 4) == 0x80000000u)
            return WavHeaderFault::channelMask;
    }

    if (verdict.channels < 1 || verdict.channels > maxChannels)
        return WavHeaderFault::channelCount;

    if (verdict.bitsPerSample % 8 != 0 || verdict.bitsPerSample < 8 || verdict.bitsPerSample > 32)
        return WavHeaderFault::sampleSize;

    return WavHeaderFault::none;
}
} // namespace

WavHeaderVerdict checkWavHeader (uint64_t fileSize, const WavByteReader& read)
{
    const FileBytes file{ fileSize, read };
    WavHeaderVerdict verdict;

    auto refuse = [&verdict] (WavHeaderFault fault)
    {
        verdict.fault = fault;
        return verdict;
    };

    uint8_t head[12];

    if (! file.get (0, head, sizeof (head)) || ! (isId (head, "RIFF") || isId (head, "RF64")) || ! isId (head + 8, "WAVE"))
        return refuse (WavHeaderFault::notRiffWave);

    const bool rf64 = isId (head, "RF64");
    uint64_t walkEnd = littleEndian (head + 4, 4) + 8;
    uint64_t position = sizeof (head);
    uint64_t rf64DataSize = 0;

    if (rf64)
    {
        // "ds64", its size, then the 64-bit RIFF size, data size and frame count.
        uint8_t ds64[36];

        if (! file.get (position, ds64, sizeof (ds64)) || ! isId (ds64, "ds64"))
            return refuse (WavHeaderFault::badDs64);

        const auto chunkSize = littleEndian (ds64 + 4, 4);
        const auto riffSize = littleEndian (ds64 + 8, 8);
        rf64DataSize = littleEndian (ds64 + 16, 8);

        if (chunkSize < 28 || chunkSize > fileSize - position - 8 || riffSize >= sizeLimit || rf64DataSize >= sizeLimit)
            return refuse (WavHeaderFault::badDs64);

        walkEnd = riffSize + 8;
        position += 8 + chunkSize + (chunkSize & 1);
    }

    bool formatSeen = false, dataSeen = false;

    while (position < walkEnd && position < fileSize)
    {
        uint8_t header[8];

        if (! file.get (position, header, sizeof (header)))
            return refuse (WavHeaderFault::cutOffChunk);

        const uint64_t body = position + sizeof (header);
        uint64_t chunkSize = littleEndian (header + 4, 4);

        if (isId (header, "data"))
        {
            if (! formatSeen)
                return refuse (WavHeaderFault::dataBeforeFmt);

            dataSeen = true;

            if (rf64 && rf64DataSize > 0)
                chunkSize = rf64DataSize;
        }
        else
        {
            if (chunkSize >= chunkLimit)
                return refuse (WavHeaderFault::oversizedChunk);

            if (chunkSize > fileSize - body)
                return refuse (WavHeaderFault::cutOffChunk);

            // The reader parses these as XML.
            if (isId (header, "iXML") || isId (header, "axml"))
            {
                std::vector<uint8_t> text ((size_t) chunkSize);

                if (! text.empty() && ! file.get (body, text.data(), text.size()))
                    return refuse (WavHeaderFault::cutOffChunk);

                if (! isSafeXmlText (text.data(), text.size()))
                    return refuse (WavHeaderFault::unsafeXmlText);
            }

            if (isId (header, "fmt "))
            {
                if (formatSeen)
                    return refuse (WavHeaderFault::secondFmt);

                formatSeen = true;

                if (const auto fault = checkFormat (file, body, chunkSize, verdict); fault != WavHeaderFault::none)
                    return refuse (fault);
            }
        }

        position = body + chunkSize + (chunkSize & 1);
    }

    if (! formatSeen)
        return refuse (WavHeaderFault::noFmt);

    if (! dataSeen)
        return refuse (WavHeaderFault::noData);

    verdict.fault = WavHeaderFault::none;
    return verdict;
}

WavHeaderVerdict checkWavHeader (const void* bytes, size_t size)
{
    return checkWavHeader (size,
                           [bytes, size] (uint64_t offset, void* dest, size_t count) -> size_t
                           {
                               if (offset >= size)
                                   return 0;

                               const auto n = (size_t) std::min ((uint64_t) count, size - offset);
                               std::memcpy (dest, static_cast<const uint8_t*> (bytes) + offset, n);
                               return n;
                           });
}

WavHeaderVerdict checkWavHeader (juce::InputStream& stream)
{
    const auto length = stream.getTotalLength();

    if (length < 0)
        return { WavHeaderFault::notRiffWave };

    return checkWavHeader ((uint64_t) length,
                           [&stream] (uint64_t offset, void* dest, size_t count) -> size_t
                           {
                               if (! stream.setPosition ((juce::int64) offset))
                                   return 0;

                               return (size_t) std::max (0, stream.read (dest, (int) count));
                           });
}
