// WAV import: loadWavIntoSource on a file holding the input.

#include "ProcessorProbe.h"
#include "ReaderChecks.h"

#include "plugin/StateCodec.h"
#include "plugin/WavLoading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace vurufuzz
{
namespace
{
    using namespace ombrel;

    constexpr int targetSource = 1;

    struct Expectation
    {
        juce::String message; ///< empty: the import must succeed
        float sampleRate = 0.0f;
        std::vector<float> samples;
    };

    /** The "fmt " chunk's channel count and bits per sample, or -1: the first "fmt "
        met walking the chunks from offset 12, each padded to an even size.
    */
    std::pair<int, int> formatInHeader (const juce::MemoryBlock& bytes)
    {
        const auto* b = static_cast<const uint8_t*> (bytes.getData());
        const auto size = (juce::int64) bytes.getSize();
        auto le32 = [&] (juce::int64 at) { return (juce::int64) b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((juce::int64) b[at + 3] << 24); };

        if (size < 12 || ! (std::memcmp (b, "RIFF", 4) == 0 || std::memcmp (b, "RF64", 4) == 0) || std::memcmp (b + 8, "WAVE", 4) != 0)
            return { -1, -1 };

        for (juce::int64 at = 12; at + 8 <= size; at += 8 + le32 (at + 4) + (le32 (at + 4) & 1))
            if (std::memcmp (b + at, "fmt ", 4) == 0)
                return at + 24 <= size ? std::pair ((int) (b[at + 10] | (b[at + 11] << 8)), (int) (b[at + 22] | (b[at + 23] << 8)))
                                       : std::pair (-1, -1);

        return { -1, -1 };
    }

    /** What the import must do, worked out with a reader of our own that reads
        in blocks of another size than the import does.
    */
    Expectation expectedImport (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);

        // More than 32 channels (or none), or samples that are not whole bytes, are
        // refused before any reader sees the file.
        if (const auto [channels, bits] = formatInHeader (bytes); channels == 0 || channels > 32 || (bits >= 0 && bits % 8 != 0))
            return { "This WAV format could not be read." };

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr || ! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 192000.0) || reader->numChannels < 1
            || reader->numChannels > 32 || reader->lengthInSamples < 1)
            return { "This WAV format could not be read." };

        if ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate > 30000.0)
            return { "Choose a WAV of 30 seconds or less." };

        Expectation e;
        e.sampleRate = (float) reader->sampleRate;
        e.samples.reserve ((size_t) reader->lengthInSamples);

        constexpr int blockFrames = 1000;
        const int channels = (int) reader->numChannels;
        juce::AudioBuffer<float> block (channels, blockFrames);

        for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockFrames)
        {
            const int n = (int) std::min ((juce::int64) blockFrames, reader->lengthInSamples - start);

            if (! reader->read (block.getArrayOfWritePointers(), channels, start, n))
                return { "The WAV data could not be decoded." };

            for (int i = 0; i < n; ++i)
            {
                float sum = 0.0f;

                for (int ch = 0; ch < channels; ++ch)
                {
                    const float v = block.getSample (ch, i);
                    sum += std::isfinite (v) ? std::clamp (v, -1.0f, 1.0f) : 0.0f;
                }

                e.samples.push_back (sum / (float) channels);
            }
        }

        return e;
    }

    struct Harness
    {
        Harness()
        {
            processor.prepareToPlay (44100.0, 256);
            auto wave = std::make_shared<WaveSample>();
            wave->name = "baseline-b.wav";
            wave->sampleRate = 22050.0f;
            wave->samples.assign (500, -0.25f);
            processor.installSourceSample (targetSource, wave);
            processor.model.setParameterValue (ParameterIds::source (targetSource, sp::clickLevel), 0.7f);
            processor.model.flushParameters();
            processor.undoManager.clearUndoHistory();
            snapshot = takeSnapshot (processor);
        }

        Processor processor;
        ProcessorSnapshot snapshot;
    };
} // namespace

juce::String checkWavImport (const uint8_t* data, size_t size)
{
    auto& harness = keptBetweenInputs<Harness>();
    static const auto file = scratchFolder().getChildFile ("input.wav");
    auto& processor = harness.processor;

    if (! writeInput (file, data, size))
        return {};

    const auto expected = expectedImport (file);
    const auto message = loadWavIntoSource (processor, targetSource, file);

    if (message != expected.message)
        return "the import answered \"" + message + "\" where \"" + expected.message + "\" was due";

    const auto before = harness.snapshot;

    if (message.isNotEmpty())
    {
        if (auto problem = describeDifference (processor, before, takeSnapshot (processor)); problem.isNotEmpty())
            return "a refused WAV changed the state: " + problem;

        return {};
    }

    juce::String problem = checkInvariants (processor);
    const auto sample = processor.loadSourceSample (targetSource);

    if (problem.isEmpty())
    {
        if (sample == nullptr || sample == before.samples[targetSource])
            problem = "the import installed no new sample";
        else if (sample->name != "input.wav" || sample->sampleRate != expected.sampleRate)
            problem = "the sample has the name " + juce::String (sample->name) + " and the rate " + juce::String (sample->sampleRate);
        else if (sample->samples != expected.samples)
            problem = "the folded frames differ from a second reading of the file";
    }

    if (problem.isEmpty())
    {
        const auto id = ParameterIds::source (targetSource, sp::wavDuration);
        auto* duration = processor.parameters.getParameter (id);
        const float wanted =
            valueAfterSetting (*duration, std::max (0.02f, (float) sample->samples.size() * 1000.0f / sample->sampleRate));

        if (processor.model.getParameterValue (id) != wanted)
            problem = "WAV duration is " + juce::String (processor.model.getParameterValue (id)) + " instead of " + juce::String (wanted);
    }

    if (problem.isEmpty())
        problem = checkRender (processor);

    if (problem.isEmpty())
    {
        // One "Load WAV" step; undoing it brings back the old sample and values.
        const auto after = takeSnapshot (processor);

        if (after.undoNames != juce::StringArray ("Load WAV"))
            problem = "the import left the undo history as [" + after.undoNames.joinIntoString (", ") + "]";
        else
        {
            processor.undoManager.undo();
            auto undone = takeSnapshot (processor);
            undone.undoNames = before.undoNames;
            undone.redoNames = before.redoNames;

            if (auto difference = describeDifference (processor, before, undone, 1.0e-6f); difference.isNotEmpty())
                problem = "undoing the import did not restore the state: " + difference;
        }
    }

    processor.undoManager.clearUndoHistory();
    harness.snapshot = takeSnapshot (processor);
    return problem;
}
} // namespace vurufuzz
