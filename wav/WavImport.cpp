#include "WavImport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace ombrel
{

namespace
{
WavDecodeResult fail (const char* message)
{
    return { nullptr, message };
}

constexpr int blockFrames = 4096;
constexpr int maxChannels = 32;

/** One frame of every channel folded to a single value within −1 … 1. */
float foldFrame (const juce::AudioBuffer<float>& block, int frame)
{
    const int channels = block.getNumChannels();
    float sum = 0.0f;

    for (int ch = 0; ch < channels; ++ch)
    {
        const float v = block.getSample (ch, frame);
        sum += std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
    }

    return sum / (float) channels;
}

struct DeclaredFormat
{
    int channels = -1, bitsPerSample = -1; ///< -1 when the walk finds no "fmt " chunk
};

/** The channel count and sample size of the file's "fmt " chunk, found by walking
    its RIFF chunks. Read before the framework's reader sees the file: that reader
    builds a channel layout from the header first, and a count in the hundreds takes
    it outside the range of its channel types (undefined behaviour); and it decodes a
    sample size that is not whole bytes differently depending on how the file is read.
*/
DeclaredFormat declaredFormat (juce::InputStream& in)
{
    char id[4];

    if (in.read (id, 4) != 4 || (std::memcmp (id, "RIFF", 4) != 0 && std::memcmp (id, "RF64", 4) != 0))
        return {};

    in.readInt();

    if (in.read (id, 4) != 4 || std::memcmp (id, "WAVE", 4) != 0)
        return {};

    while (in.read (id, 4) == 4)
    {
        const auto size = (juce::int64) (juce::uint32) in.readInt();

        if (std::memcmp (id, "fmt ", 4) == 0)
        {
            char fmt[16];

            if (in.read (fmt, 16) != 16)
                return {};

            return { (int) juce::ByteOrder::littleEndianShort (fmt + 2), (int) juce::ByteOrder::littleEndianShort (fmt + 14) };
        }

        if (! in.setPosition (in.getPosition() + size + (size & 1)))
            return {};
    }

    return {};
}
} // namespace

WavDecodeResult decodeWavFile (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return fail ("The WAV file could not be opened.");

    if (const auto format = declaredFormat (*stream);
        format.channels == 0 || format.channels > maxChannels || (format.bitsPerSample >= 0 && format.bitsPerSample % 8 != 0))
        return fail ("This WAV format could not be read.");

    stream->setPosition (0);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->sampleRate < 8000.0 || reader->sampleRate > 192000.0 || reader->numChannels == 0
        || reader->numChannels > (unsigned int) maxChannels || reader->lengthInSamples < 1)
        return fail ("This WAV format could not be read.");

    if ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate > maxWaveSeconds * 1000.0)
        return fail ("Choose a WAV of 30 seconds or less.");

    auto sample = std::make_shared<WaveSample>();
    sample->name = file.getFileName().toStdString();
    sample->sampleRate = (float) reader->sampleRate;
    sample->samples.resize ((size_t) reader->lengthInSamples);

    // One scratch block for the whole file: memory stays at the result plus 4096 frames per channel.
    const int channels = (int) reader->numChannels;
    juce::AudioBuffer<float> block (channels, blockFrames);
    const auto total = (int64_t) reader->lengthInSamples;

    for (int64_t position = 0; position < total; position += blockFrames)
    {
        const int frames = (int) std::min ((int64_t) blockFrames, total - position);

        if (! reader->read (block.getArrayOfWritePointers(), channels, position, frames))
            return fail ("The WAV data could not be decoded.");

        for (int i = 0; i < frames; ++i)
            sample->samples[(size_t) (position + i)] = foldFrame (block, i);
    }

    return { std::move (sample), {} };
}

} // namespace ombrel
