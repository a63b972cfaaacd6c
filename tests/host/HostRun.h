#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

/** Running vuru-host on the built bundle, and reading what it wrote. */
namespace vurutest
{
/** How the host ended. A host killed by a signal reads as exit code 0 through the
    framework's ChildProcess: check what it was to write as well.
*/
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

constexpr int bothStreams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr;

/** Runs the host with these arguments as they stand: the bundle is not added. */
inline HostRun runHostWithoutBundle (juce::StringArray args, int streams = bothStreams)
{
    args.insert (0, VURU_HOST_PROGRAM);

    juce::ChildProcess process;
    HostRun result;

    if (! process.start (args, streams))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

inline HostRun runHost (juce::StringArray args, int streams = bothStreams)
{
    args.insert (0, VURU_VST3_BUNDLE);
    return runHostWithoutBundle (args, streams);
}

/** Reads a WAV with the framework's reader: channel 0; empty when there is none. */
inline std::vector<float> readWav (const juce::File& file, double* rate = nullptr)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return {};

    if (rate != nullptr)
        *rate = reader->sampleRate;

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace vurutest
