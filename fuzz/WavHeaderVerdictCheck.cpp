// The WAV header check on its own (checkWavHeader), fast enough for millions of inputs:
// no file, no processor, and the framework's reader only on headers the check passed,
// through the stream the import gives it.

#include "ReaderChecks.h"
#include "WavHeaderModel.h"

#include "wav/WavHeaderCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

namespace vurufuzz
{
namespace
{
    juce::String describe (const WavHeaderVerdict& v)
    {
        return "fault " + juce::String ((int) v.fault) + (v.faultAfterAudio ? " after the audio" : "") + ", tag "
               + juce::String (v.formatTag) + ", " + juce::String (v.channels) + " channels, " + juce::String (v.bitsPerSample)
               + " bits, format at " + juce::String ((juce::int64) v.formatStart) + " ("
               + juce::String ((juce::int64) v.formatSize) + " bytes), audio at " + juce::String ((juce::int64) v.audioStart)
               + " (" + juce::String ((juce::int64) v.audioSize) + " bytes)";
    }

    bool same (const WavHeaderVerdict& a, const WavHeaderVerdict& b)
    {
        return a.fault == b.fault && a.faultAfterAudio == b.faultAfterAudio && a.formatTag == b.formatTag
               && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample && a.formatStart == b.formatStart
               && a.formatSize == b.formatSize && a.audioStart == b.audioStart && a.audioSize == b.audioSize;
    }
} // namespace

juce::String checkWavHeaderVerdict (const uint8_t* data, size_t size)
{
    const auto model = modelWavHeader (data, size);

    // Every byte the check asks for must lie inside the file and outside the audio, at most
    // 36 at a time or a whole XML text chunk. Only where it looks for a chunk after one of
    // odd size may a header's 8 bytes reach into the audio that follows.
    juce::String badRead;
    const auto verdict = checkWavHeader (
        size,
        [&] (uint64_t offset, void* dest, size_t count) -> size_t
        {
            const bool wholeXmlText =
                std::find (model.xmlText.begin(), model.xmlText.end(), std::pair<uint64_t, uint64_t> (offset, offset + count))
                != model.xmlText.end();

            if (offset > size || count > size - offset || (count > 36 && ! wholeXmlText))
            {
                badRead << "asked for " << (int) count << " bytes at " << juce::String ((juce::int64) offset) << " of a "
                        << (int) size << "-byte file; ";
                return 0;
            }

            const bool look =
                count == 8 && std::find (model.lookedAt.begin(), model.lookedAt.end(), offset) != model.lookedAt.end();

            for (const auto& [start, end] : model.audio)
                if (! look && offset < end && offset + count > start)
                    badRead << "read the audio at " << juce::String ((juce::int64) offset) << "; ";

            std::memcpy (dest, data + offset, count);
            return count;
        });

    if (badRead.isNotEmpty())
        return badRead;

    // The same verdict from bytes in memory (out-of-bounds reads there are the sanitizer's)
    // and from a stream.
    if (const auto fromMemory = checkWavHeader (data, size); ! same (fromMemory, verdict))
        return "bytes in memory gave " + describe (fromMemory) + ", the reader function " + describe (verdict);

    juce::MemoryInputStream stream (data, size, false);

    if (const auto fromStream = checkWavHeader (stream); ! same (fromStream, verdict))
        return "a stream gave " + describe (fromStream) + ", the reader function " + describe (verdict);

    if (verdict.readable() != model.readable)
        return juce::String (verdict.readable() ? "passed" : "refused") + " a header the rules "
               + (model.readable ? "pass" : "refuse") + " (" + describe (verdict) + ")";

    if (! verdict.readable())
        return {};

    if (verdict.formatTag != model.formatTag || verdict.channels != model.channels || verdict.bitsPerSample != model.bitsPerSample
        || verdict.formatStart != model.formatStart || verdict.formatSize != model.formatSize
        || verdict.audioStart != model.audioStart || verdict.audioSize != model.audioSize)
        return "passed with " + describe (verdict) + " where the rules find tag " + juce::String (model.formatTag) + ", "
               + juce::String (model.channels) + " channels, " + juce::String (model.bitsPerSample) + " bits, format at "
               + juce::String ((juce::int64) model.formatStart) + ", audio at " + juce::String ((juce::int64) model.audioStart)
               + " (" + juce::String ((juce::int64) model.audioSize) + " bytes)";

    if (verdict.channels < 1 || verdict.channels > 32 || verdict.bitsPerSample % 8 != 0)
        return "passed " + describe (verdict);

    // The framework's reader, given what the import gives it, must read the checked format.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
        wavReaderStream (std::make_unique<juce::MemoryInputStream> (data, size, false), verdict).release(), true));

    if (reader != nullptr
        && (reader->numChannels != (unsigned int) verdict.channels
            || reader->bitsPerSample != (unsigned int) verdict.bitsPerSample))
        return "the framework's reader found " + juce::String (reader->numChannels) + " channels of "
               + juce::String (reader->bitsPerSample) + " bits where the check passed " + describe (verdict);

    return {};
}
} // namespace vurufuzz
