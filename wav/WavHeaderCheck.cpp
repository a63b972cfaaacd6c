#include "WavHeaderCheck.h"

#include "SplicedInputStream.h"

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

using ombrel::chunks::ByteOrder;
using ombrel::chunks::FileBytes;

uint64_t littleEndian (const uint8_t* bytes, int count)
{
    return ombrel::chunks::number (bytes, count, ByteOrder::little);
}

bool isId (const uint8_t* bytes, const char* id)
{
    return std::memcmp (bytes, id, 4) == 0;
}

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
        // Once the format and the audio are whole, a fault only ends the walk: what
        // follows is metadata, which no reader is given.
        auto refuseOrStop = [&] (WavHeaderFault fault)
        {
            verdict.faultAfterAudio = dataSeen;
            return refuse (fault);
        };

        const auto header = ombrel::chunks::readHeader (file, position, ByteOrder::little);

        if (! header)
            return refuseOrStop (WavHeaderFault::cutOffChunk);

        const uint64_t body = position + 8;
        uint64_t chunkSize = header->size;

        if (header->is ("data"))
        {
            if (! formatSeen)
                return refuse (WavHeaderFault::dataBeforeFmt);

            if (! dataSeen)
            {
                verdict.audioStart = body;
                verdict.audioSize = rf64 ? rf64DataSize : chunkSize;
            }

            dataSeen = true;

            if (rf64 && rf64DataSize > 0)
                chunkSize = rf64DataSize;
        }
        else
        {
            if (chunkSize >= chunkLimit)
                return refuseOrStop (WavHeaderFault::oversizedChunk);

            if (chunkSize > fileSize - body)
                return refuseOrStop (WavHeaderFault::cutOffChunk);

            // The framework's XML parser would choke on these.
            if (header->is ("iXML") || header->is ("axml"))
            {
                std::vector<uint8_t> text ((size_t) chunkSize);

                if (! text.empty() && ! file.get (body, text.data(), text.size()))
                    return refuseOrStop (WavHeaderFault::cutOffChunk);

                if (! isSafeXmlText (text.data(), text.size()))
                    return refuseOrStop (WavHeaderFault::unsafeXmlText);
            }

            if (header->is ("fmt "))
            {
                // Which of two formats the audio has would be a guess.
                if (formatSeen)
                    return refuse (WavHeaderFault::secondFmt);

                formatSeen = true;
                verdict.formatStart = body;
                verdict.formatSize = chunkSize;

                if (const auto fault = checkFormat (file, body, chunkSize, verdict); fault != WavHeaderFault::none)
                    return refuse (fault);
            }
        }

        position = ombrel::chunks::nextChunkOffset (file, body, chunkSize, walkEnd, ByteOrder::little, "data");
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
    return checkWavHeader (size, ombrel::chunks::memoryByteReader (bytes, size));
}

WavHeaderVerdict checkWavHeader (juce::InputStream& stream)
{
    const auto length = stream.getTotalLength();

    if (length < 0)
        return { WavHeaderFault::notRiffWave };

    return checkWavHeader ((uint64_t) length, ombrel::chunks::streamByteReader (stream));
}

std::unique_ptr<juce::InputStream> wavReaderStream (std::unique_ptr<juce::InputStream> file, const WavHeaderVerdict& verdict)
{
    // The reader reads 16 bytes of fields, and 24 more for WAVE_FORMAT_EXTENSIBLE.
    const auto formatBytes = (int) std::min<uint64_t> (verdict.formatSize, 40);
    juce::MemoryBlock format ((size_t) formatBytes);

    if (file == nullptr || ! file->setPosition ((juce::int64) verdict.formatStart)
        || file->read (format.getData(), formatBytes) != formatBytes)
        return nullptr;

    const auto fileSize = (uint64_t) std::max<juce::int64> (0, file->getTotalLength());
    const auto declaredAudio = std::min<uint64_t> (verdict.audioSize, 0xffffffffu);
    const auto heldAudio = verdict.audioStart < fileSize ? std::min (verdict.audioSize, fileSize - verdict.audioStart) : 0;
    const int pad = formatBytes % 2;

    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt (
        (int) (uint32_t) std::min<uint64_t> (4 + 8 + (uint64_t) (formatBytes + pad) + 8 + declaredAudio, 0xffffffffu));
    header.write ("WAVE", 4);
    header.write ("fmt ", 4);
    header.writeInt (formatBytes);
    header.write (format.getData(), (size_t) formatBytes);
    header.writeRepeatedByte (0, (size_t) pad);
    header.write ("data", 4);
    header.writeInt ((int) (uint32_t) declaredAudio);

    return std::make_unique<SplicedInputStream> (header.getMemoryBlock(), std::move (file), (juce::int64) verdict.audioStart,
                                                 (juce::int64) heldAudio);
}
