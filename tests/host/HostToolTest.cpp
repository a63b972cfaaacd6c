// The built VST3 bundle, loaded by our command-line host through the VST3
// interface, compared with the same code running in-process.

#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

HostRun runHost (juce::StringArray args)
{
    args.insert (0, VURU_VST3_BUNDLE);
    args.insert (0, VURU_HOST_PROGRAM);

    juce::ChildProcess process;
    HostRun result;

    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

std::map<juce::String, juce::String> infoFields (const juce::String& output)
{
    std::map<juce::String, juce::String> fields;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains (": ") && ! line.startsWith ("param"))
            fields[line.upToFirstOccurrenceOf (": ", false, false)] = line.fromFirstOccurrenceOf (": ", false, false);

    return fields;
}

/** Reads a WAV with the framework's reader: channel 0. */
std::vector<float> readWav (const juce::File& file, double* rate = nullptr)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    if (rate != nullptr)
        *rate = reader->sampleRate;

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

class HostTool : public testing::Test
{
protected:
    juce::TemporaryFile wavFile { ".wav" };

    std::vector<float> render (juce::StringArray extra, double* rate = nullptr)
    {
        extra.addArray ({ "--render", wavFile.getFile().getFullPathName() });
        const auto run = runHost (extra);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        auto samples = readWav (wavFile.getFile(), rate);
        EXPECT_FALSE (samples.empty()) << "no WAV from the host: " << run.output;
        return samples;
    }

    /** Zero-crossing frequency of a signal between two times. */
    static double frequencyBetween (const std::vector<float>& x, double rate, double fromSeconds, double toSeconds)
    {
        const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (size_t i = from; i + 1 < to; ++i)
        {
            if (x[i] <= 0.0f && x[i + 1] > 0.0f)
            {
                const double t = (double) i + x[i] / (x[i] - x[i + 1]);
                if (first < 0.0)
                    first = t;
                else
                    ++crossings;
                last = t;
            }
        }

        return crossings > 0 ? crossings * rate / (last - first) : 0.0;
    }
};
} // namespace

TEST_F (HostTool, SeesTheInstrumentsIdentity)
{
    const auto run = runHost ({ "--info" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    auto info = infoFields (run.output);

    EXPECT_EQ (info["name"], "Ombrel Vuru");
    EXPECT_EQ (info["vendor"], "Ombrel Audio");
    EXPECT_EQ (info["version"], "0.4.16");
    EXPECT_EQ (info["category"], "Instrument|Drum");
    EXPECT_EQ (info["instrument"], "yes");
    EXPECT_EQ (info["midi-in"], "yes");
    EXPECT_EQ (info["input-buses"], "0");
    EXPECT_EQ (info["output-buses"], "1");
    EXPECT_EQ (info["output-channels"], "2");
    EXPECT_EQ (info["mono-supported"], "yes");
}

TEST_F (HostTool, Lists444ParametersInOrderBeforeTheWrappersOwn)
{
    const auto run = runHost ({ "--params" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray rows;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith ("param\t"))
            rows.add (line);

    ASSERT_GT (rows.size(), 444);

    Processor reference;
    const auto& params = reference.getParameters();

    for (int i = 0; i < 444; ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i], "\t", "");
        ASSERT_GE (fields.size(), 7) << rows[i];

        auto* ours = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        // VST3 carries numeric IDs: the hash of our text ID with the top bit cleared.
        const auto expectedId = (juce::uint32) ours->getParameterID().hashCode() & 0x7fffffffu;

        EXPECT_EQ (fields[1].getIntValue(), i);
        EXPECT_EQ ((juce::uint32) fields[2].getLargeIntValue(), expectedId) << ours->getParameterID();
        EXPECT_EQ (fields[3], ours->getName (256)) << i;
        EXPECT_EQ (fields[4], ours->getLabel()) << i;
        EXPECT_EQ (fields[5], ours->getText (ours->getDefaultValue(), 256)) << i;
        EXPECT_EQ (fields[6], "auto") << i;
    }

    EXPECT_TRUE (rows[444].contains ("\tBypass\t")) << rows[444];
}

TEST_F (HostTool, RendersTheSameKickAsTheProcessorInProcess)
{
    const auto hosted = render ({ "--note", "0:36:127", "--note", "30000:41:90", "--seconds", "1" });
    ASSERT_EQ (hosted.size(), 48000u);


    Processor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int start = 0; start < 48000; start += 512)
    {
        const int n = std::min (512, 48000 - start);
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        if (30000 >= start && 30000 < start + n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 90), 30000 - start);

        processor.processBlock (buffer, midi);

        for (int j = 0; j < n; ++j)
        {
            ASSERT_EQ (hosted[(size_t) (start + j)], buffer.getSample (0, j)) << "sample " << start + j;
            peak = std::max (peak, std::abs (buffer.getSample (0, j)));
        }
    }

    EXPECT_GT (peak, 0.1f);
}

TEST_F (HostTool, OutputDoesNotDependOnTheBlockSize)
{
    // Notes are sample-accurate in any block size. Controllers travel through VST3 as
    // parameter changes, which the framework's host sends at the start of a block, so
    // the All Notes Off sits where every block size has a boundary (17 × 512 × 2).
    const juce::StringArray notes { "--note", "0:36:127", "--note", "1000:48:64", "--note", "5003:40:100", "--cc", "17408:123:0",
                                    "--note", "17409:36:127", "--seconds", "0.6" };
    auto withBlock = [&] (int block)
    {
        auto args = notes;
        args.addArray ({ "--block", juce::String (block) });
        return render (args);
    };

    const auto large = withBlock (512);
    ASSERT_EQ (large.size(), 28800u);
    EXPECT_EQ (withBlock (17), large);
    EXPECT_EQ (withBlock (1), large);
}

TEST_F (HostTool, TheBodySettlesOnItsFundamentalAtEveryRate)
{
    // Source A alone with a 1 ms pitch fall and no click or grit: a 51 Hz sine after the attack.
    for (const double requested : { 44100.0, 48000.0, 96000.0 })
    {
        double rate = 0.0;
        const auto out = render ({ "--rate", juce::String (requested), "--note", "0:36:127", "--seconds", "0.5",
                                   "--set", "Four-source morph=0", "--set", "Morph=0", "--set", "A Pitch fall=0",
                                   "--set", "A Mute click=1", "--set", "A Mute grit=1", "--set", "A Drive=0" },
                                 &rate);
        ASSERT_EQ (rate, requested);
        ASSERT_GE (out.size(), (size_t) (0.45 * rate));
        EXPECT_NEAR (frequencyBetween (out, rate, 0.05, 0.40), 51.0, 0.25) << requested;
    }
}

TEST_F (HostTool, StateSavedThroughVst3RestoresTheSameRender)
{
    juce::TemporaryFile state { ".state" };
    const auto edited = render ({ "--set", "A Fundamental=0.8", "--set", "Morph=0", "--note", "0:36:127", "--seconds", "0.3",
                                  "--save-state", state.getFile().getFullPathName() });
    const auto restored = render ({ "--load-state", state.getFile().getFullPathName(), "--note", "0:36:127", "--seconds", "0.3" });
    const auto plain = render ({ "--note", "0:36:127", "--seconds", "0.3" });

    ASSERT_EQ (edited.size(), 14400u);
    EXPECT_EQ (restored, edited);
    EXPECT_NE (plain, edited);
}

TEST_F (HostTool, StressRunStaysInRangeWithoutAllocatingAndRepeatsExactly)
{
    // Random block sizes 1 … 4096, automation every block, all five rates with
    // repeated prepareToPlay, state restores, bursts of 13+ notes and All Notes Off
    // storms; then the same input on a fresh instance must give the same output.
    const auto run = runHost ({ "--stress", "1200", "--seed", "20240611" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto summary = run.output.fromFirstOccurrenceOf ("stress: ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    auto count = [&] (const juce::String& label)
    {
        const auto before = summary.upToFirstOccurrenceOf (" " + label, false, false);
        return before.length() == summary.length() ? -1 : before.fromLastOccurrenceOf (" ", false, false).getIntValue();
    };

    EXPECT_GE (count ("prepares"), 5) << run.output;
    EXPECT_GT (count ("notes"), 1000) << run.output;
    EXPECT_GT (count ("All Notes Off storms"), 10) << run.output;
    EXPECT_GT (count ("state restores"), 10) << run.output;
    EXPECT_TRUE (run.output.contains ("samples outside -1..1 or not finite: 0")) << run.output;
    EXPECT_TRUE (run.output.contains ("allocations in the plug-in on the audio thread: 0\n")) << run.output;
    EXPECT_TRUE (run.output.contains ("second run on a fresh instance identical")) << run.output;
}

TEST_F (HostTool, StressRunsWithOtherSeedsDiffer)
{
    // Guards the comparison above: a different input must change the output.
    auto hashOf = [] (const char* seed)
    {
        const auto run = runHost ({ "--stress", "60", "--seed", seed });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return run.output.fromFirstOccurrenceOf ("(hash ", false, false).upToFirstOccurrenceOf (")", false, false);
    };

    const auto a = hashOf ("1"), b = hashOf ("2");
    EXPECT_TRUE (a.isNotEmpty());
    EXPECT_NE (a, b);
    EXPECT_EQ (a, hashOf ("1"));
}
