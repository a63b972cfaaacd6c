// The WAV header check on its own (checkWavHeader), fast enough for millions of inputs:
// no file, no processor, and the framework's reader only on headers the check passed.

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
        return "fault " + juce::String ((int) v.fault) + ", tag " + juce::String (v.formatTag) + ", " + juce::String (v.channels)
               + " channels, " + juce::String (v.bitsPerSample) + " bits";
    }

    bool same (const WavHeaderVerdict& a, const WavHeaderVerdict& b)
    {
        return a.fault == b.fault && a.formatTag == b.formatTag && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample;
    }
} // namespace

juce::String checkWavHeaderVerdict (const uint8_t* data, size_t size)
{
    const auto model = modelWavHeader (data, size);

    // Every byte the check asks for must lie inside the file and outside the audio, at most
    // 36 at a time or a whole XML text chunk.
    juce::String badRead;
    const auto verdict =
        checkWavHeader (size,
                        [&] (uint64_t offset, void* dest, size_t count) -> size_t
                        {
                            const bool wholeXmlText = std::find (model.xmlText.begin(), model.xmlText.end(),
                                                                 std::pair<uint64_t, uint64_t> (offset, offset + count))
                                                      != model.xmlText.end();

                            if (offset > size || count > size - offset || (count > 36 && ! wholeXmlText))
                            {
                                badRead << "asked for " << (int) count << " bytes at " << juce::String ((juce::int64) offset)
                                        << " of a " << (int) size << "-byte file; ";
                                return 0;
                            }

                            for (const auto& [start, end] : model.audio)
                                if (offset < end && offset + count > start)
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

    if (verdict.formatTag != model.formatTag || verdict.channels != model.channels
        || verdict.bitsPerSample != model.bitsPerSample)
        return "passed with " + describe (verdict) + " where the \"fmt \" chunk says tag " + juce::String (model.formatTag) + ", "
               + juce::String (model.channels) + " channels, " + juce::String (model.bitsPerSample) + " bits";

    if (verdict.channels < 1 || verdict.channels > 32 || verdict.bitsPerSample % 8 != 0)
        return "passed " + describe (verdict);

    // The framework's reader must read the same "fmt " chunk, or none.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    if (reader != nullptr
        && (reader->numChannels != (unsigned int) verdict.channels
            || reader->bitsPerSample != (unsigned int) verdict.bitsPerSample))
        return "the framework's reader found " + juce::String (reader->numChannels) + " channels of "
               + juce::String (reader->bitsPerSample) + " bits where the check passed " + describe (verdict);

    return {};
}
} // namespace vurufuzz
