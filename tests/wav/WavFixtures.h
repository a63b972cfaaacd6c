#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace vurutest
{
/** Writes a WAV file byte by byte, independently of the framework's writer, so tests
    can make any rate, channel count or broken header they need.
    Samples are interleaved; 16-bit PCM or 32-bit float.
*/
struct WavBytes
{
    int channels = 1;
    int sampleRate = 48000;
    bool floatingPoint = false;
    std::vector<float> interleaved;
    int64_t declaredDataBytes = -1; // −1: the real size

    juce::MemoryBlock build() const
    {
        const int bytesPerSample = floatingPoint ? 4 : 2;
        const auto dataBytes = (uint32_t) (interleaved.size() * (size_t) bytesPerSample);
        juce::MemoryOutputStream out;

        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort ((short) (floatingPoint ? 3 : 1));
        out.writeShort ((short) channels);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * channels * bytesPerSample);
        out.writeShort ((short) (channels * bytesPerSample));
        out.writeShort ((short) (bytesPerSample * 8));
        out.write ("data", 4);
        out.writeInt ((int) (declaredDataBytes >= 0 ? (uint32_t) declaredDataBytes : dataBytes));

        for (const float v : interleaved)
        {
            if (floatingPoint)
                out.writeFloat (v);
            else
                out.writeShort ((short) juce::jlimit (-32768, 32767, juce::roundToInt (v * 32767.0f)));
        }

        return out.getMemoryBlock();
    }

    void writeTo (const juce::File& file) const
    {
        const auto bytes = build();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }
};

/** Runs a command and returns its output (empty when it could not start). */
inline juce::String runCommand (const juce::StringArray& args, int* exitCode = nullptr)
{
    juce::ChildProcess process;

    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);

    if (exitCode != nullptr)
        *exitCode = (int) process.getExitCode();

    return output;
}
} // namespace vurutest
