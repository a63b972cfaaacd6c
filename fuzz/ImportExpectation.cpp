/*
 * Works out what the WAV import must produce by having the framework's reader decode the same
 * bytes a second time, and compares the import's result with that. expectedImport applies the
 * rate, channel, length and duration limits, then folds each frame to the mean of its clamped
 * channels. compareDecode checks the error message first, then the sample's name, rate and frames.
 * checkedByteReader serves bytes from memory and writes every out-of-range request into the
 * caller's string, so that string must outlive the returned reader.
 */
#include "ImportExpectation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vurufuzz
{
ImportExpectation expectedImport (std::unique_ptr<juce::AudioFormatReader> reader, int blockFrames, juce::int64 maxFrames)
{
    // The rate test is written as a negated range so that a NaN rate fails it as well.
    if (reader == nullptr || ! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 192000.0) || reader->numChannels < 1
        || reader->numChannels > 32 || reader->lengthInSamples < 1)
        return { unreadableMessage };

    // This is the duration in milliseconds: 1,323,000 frames at 44100 Hz is exactly 30000 ms and
    // passes, while one more frame goes over and is refused.
    if ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate > 30000.0)
        return { tooLongMessage };

    ImportExpectation e;

    // A costly file keeps an empty message, so the import must still accept it, but no frames are
    // read and there are none to compare.
    if (reader->lengthInSamples > maxFrames)
    {
        e.tooCostly = true;
        return e;
    }

    e.sampleRate = (float) reader->sampleRate;
    e.samples.reserve ((size_t) reader->lengthInSamples);

    const int channels = (int) reader->numChannels;
    juce::AudioBuffer<float> block (channels, blockFrames);

    for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockFrames)
    {
        // The last block may be short: 1000 frames in blocks of 256 start at 0, 256, 512 and 768,
        // and the last block reads 232 frames.
        const int n = (int) std::min ((juce::int64) blockFrames, reader->lengthInSamples - start);

        if (! reader->read (block.getArrayOfWritePointers(), channels, start, n))
            return { "The WAV data could not be decoded." };

        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;

            for (int ch = 0; ch < channels; ++ch)
            {
                const float v = block.getSample (ch, i);
                // A non-finite value counts as 0 but still takes part in the division by all
                // channels, so one NaN channel of two halves the other.
                sum += std::isfinite (v) ? std::clamp (v, -1.0f, 1.0f) : 0.0f;
            }

            e.samples.push_back (sum / (float) channels);
        }
    }

    return e;
}

juce::String compareDecode (const ombrel::WavDecodeResult& result, const ImportExpectation& expected, const juce::String& name)
{
    // The messages must match exactly, including an empty one against an empty one, before
    // anything else is compared.
    if (result.error != expected.message)
        return "the import answered \"" + result.error + "\" where \"" + expected.message + "\" was due";

    if (expected.message.isNotEmpty())
        return result.sample == nullptr ? juce::String() : "a refused file gave a sample";

    if (result.sample == nullptr)
        return "the import gave no sample";

    const auto& s = *result.sample;

    // The rate is compared exactly against the reader's rate cast to float.
    if (s.name != name.toStdString() || s.sampleRate != expected.sampleRate)
        return "the sample has the name " + juce::String (s.name) + " and the rate " + juce::String (s.sampleRate);

    // Vector equality is exact and covers count, order and every value.
    if (s.samples != expected.samples)
        return "the folded frames (" + juce::String ((int) s.samples.size()) + ") differ from a second reading of the file ("
               + juce::String ((int) expected.samples.size()) + ")";

    for (const float v : s.samples)
        if (! (std::isfinite (v) && std::abs (v) <= 1.0f))
            return "a sample of " + juce::String (v);

    return {};
}

OutsideByteReader checkedByteReader (const uint8_t* data, size_t size, size_t maxCount, juce::String& problems)
{
    return [data, size, maxCount, &problems] (uint64_t offset, void* dest, size_t count) -> size_t
    {
        // Testing count against size - offset only after offset <= size holds avoids the overflow
        // that offset + count could cause.
        if (offset > size || count > size - offset || count > maxCount)
        {
            problems << "asked for " << (int) count << " bytes at " << juce::String ((juce::int64) offset) << " of a "
                     << (int) size << "-byte file; ";
            return 0;
        }

        std::memcpy (dest, data + offset, count);
        return count;
    };
}
} // namespace vurufuzz
