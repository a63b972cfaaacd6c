// WAV import: loadWavIntoSource on a file holding the input, against the rules' own
// reading of its header and the framework's reader on the file as they read it.

#include "ImportExpectation.h"
#include "ProcessorProbe.h"
#include "ReaderChecks.h"
#include "WavHeaderModel.h"

#include "plugin/StateCodec.h"
#include "plugin/WavLoading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace vurufuzz
{
namespace
{
    using namespace ombrel;

    constexpr int targetSource = 1;

    /** The file as the rules read it, written independently of the import: a RIFF
        header of the "fmt " chunk's first 40 bytes at most and the first "data"
        chunk's declared size (at most 4 GiB − 1), then the audio bytes the file holds.
    */
    juce::MemoryBlock canonicalWav (const uint8_t* data, size_t size, const WavHeaderModel& model)
    {
        const auto formatBytes = (size_t) std::min<uint64_t> (model.formatSize, 40);
        const auto declared = (uint32_t) std::min<uint64_t> (model.audioSize, 0xffffffffu);
        const auto held = model.audioStart >= size ? 0 : (size_t) std::min<uint64_t> (model.audioSize, size - model.audioStart);

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (
            (int) (uint32_t) std::min<uint64_t> (20 + formatBytes + formatBytes % 2 + (uint64_t) declared, 0xffffffffu));
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt ((int) formatBytes);
        out.write (data + model.formatStart, formatBytes);

        if (formatBytes % 2 != 0)
            out.writeByte (0);

        out.write ("data", 4);
        out.writeInt ((int) declared);
        out.write (data + model.audioStart, held);
        return out.getMemoryBlock();
    }

    /** What the import must do, worked out from the rules' own reading of the header and
        a reader of our own that reads in blocks of another size than the import does.
    */
    ImportExpectation expectedImport (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto* data = static_cast<const uint8_t*> (bytes.getData());

        // A header the framework's reader would misread (a "fmt " chunk missing, cut
        // short or repeated, more than 32 channels or none, samples that are not whole
        // bytes, a chunk before the audio that the file cuts off) is refused before any
        // reader sees the file.
        const auto model = modelWavHeader (data, bytes.getSize());

        if (! model.readable)
            return { unreadableMessage };

        auto canonical = canonicalWav (data, bytes.getSize(), model);
        return vurufuzz::expectedImport (std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (
                                             new juce::MemoryInputStream (std::move (canonical)), true)),
                                         1000);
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
            problem =
                "the sample has the name " + juce::String (sample->name) + " and the rate " + juce::String (sample->sampleRate);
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
            problem = "WAV duration is " + juce::String (processor.model.getParameterValue (id)) + " instead of "
                      + juce::String (wanted);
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
