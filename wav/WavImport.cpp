#include "WavImport.h"

#include "AiffHeaderCheck.h"
#include "FlacHeaderCheck.h"
#include "WavHeaderCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace ombrel
{

namespace
{
    constexpr const char* unreadable = "This WAV format could not be read.";
    constexpr const char* tooLong = "Choose a WAV of 30 seconds or less.";

    WavDecodeResult fail (const char* message)
    {
        return { nullptr, message };
    }

    constexpr int blockFrames = 4096;
    constexpr int maxChannels = 32;
    constexpr double minSampleRate = 8000.0, maxSampleRate = 192000.0;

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

    bool startsWith (const uint8_t* head, const char* text, int offset = 0)
    {
        return std::memcmp (head + offset, text, std::strlen (text)) == 0;
    }

    /** The framework's reader for a file, given only what its header check verified:
        nullptr for a file no check passes. `error` is left empty unless the file needs
        a message of its own.
    */
    std::unique_ptr<juce::AudioFormatReader> readerFor (std::unique_ptr<juce::InputStream> stream, juce::String& error)
    {
        uint8_t head[12] = {};

        if (stream->read (head, sizeof (head)) != (int) sizeof (head))
            return nullptr;

        // The framework's readers trust their headers: a header one would misread never reaches it.
        if ((startsWith (head, "RIFF") || startsWith (head, "RF64")) && startsWith (head, "WAVE", 8))
        {
            const auto verdict = checkWavHeader (*stream);

            if (! verdict.readable())
                return nullptr;

            return std::unique_ptr<juce::AudioFormatReader> (
                juce::WavAudioFormat().createReaderFor (wavReaderStream (std::move (stream), verdict).release(), true));
        }

        if (startsWith (head, "FORM") && (startsWith (head, "AIFF", 8) || startsWith (head, "AIFC", 8)))
        {
            const auto verdict = checkAiffHeader (*stream);

            if (! verdict.readable())
                return nullptr;

            return std::unique_ptr<juce::AudioFormatReader> (
                juce::AiffAudioFormat().createReaderFor (aiffReaderStream (std::move (stream), verdict).release(), true));
        }

        const auto flac = checkFlacHeader (*stream);

        if (flac.fault == FlacHeaderFault::notFlac)
            return nullptr;

#if JUCE_USE_FLAC
        if (! flac.readable())
            return nullptr;

        // The limits, in the order every format meets them, from STREAMINFO: the reader
        // keeps only the low 32 bits of a length, and so would take a longer file for a
        // short one.
        if (flac.sampleRate < minSampleRate || flac.sampleRate > maxSampleRate)
            return nullptr;

        if ((double) flac.totalSamples > maxWaveSeconds * (double) flac.sampleRate)
        {
            error = tooLong;
            return nullptr;
        }

        return std::unique_ptr<juce::AudioFormatReader> (
            juce::FlacAudioFormat().createReaderFor (flacReaderStream (std::move (stream), flac).release(), true));
#else
        error = "FLAC files cannot be read in this version; use WAV or AIFF.";
        return nullptr;
#endif
    }
} // namespace

bool hasSampleFileName (const juce::String& fileName)
{
    for (const auto& pattern : juce::StringArray::fromTokens (sampleFilePatterns, ";", {}))
        if (fileName.matchesWildcard (pattern, true))
            return true;

    return false;
}

WavDecodeResult decodeWavFile (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return fail ("The WAV file could not be opened.");

    return decodeWavStream (std::move (stream), file.getFileName());
}

WavDecodeResult decodeWavStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name)
{
    if (stream == nullptr || stream->getTotalLength() < 0)
        return fail (unreadable);

    juce::String error;
    const auto reader = readerFor (std::move (stream), error);

    if (error.isNotEmpty())
        return { nullptr, error };

    if (reader == nullptr || ! (reader->sampleRate >= minSampleRate && reader->sampleRate <= maxSampleRate)
        || reader->numChannels == 0 || reader->numChannels > (unsigned int) maxChannels || reader->lengthInSamples < 1)
        return fail (unreadable);

    if ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate > maxWaveSeconds * 1000.0)
        return fail (tooLong);

    auto sample = std::make_shared<WaveSample>();
    sample->name = name.toStdString();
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
