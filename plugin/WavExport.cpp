#include "WavExport.h"

#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool exportVuruWav (Processor& processor, const juce::File& target, int selection)
{
    juce::TemporaryFile temporary (target);
    std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream (32768));

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    const auto kick = processor.renderVuru (selection, -1, 0, Processor::defaultNote);
    const bool written = writer->writeFromAudioSampleBuffer (kick, 0, kick.getNumSamples());
    writer.reset(); // finishes the file

    return written && temporary.overwriteTargetFileWithTemporary();
}
