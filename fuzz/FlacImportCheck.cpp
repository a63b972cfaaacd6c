// FLAC import: the import's decode of the input (a stream: no file, no processor)
// against the rules' own reading of the header and the framework's reader on the file
// as they read it; and the header check alone against the same rules.

#include "ImportExpectation.h"
#include "ReaderChecks.h"

#include "wav/FlacHeaderCheck.h"

#include <cstring>

namespace vurufuzz
{
namespace
{
    /** Fewer than for the other formats: each input opens two libFLAC decoders, and the
        frames of an input of a few hundred bytes seldom hold more (a frame of constant
        samples can: such inputs are judged by their headers).
    */
    constexpr juce::int64 maxDecodedFlacFrames = 1 << 13;

    /** What a FLAC file's header must yield: ID3v2 tags skipped, "fLaC", STREAMINFO
        first and alone, every metadata block whole, something after the last one.
    */
    struct FlacModel
    {
        bool readable = false;
        int rate = 0, channels = 0, bits = 0;
        uint64_t total = 0;
        const uint8_t* streamInfo = nullptr;
        uint64_t framesStart = 0;
    };

    FlacModel modelFlac (const uint8_t* data, size_t size)
    {
        FlacModel model;
        uint64_t at = 0;

        while (at + 10 <= size && std::memcmp (data + at, "ID3", 3) == 0)
        {
            const auto* tag = data + at;
            at += 10 + (uint64_t) ((tag[6] & 0x7f) << 21 | (tag[7] & 0x7f) << 14 | (tag[8] & 0x7f) << 7 | (tag[9] & 0x7f));

            if ((tag[5] & 0x10) != 0)
                at += 10;
        }

        if (at + 4 > size || std::memcmp (data + at, "fLaC", 4) != 0)
            return model;

        at += 4;

        for (int block = 0;; ++block)
        {
            if (at + 4 > size)
                return model;

            const auto* header = data + at;
            const int type = header[0] & 0x7f;
            const uint64_t length = (uint64_t) header[1] << 16 | (uint64_t) header[2] << 8 | header[3];

            if ((block == 0) != (type == 0) || type == 127 || (block == 0 && length != 34) || at + 4 + length > size)
                return model;

            if (block == 0)
            {
                const auto* s = header + 4;
                model.streamInfo = s;
                model.rate = s[10] << 12 | s[11] << 4 | s[12] >> 4;
                model.channels = ((s[12] >> 1) & 7) + 1;
                model.bits = ((s[12] & 1) << 4 | s[13] >> 4) + 1;
                model.total = (uint64_t) (s[13] & 15) << 32 | (uint64_t) s[14] << 24 | (uint64_t) s[15] << 16
                              | (uint64_t) s[16] << 8 | s[17];
            }

            at += 4 + length;

            if ((header[0] & 0x80) != 0)
                break;
        }

        model.readable = model.bits >= 4 && model.rate > 0 && model.total > 0 && at < size;
        model.framesStart = at;
        return model;
    }
} // namespace

juce::String checkFlacImport (const uint8_t* data, size_t size)
{
    const auto model = modelFlac (data, size);

    // The header check asks only for bytes inside the file, at most 34 at a time.
    juce::String problems;
    const auto verdict = checkFlacHeader (size, checkedByteReader (data, size, 34, problems));

    if (problems.isNotEmpty())
        return problems;

    if (verdict.readable() != model.readable)
        return juce::String (verdict.readable() ? "passed" : "refused") + " a header the rules "
               + (model.readable ? "pass" : "refuse") + " (fault " + juce::String ((int) verdict.fault) + ")";

    if (model.readable
        && (verdict.sampleRate != model.rate || verdict.channels != model.channels || verdict.bitsPerSample != model.bits
            || verdict.totalSamples != model.total || verdict.framesStart != model.framesStart
            || std::memcmp (verdict.streamInfo, model.streamInfo, 34) != 0))
        return "passed with " + juce::String (verdict.sampleRate) + " Hz, " + juce::String (verdict.channels) + " channels of "
               + juce::String (verdict.bitsPerSample) + " bits, " + juce::String ((juce::int64) verdict.totalSamples)
               + " samples, frames at " + juce::String ((juce::int64) verdict.framesStart) + " where the rules find "
               + juce::String (model.rate) + " Hz, " + juce::String (model.channels) + " channels of " + juce::String (model.bits)
               + " bits, " + juce::String ((juce::int64) model.total) + " samples, frames at "
               + juce::String ((juce::int64) model.framesStart);

#if JUCE_USE_FLAC
    // The rate limit, then the length, both from STREAMINFO: the reader would keep only
    // the low 32 bits of the length.
    ImportExpectation expected{ unreadableMessage };

    if (model.readable && model.rate >= 8000 && model.rate <= 192000)
    {
        if ((double) model.total > 30.0 * model.rate)
            expected = { tooLongMessage };
        else if ((juce::int64) model.total > maxDecodedFlacFrames)
            return {};
        else
        {
            juce::MemoryOutputStream canonical;
            canonical.write ("fLaC", 4);
            canonical.writeByte ((char) 0x80);
            canonical.writeByte (0);
            canonical.writeByte (0);
            canonical.writeByte (34);
            canonical.write (model.streamInfo, 34);
            canonical.write (data + model.framesStart, size - model.framesStart);

            // In the import's block size: after the frames run out early the framework's
            // reader seeks, and where it seeks from depends on the blocks it was asked for.
            expected = expectedImport (std::unique_ptr<juce::AudioFormatReader> (juce::FlacAudioFormat().createReaderFor (
                                           new juce::MemoryInputStream (canonical.getMemoryBlock()), true)),
                                       4096);
        }
    }

    return compareDecode (ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (data, size, false), "input.flac"),
                          expected, "input.flac");
#else
    return {};
#endif
}
} // namespace vurufuzz
