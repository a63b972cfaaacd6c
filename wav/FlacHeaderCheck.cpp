/*
 * Checks a FLAC file's leading bytes through a FileBytes view over the caller's reader. It skips
 * any ID3v2 tags, wants "fLaC", then walks the metadata block headers up to the one flagged last.
 * Along the way it checks the first block as STREAMINFO and decodes that block's fields into the
 * verdict. The verdict keeps the raw STREAMINFO body and the offset where frames begin, and
 * flacReaderStream splices exactly those two into a new stream. It is meant only for a verdict
 * that passed. The memory and stream overloads only wrap the core check in a byte reader.
 */
#include "FlacHeaderCheck.h"

#include "SplicedInputStream.h"

#include <algorithm>
#include <cstring>

namespace
{
using ombrel::chunks::ByteOrder;
using ombrel::chunks::FileBytes;

constexpr int streamInfoType = 0, forbiddenType = 127;
constexpr uint64_t streamInfoSize = 34;

uint64_t bigEndian (const uint8_t* bytes, int count)
{
    return ombrel::chunks::number (bytes, count, ByteOrder::big);
}

/** The fields of STREAMINFO: the block sizes (16 bits each), the frame sizes (24 bits
    each), then the rate (20 bits), channels − 1 (3), bits per sample − 1 (5) and the
    total length (36), then the MD5 sum of the audio.
*/
FlacHeaderFault checkStreamInfo (const uint8_t* info, FlacHeaderVerdict& verdict)
{
    // The 8 bytes from offset 10 pack rate (top 20 bits, hence the shift 44 = 64 − 20), channels −
    // 1 (3 bits at 41), bits − 1 (5 bits at 36) and the 36-bit length; 44100 Hz stereo 16-bit
    // gives 44100, 1 + 1 = 2 and 15 + 1 = 16.
    const auto packed = bigEndian (info + 10, 8);
    verdict.sampleRate = (int) (packed >> 44);
    verdict.channels = (int) ((packed >> 41) & 7) + 1;
    verdict.bitsPerSample = (int) ((packed >> 36) & 31) + 1;
    verdict.totalSamples = packed & ((uint64_t (1) << 36) - 1);

    // Stored as bits − 1 in 5 bits, the value can only run from 1 to 32, so only the low end needs
    // a test.
    if (verdict.bitsPerSample < 4)
        return FlacHeaderFault::sampleSize;

    if (verdict.sampleRate == 0)
        return FlacHeaderFault::sampleRate;

    if (verdict.totalSamples == 0)
        return FlacHeaderFault::unknownLength;

    return FlacHeaderFault::none;
}
} // namespace

FlacHeaderVerdict checkFlacHeader (uint64_t fileSize, const OutsideByteReader& read)
{
    const FileBytes file{ fileSize, read };
    FlacHeaderVerdict verdict;

    auto refuse = [&verdict] (FlacHeaderFault fault)
    {
        verdict.fault = fault;
        return verdict;
    };

    // ID3v2 tags: "ID3", version (2 bytes), flags, then the size in four 7-bit bytes;
    // a footer (flag 0x10) adds 10 bytes.
    uint64_t position = 0;
    uint8_t head[10];

    // Tags may follow one another: each pass reads the 10-byte header at the running position, and
    // the loop stops at the first one not starting "ID3" or when 10 bytes cannot be had.
    while (file.get (position, head, sizeof (head)) && std::memcmp (head, "ID3", 3) == 0)
    {
        uint64_t tagSize = 0;

        // Bytes 6 to 9 give 7 bits each, the high bit dropped; 00 00 02 01 gives 2 × 128 + 1 =
        // 257.
        for (int i = 6; i < 10; ++i)
            tagSize = (tagSize << 7) | (head[i] & 0x7f);

        position += 10 + tagSize + ((head[5] & 0x10) != 0 ? 10 : 0);
    }

    if (! file.get (position, head, 4) || std::memcmp (head, "fLaC", 4) != 0)
        return refuse (FlacHeaderFault::notFlac);

    position += 4;

    // Metadata blocks: the last-block flag and the type in one byte, a 24-bit size, the body.
    for (bool first = true;; first = false)
    {
        uint8_t header[4];

        if (! file.get (position, header, sizeof (header)))
            return refuse (FlacHeaderFault::cutOffMetadata);

        const bool last = (header[0] & 0x80) != 0;
        const int type = header[0] & 0x7f;
        const auto size = bigEndian (header + 1, 3);
        const auto body = position + 4;

        // Exactly 34 bytes, so the body fits verdict.streamInfo and the rebuilt header can declare
        // that size.
        if (first && (type != streamInfoType || size != streamInfoSize))
            return refuse (FlacHeaderFault::noStreamInfo);

        if (! first && type == streamInfoType)
            return refuse (FlacHeaderFault::secondStreamInfo);

        if (type == forbiddenType)
            return refuse (FlacHeaderFault::badBlockType);

        // The 4-byte header was read, so body is at most fileSize and the subtraction cannot wrap.
        if (size > fileSize - body)
            return refuse (FlacHeaderFault::cutOffMetadata);

        if (first)
        {
            // The raw bytes are kept as the file holds them, since flacReaderStream writes them
            // back unchanged.
            if (! file.get (body, verdict.streamInfo, sizeof (verdict.streamInfo)))
                return refuse (FlacHeaderFault::cutOffMetadata);

            if (const auto fault = checkStreamInfo (verdict.streamInfo, verdict); fault != FlacHeaderFault::none)
                return refuse (fault);
        }

        position = body + size;

        if (last)
            break;
    }

    // At least one byte must follow the last metadata block, or framesStart would point at the
    // end.
    if (position >= fileSize)
        return refuse (FlacHeaderFault::noFrames);

    verdict.framesStart = position;
    verdict.fault = FlacHeaderFault::none;
    return verdict;
}

FlacHeaderVerdict checkFlacHeader (const void* bytes, size_t size)
{
    return checkFlacHeader (size, ombrel::chunks::memoryByteReader (bytes, size));
}

// A negative length returns a default verdict, whose fault is notFlac.
FlacHeaderVerdict checkFlacHeader (juce::InputStream& stream)
{
    const auto length = stream.getTotalLength();

    if (length < 0)
        return {};

    return checkFlacHeader ((uint64_t) length, ombrel::chunks::streamByteReader (stream));
}

std::unique_ptr<juce::InputStream> flacReaderStream (std::unique_ptr<juce::InputStream> file, const FlacHeaderVerdict& verdict)
{
    if (file == nullptr)
        return nullptr;

    const auto fileSize = (uint64_t) std::max<juce::int64> (0, file->getTotalLength());
    // 0x80 sets the last-block flag with type 0 (STREAMINFO), then the size 34 as a 24-bit
    // big-endian number.
    const uint8_t lastStreamInfo[] = { 0x80, 0, 0, (uint8_t) streamInfoSize };

    juce::MemoryOutputStream header;
    header.write ("fLaC", 4);
    header.write (lastStreamInfo, sizeof (lastStreamInfo));
    header.write (verdict.streamInfo, sizeof (verdict.streamInfo));

    // The stretch runs from framesStart to the end of the file, and shrinks to 0 if framesStart
    // lies past it.
    return std::make_unique<SplicedInputStream> (header.getMemoryBlock(), std::move (file), (juce::int64) verdict.framesStart,
                                                 (juce::int64) (fileSize - std::min (fileSize, verdict.framesStart)));
}
