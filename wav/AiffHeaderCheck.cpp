/*
 * Checks an AIFF or AIFF-C header from its bytes alone, then rebuilds it for the framework's
 * reader. The three checkAiffHeader overloads wrap memory or a stream in a FileBytes, which reads
 * only ranges the file holds. The walk starts after the 12-byte form header, validates the single
 * "COMM" chunk through checkCommon and records where the first "SSND" chunk's sound lies. All of
 * this goes into one AiffHeaderVerdict. aiffReaderStream then writes a fresh AIFF-C header from
 * that verdict and hands it, with the file and the sound's position, to a SplicedInputStream.
 */
#include "AiffHeaderCheck.h"

#include "SplicedInputStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using ombrel::chunks::ByteOrder;
using ombrel::chunks::FileBytes;

constexpr int maxChannels = 32;

uint64_t bigEndian (const uint8_t* bytes, int count)
{
    return ombrel::chunks::number (bytes, count, ByteOrder::big);
}

/** An 80-bit IEEE extended number: sign and 15-bit exponent, then a 64-bit mantissa
    with its integer bit.
*/
double extendedValue (const uint8_t* bytes)
{
    // The mantissa carries its integer bit, so the value is mantissa × 2^(exponent − 16383 − 63).
    // For example, 44100 is stored as exponent 0x400E (16398) and mantissa 0xAC44 × 2^48, giving
    // 0xAC44 × 2^48 × 2^−48 = 44100.
    const auto signAndExponent = (int) bigEndian (bytes, 2);
    const auto mantissa = bigEndian (bytes + 2, 8);
    const int exponent = signAndExponent & 0x7fff;

    // An all-ones exponent means infinity or NaN; both come back as NaN, and checkCommon refuses
    // them from the raw bytes anyway.
    if (exponent == 0x7fff)
        return std::numeric_limits<double>::quiet_NaN();

    const double magnitude = std::ldexp ((double) mantissa, exponent - 16383 - 63);
    return (signAndExponent & 0x8000) != 0 ? -magnitude : magnitude;
}

bool isOneOf (const char* type, std::initializer_list<const char*> types)
{
    return std::any_of (types.begin(), types.end(), [type] (const char* t) { return std::memcmp (type, t, 4) == 0; });
}

/** The fields of a whole "COMM" chunk of `chunkSize` bytes at `body`. */
AiffHeaderFault checkCommon (const FileBytes& file, uint64_t body, uint64_t chunkSize, bool aifc, AiffHeaderVerdict& verdict)
{
    // Channels, frames, sample size, the rate; AIFF-C adds the compression type and name.
    uint8_t fields[22];

    // An AIFF-C "COMM" of exactly 18 bytes has no compression type and passes; 19 to 21 bytes
    // would hold only part of it. Bytes past 22 (the compression name) are never read.
    if (chunkSize < 18 || (aifc && chunkSize > 18 && chunkSize < 22))
        return AiffHeaderFault::commTooShort;

    // Without a compression field, verdict.compression keeps its default "NONE", so the check
    // below passes for plain AIFF.
    const bool hasCompression = aifc && chunkSize >= 22;

    if (! file.get (body, fields, hasCompression ? 22 : 18))
        return AiffHeaderFault::cutOffChunk;

    verdict.channels = (int) bigEndian (fields, 2);
    verdict.frames = (uint32_t) bigEndian (fields + 2, 4);
    verdict.bitsPerSample = (int) bigEndian (fields + 6, 2);
    // The raw 10 bytes are kept so aiffReaderStream can write the rate back bit for bit, instead
    // of converting it through the double.
    std::memcpy (verdict.rateBytes, fields + 8, 10);
    verdict.sampleRate = extendedValue (fields + 8);

    if (hasCompression)
        std::memcpy (verdict.compression, fields + 18, 4);

    if (verdict.channels < 1 || verdict.channels > maxChannels)
        return AiffHeaderFault::channelCount;

    if (! isOneOf (verdict.compression, { "NONE", "twos", "sowt", "fl32", "FL32" }))
        return AiffHeaderFault::compression;

    const bool floatingPoint = isOneOf (verdict.compression, { "fl32", "FL32" });

    if (verdict.bitsPerSample < 1 || verdict.bitsPerSample > 32 || (floatingPoint && verdict.bitsPerSample != 32))
        return AiffHeaderFault::sampleSize;

    // Positive (sign clear, mantissa not zero) and finite (exponent below all ones).
    const auto signAndExponent = bigEndian (fields + 8, 2);

    // The test uses the raw fields rather than sampleRate. A zero mantissa is zero whatever the
    // exponent, the sign bit marks a negative rate, and an all-ones exponent is infinite or NaN.
    if ((signAndExponent & 0x8000) != 0 || (signAndExponent & 0x7fff) == 0x7fff || bigEndian (fields + 10, 8) == 0)
        return AiffHeaderFault::sampleRate;

    return AiffHeaderFault::none;
}
} // namespace

AiffHeaderVerdict checkAiffHeader (uint64_t fileSize, const OutsideByteReader& read)
{
    const FileBytes file{ fileSize, read };
    AiffHeaderVerdict verdict;

    // Returns a copy of the verdict, holding every field read before the fault.
    auto refuse = [&verdict] (AiffHeaderFault fault)
    {
        verdict.fault = fault;
        return verdict;
    };

    uint8_t head[12];

    if (! file.get (0, head, sizeof (head)) || std::memcmp (head, "FORM", 4) != 0
        || ! isOneOf (reinterpret_cast<const char*> (head + 8), { "AIFF", "AIFC" }))
        return refuse (AiffHeaderFault::notAiff);

    const bool aifc = std::memcmp (head + 8, "AIFC", 4) == 0;
    // The FORM size leaves out the 8-byte "FORM" header, so a size of 1000 ends the walk at 1008;
    // it is computed in 64 bits, so 0xffffffff + 8 cannot wrap.
    const uint64_t walkEnd = bigEndian (head + 4, 4) + 8;
    uint64_t position = sizeof (head);
    bool commonSeen = false, soundSeen = false;

    while (position < walkEnd && position < fileSize)
    {
        // Once the format and the sound are whole, a fault only ends the walk.
        auto refuseOrStop = [&] (AiffHeaderFault fault)
        {
            verdict.faultAfterAudio = commonSeen && soundSeen;
            return refuse (fault);
        };

        const auto header = ombrel::chunks::readHeader (file, position, ByteOrder::big);

        if (! header)
            return refuseOrStop (AiffHeaderFault::cutOffChunk);

        const uint64_t body = position + 8;
        const uint64_t chunkSize = header->size;

        // The first "SSND" body may run past the file, since missing sound is allowed. Later
        // "SSND" chunks are stepped over without any check.
        if (header->is ("SSND"))
        {
            if (! soundSeen)
            {
                // The offset to the first sample, then the block size.
                uint8_t opening[8];

                if (! file.get (body, opening, sizeof (opening)))
                    return refuse (AiffHeaderFault::cutOffChunk);

                const auto offset = bigEndian (opening, 4);

                // chunkSize < 8 is tested first so that chunkSize − 8 cannot wrap. With chunkSize
                // 100, an offset of 92 passes with no sound bytes and 93 is refused.
                if (chunkSize < 8 || offset > chunkSize - 8)
                    return refuse (AiffHeaderFault::soundOffset);

                verdict.audioStart = body + 8 + offset;
                verdict.audioSize = chunkSize - 8 - offset;
                soundSeen = true;
            }
        }
        else
        {
            // readHeader succeeded, so body ≤ fileSize and the subtraction cannot wrap.
            if (chunkSize > fileSize - body)
                return refuseOrStop (AiffHeaderFault::cutOffChunk);

            if (header->is ("COMM"))
            {
                // Which of two formats the sound has would be a guess.
                if (commonSeen)
                    return refuse (AiffHeaderFault::secondComm);

                commonSeen = true;

                if (const auto fault = checkCommon (file, body, chunkSize, aifc, verdict); fault != AiffHeaderFault::none)
                    return refuse (fault);
            }
        }

        // "SSND" is named as the one chunk allowed to run past the file when padding is resolved.
        position = ombrel::chunks::nextChunkOffset (file, body, chunkSize, walkEnd, ByteOrder::big, "SSND");
    }

    if (! commonSeen)
        return refuse (AiffHeaderFault::noComm);

    if (! soundSeen)
        return refuse (AiffHeaderFault::noSound);

    // The verdict starts out as noComm, so success has to be set explicitly.
    verdict.fault = AiffHeaderFault::none;
    return verdict;
}

AiffHeaderVerdict checkAiffHeader (const void* bytes, size_t size)
{
    return checkAiffHeader (size, ombrel::chunks::memoryByteReader (bytes, size));
}

AiffHeaderVerdict checkAiffHeader (juce::InputStream& stream)
{
    const auto length = stream.getTotalLength();

    // An unknown length (negative) cannot bound the reads, so the stream counts as not AIFF.
    if (length < 0)
        return { AiffHeaderFault::notAiff };

    return checkAiffHeader ((uint64_t) length, ombrel::chunks::streamByteReader (stream));
}

std::unique_ptr<juce::InputStream> aiffReaderStream (std::unique_ptr<juce::InputStream> file, const AiffHeaderVerdict& verdict)
{
    if (file == nullptr)
        return nullptr;

    // This needs a verdict whose "COMM" fields passed: channels and bits of at least 1 keep
    // bytesPerFrame above zero.
    const int bytesPerSample = verdict.bytesPerSample();
    const auto bytesPerFrame = (uint64_t) (verdict.channels * bytesPerSample);
    // Whole frames are capped by both declarations and by the signed 32-bit limit: with 2 channels
    // of 24 bits (6 bytes per frame), audioSize 600 and "COMM" 120 frames, this gives 100.
    const auto frames = std::min ({ (uint64_t) verdict.frames, verdict.audioSize / bytesPerFrame, (uint64_t) 0x7fffffff });
    const auto soundBytes = frames * bytesPerFrame;
    const auto fileSize = (uint64_t) std::max<juce::int64> (0, file->getTotalLength());
    // These are the sound bytes actually inside the file; it is 0 when the sound starts at or past
    // its end.
    const auto heldSound = verdict.audioStart < fileSize ? std::min (soundBytes, fileSize - verdict.audioStart) : 0;
    const auto soundChunk = std::min<uint64_t> (8 + soundBytes, 0xffffffffu);

    // "COMM" of AIFF-C (22 bytes), then "SSND" with no offset and no block size.
    juce::MemoryOutputStream header;
    header.write ("FORM", 4);
    header.writeIntBigEndian ((int) std::min<uint64_t> (4 + 30 + 8 + soundChunk, 0x7fffffff)); // read as a signed number
    header.write ("AIFC", 4);
    header.write ("COMM", 4);
    header.writeIntBigEndian (22);
    header.writeShortBigEndian ((short) verdict.channels);
    header.writeIntBigEndian ((int) frames);
    // Samples sit left-aligned in whole bytes, so 12-bit samples are declared as 16.
    header.writeShortBigEndian ((short) (bytesPerSample * 8));
    header.write (verdict.rateBytes, sizeof (verdict.rateBytes));
    header.write (verdict.compression, sizeof (verdict.compression));
    header.write ("SSND", 4);
    header.writeIntBigEndian ((int) (uint32_t) soundChunk);
    // A zero offset and block size put the first sample right after this header.
    header.writeIntBigEndian (0);
    header.writeIntBigEndian (0);

    return std::make_unique<SplicedInputStream> (header.getMemoryBlock(), std::move (file), (juce::int64) verdict.audioStart,
                                                 (juce::int64) heldSound);
}
