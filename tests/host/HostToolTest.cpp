// The built VST3 bundle, loaded by our command-line host through the VST3
// interface, compared with the same code running in-process.

#include "HostRun.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>

namespace
{
using vurutest::bothStreams;
using vurutest::HostRun;
using vurutest::readWav;
using vurutest::runHost;
using vurutest::runHostWithoutBundle;

std::map<juce::String, juce::String> infoFields (const juce::String& output)
{
    // Splits each line at its first ": ", skipping parameter rows; a key that appears again
    // overwrites the earlier value.
    std::map<juce::String, juce::String> fields;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains (": ") && ! line.startsWith ("param"))
            fields[line.upToFirstOccurrenceOf (": ", false, false)] = line.fromFirstOccurrenceOf (": ", false, false);

    return fields;
}

class HostTool : public testing::Test
{
protected:
    juce::TemporaryFile wavFile{ ".wav" };

    // Appends --render with the temporary WAV path and returns channel 0 of what the host wrote.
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
        // from and to are sample indices; the scan reads up to to − 1, so to must not exceed
        // x.size().
        const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (size_t i = from; i + 1 < to; ++i)
        {
            if (x[i] <= 0.0f && x[i + 1] > 0.0f)
            {
                // Interpolates where the signal crosses zero between i and i+1. The rising
                // crossing makes x[i] − x[i+1] negative, so the fraction lies in [0, 1).
                const double t = (double) i + x[i] / (x[i] - x[i + 1]);
                if (first < 0.0)
                    first = t;
                else
                    ++crossings;
                last = t;
            }
        }

        // crossings counts the whole periods after the first crossing. For example, 10 periods
        // between t = 100 and t = 1060 at 48 kHz give 10·48000/960 = 500 Hz; with fewer than two
        // crossings the result is 0.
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

    // More than 444 rows are needed, because the wrapper's own parameters, such as Bypass, follow
    // the plug-in's.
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
        // The host must display each default value the same way the in-process parameter formats
        // it.
        EXPECT_EQ (fields[5], ours->getText (ours->getDefaultValue(), 256)) << i;
        EXPECT_EQ (fields[6], "auto") << i;
    }

    EXPECT_TRUE (rows[444].contains ("\tBypass\t")) << rows[444];
}

TEST_F (HostTool, RendersTheSameKickAsTheProcessorInProcess)
{
    // Each note is position:note:velocity in samples; one second at the default 48 kHz gives 48000
    // frames.
    const auto hosted = render ({ "--note", "0:36:127", "--note", "30000:41:90", "--seconds", "1" });
    ASSERT_EQ (hosted.size(), 48000u);

    Processor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    // The in-process reference renders in 512-sample blocks. The note at 30000 lands in the block
    // starting at 29696, at offset 304.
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
            // Exact float equality on channel 0 between the host's WAV and the in-process buffer.
            ASSERT_EQ (hosted[(size_t) (start + j)], buffer.getSample (0, j)) << "sample " << start + j;
            peak = std::max (peak, std::abs (buffer.getSample (0, j)));
        }
    }

    // The peak check keeps two silent renders from passing as equal.
    EXPECT_GT (peak, 0.1f);
}

TEST_F (HostTool, OutputDoesNotDependOnTheBlockSize)
{
    // Notes are sample-accurate in any block size. Controllers travel through VST3 as
    // parameter changes, which the framework's host sends at the start of a block, so
    // the All Notes Off sits where every block size has a boundary (17 × 512 × 2).
    const juce::StringArray notes{ "--note", "0:36:127",    "--note", "1000:48:64",   "--note",    "5003:40:100",
                                   "--cc",   "17408:123:0", "--note", "17409:36:127", "--seconds", "0.6" };
    auto withBlock = [&] (int block)
    {
        auto args = notes;
        args.addArray ({ "--block", juce::String (block) });
        return render (args);
    };

    const auto large = withBlock (512);
    // 0.6 s at 48 kHz is 28800 frames. 17408 = 17 × 512 × 2 is a block boundary for 512, 17 and 1.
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
        const auto out = render ({ "--rate", juce::String (requested), "--note", "0:36:127", "--seconds", "0.5", "--set",
                                   "Four-source morph=0", "--set", "Morph=0", "--set", "A Pitch fall=0", "--set",
                                   "A Mute click=1", "--set", "A Mute grit=1", "--set", "A Drive=0" },
                                 &rate);
        // The rate is read back from the written WAV header.
        ASSERT_EQ (rate, requested);
        ASSERT_GE (out.size(), (size_t) (0.45 * rate));
        // The window from 50 ms to 400 ms leaves out the attack and the pitch fall.
        EXPECT_NEAR (frequencyBetween (out, rate, 0.05, 0.40), 51.0, 0.25) << requested;
    }
}

TEST_F (HostTool, StateSavedThroughVst3RestoresTheSameRender)
{
    juce::TemporaryFile state{ ".state" };
    const auto edited = render ({ "--set", "A Fundamental=0.8", "--set", "Morph=0", "--note", "0:36:127", "--seconds", "0.3",
                                  "--save-state", state.getFile().getFullPathName() });
    const auto restored =
        render ({ "--load-state", state.getFile().getFullPathName(), "--note", "0:36:127", "--seconds", "0.3" });
    const auto plain = render ({ "--note", "0:36:127", "--seconds", "0.3" });

    // 0.3 s at 48 kHz is 14400 frames.
    ASSERT_EQ (edited.size(), 14400u);
    EXPECT_EQ (restored, edited);
    // The plain render must differ; otherwise equal edited and restored renders would not show
    // that the state carried anything.
    EXPECT_NE (plain, edited);
}

TEST_F (HostTool, StressRunStaysInRangeWithoutAllocatingAndRepeatsExactly)
{
    // Random block sizes 1 … 4096, automation every block, all five rates with
    // repeated prepareToPlay, state restores, bursts of 13+ notes and All Notes Off
    // storms; then the same input on a fresh instance must give the same output.
    const auto run = runHost ({ "--stress", "1200", "--seed", "20240611" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Only the first line after "stress: " is searched for the counts.
    const auto summary = run.output.fromFirstOccurrenceOf ("stress: ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    auto count = [&] (const juce::String& label)
    {
        const auto before = summary.upToFirstOccurrenceOf (" " + label, false, false);
        // Returns the number just before " label", or −1 when the label does not occur, which
        // leaves the prefix as long as the whole summary.
        return before.length() == summary.length() ? -1 : before.fromLastOccurrenceOf (" ", false, false).getIntValue();
    };

    EXPECT_GE (count ("prepares"), 5) << run.output;
    EXPECT_GT (count ("notes"), 1000) << run.output;
    EXPECT_GT (count ("All Notes Off storms"), 10) << run.output;
    EXPECT_GT (count ("state restores"), 10) << run.output;
    EXPECT_TRUE (run.output.contains ("samples outside -1..1 or not finite: 0")) << run.output;
    EXPECT_TRUE (run.output.contains ("allocations in the plug-in on the audio thread: 0\n")) << run.output;
    EXPECT_TRUE (run.output.contains ("frees in the plug-in on the audio thread: 0\n")) << run.output;
    EXPECT_TRUE (run.output.contains ("second run on a fresh instance identical")) << run.output;
}

TEST_F (HostTool, StressRunsWithOtherSeedsDiffer)
{
    // Guards the comparison above: a different input must change the output.
    auto hashOf = [] (const char* seed)
    {
        const auto run = runHost ({ "--stress", "60", "--seed", seed });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        // The run's output hash is the text between "(hash " and ")".
        return run.output.fromFirstOccurrenceOf ("(hash ", false, false).upToFirstOccurrenceOf (")", false, false);
    };

    const auto a = hashOf ("1"), b = hashOf ("2");
    EXPECT_TRUE (a.isNotEmpty());
    EXPECT_NE (a, b);
    // The same seed must give the same hash again, so the difference between a and b comes from
    // the seed.
    EXPECT_EQ (a, hashOf ("1"));
}

//==============================================================================
namespace
{
/** The in-process parameter with this name, for the values the hosted one must match. */
juce::RangedAudioParameter& referenceParameter (Processor& processor, const juce::String& name)
{
    // Returns the first parameter whose name matches. On a miss it records a failure and returns
    // parameter 0, so the test can go on.
    for (auto* param : processor.getParameters())
        if (param->getName (256) == name)
            return *dynamic_cast<juce::RangedAudioParameter*> (param);

    ADD_FAILURE() << "no parameter " << name;
    return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[0]);
}

/** The shortest text that reads back as exactly this float. */
juce::String exactText (float value)
{
    char text[32];
    // to_chars writes no terminator; the returned end pointer gives the length of the text.
    const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed).ptr;
    return juce::String (text, (size_t) (end - text));
}
} // namespace

TEST_F (HostTool, HelpPrintsTheUsageAndSucceeds)
{
    const juce::StringArray withoutBundle[] = { { "--help" }, { "-h" } };
    // --help must win over a malformed note and over --info that comes before it.
    const juce::StringArray withBundle[] = { { "--help" }, { "--note", "not:a:note", "--help" }, { "--info", "-h" } };
    std::vector<HostRun> runs;

    for (const auto& args : withoutBundle)
        runs.push_back (runHostWithoutBundle (args));

    for (const auto& args : withBundle)
        runs.push_back (runHost (args));

    for (const auto& run : runs)
    {
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.startsWith ("usage: vuru-host PLUGIN.vst3")) << run.output;

        for (const char* option :
             { "--value NAME=TEXT", "--time SCENARIO", "--repeat N", "--set NAME=VALUE", "--note POS:NOTE:VEL" })
            EXPECT_TRUE (run.output.contains (option)) << option;

        // Help output must not contain the info fields, showing that nothing else ran.
        EXPECT_FALSE (run.output.contains ("name: Ombrel Vuru")) << "--help does nothing else";
    }
}

TEST_F (HostTool, RefusesMalformedArgumentsWithOneLineOnStandardError)
{
    // Exit code 2: refused before the plug-in loads; 1: refused by what the plug-in says.
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };

    // Each message is matched as a substring of the single stderr line. Exit code 2 marks argument
    // errors, and 1 marks texts or names that the loaded plug-in rejects.
    const Case cases[] = {
        { { "--seconds", "0" }, 2, "--seconds 0: the length must be a number of seconds greater than 0" },
        { { "--seconds", "-1" }, 2, "--seconds -1: the length must be" },
        { { "--seconds", "1s" }, 2, "--seconds 1s: the length must be" },
        { { "--seconds" }, 2, "--seconds needs a value" },
        { { "--rate", "0" }, 2, "--rate 0: the sample rate must be" },
        { { "--block", "0" }, 2, "--block 0: the block size must be a whole number from 1" },
        { { "--channels", "3" }, 2, "--channels 3: the output has 1 or 2 channels" },
        { { "--stress", "many" }, 2, "--stress many: must be a whole number greater than 0" },
        { { "--set", "Morph" }, 2, "--set Morph: no value: write NAME=VALUE" },
        { { "--set", "Morph=" }, 2, "--set Morph=: no value after '='" },
        { { "--set", "=0.5" }, 2, "--set =0.5: no parameter name" },
        { { "--set", "Morph=1.5" }, 2, "--set Morph=1.5: the value must be a normalised number from 0 to 1" },
        { { "--set", "Morph=half" }, 2, "--set Morph=half: the value must be a normalised number" },
        { { "--set", "--note", "0:36:127" }, 2, "--set needs a value" },
        { { "--note", "0:36" }, 2, "--note 0:36: needs three fields separated by colons, got 2" },
        { { "--note", "0:36:127:1" }, 2, "--note 0:36:127:1: needs three fields separated by colons, got 4" },
        { { "--note", "start:36:127" }, 2, "--note start:36:127: field 1 (\"start\") is not a whole number" },
        { { "--note", "0:36.5:127" }, 2, "field 2 (\"36.5\") is not a whole number" },
        { { "--note", "0:36:" }, 2, "field 3 (\"\") is not a whole number" },
        { { "--note", "0:128:100" }, 2, "--note 0:128:100: the note must be 0 to 127, got 128" },
        { { "--note", "0:-1:100" }, 2, "the note must be 0 to 127, got -1" },
        { { "--note", "0:36:0" }, 2, "--note 0:36:0: the velocity must be 1 to 127, got 0" },
        { { "--note", "0:36:128" }, 2, "the velocity must be 1 to 127, got 128" },
        { { "--note", "-1:36:100" }, 2, "--note -1:36:100: the position must be a sample position from 0 on" },
        { { "--cc", "0:123" }, 2, "--cc 0:123: needs three fields" },
        { { "--cc", "0:128:0" }, 2, "--cc 0:128:0: the controller must be 0 to 127, got 128" },
        { { "--cc", "0:7:200" }, 2, "--cc 0:7:200: the controller value must be 0 to 127, got 200" },
        { { "--cc", "-10:123:0" }, 2, "the position must be a sample position from 0 on" },
        { { "--cc", "a:b:c" }, 2, "field 1 (\"a\") is not a whole number" },
        { { "--frobnicate" }, 2, "unknown option: --frobnicate" },
        { { "--time", "loud" }, 2, "--time loud: no such scenario; choose idle, beat, dense" },
        { { "--time", "idle", "--render", "x.wav" }, 2, "--time runs on its own" },
        { { "--time", "beat", "--note", "0:36:127" }, 2, "--time plays its scenario's own notes" },
        { { "--value", "A Fundamental" }, 2, "--value A Fundamental: no value: write NAME=VALUE" },
        { { "--value", "A Fundamental=banana" }, 1, "the plug-in reads \"banana\" as \"25.000 Hz\" (not one of its values)" },
        { { "--value", "A Fundamental=500 Hz" }, 1, "the plug-in reads \"500 Hz\" as \"150.000 Hz\" (outside its range" },
        { { "--value", "A Fundamental=60 ms" }, 1, "\"ms\" is not the parameter's unit (\"Hz\")" },
        { { "--value", "A Clip character=Sfot" }, 1, "the plug-in reads \"Sfot\" as \"Soft\" (not one of its values)" },
        { { "--value", "A Clip character=tape" }, 1, "the plug-in reads \"tape\" as \"Soft\"" }, // its choices are case-sensitive
        { { "--value", "Morph=2" }, 1, "the plug-in reads \"2\" as \"1.000\"" },
        { { "--value", "No such knob=1" }, 1, "--value No such knob: no parameter has this name or ID" },
        { { "--set", "No such knob=0.5" }, 1, "--set No such knob: no parameter has this name or ID" },
    };

    for (const auto& c : cases)
    {
        // Only stderr is captured, so the one-line check sees the error alone.
        const auto run = runHost (c.args, juce::ChildProcess::wantStdErr);
        // trimEnd drops the final newline, so that one message counts as one line.
        const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_EQ (lines.size(), 1) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (lines[0].startsWith ("vuru-host: ") && lines[0].contains (c.message))
            << c.args.joinIntoString (" ") << "\nexpected: " << c.message << "\ngot: " << run.output;
    }

    // Without the bundle first.
    const std::pair<juce::StringArray, const char*> noBundle[] = {
        { {}, "no plug-in given" },
        { { "--info" }, "the first argument must be the plug-in bundle, not --info" },
    };

    // These runs pass no bundle, so the message must say the bundle is missing or in the wrong
    // place, with exit code 2.
    for (const auto& [args, message] : noBundle)
    {
        const auto run = runHostWithoutBundle (args, juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.trimEnd().startsWith ("vuru-host: ") && run.output.contains (message)) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).size(), 1) << run.output;
    }
}

TEST_F (HostTool, ValueTextIsConvertedByThePlugInsOwnParameter)
{
    // Each text reads back as the plug-in's own display of the matching value.
    struct Case
    {
        const char* name;
        const char* text;
        float realValue;
    };

    // realValue is in the parameter's own units and is converted with convertTo0to1 to get the
    // value the host should report.
    const Case cases[] = {
        { "A Fundamental", "60 Hz", 60.0f },    { "A Fundamental", "60", 60.0f }, { "A Fundamental", "60Hz", 60.0f },
        { "A EQ gain", "-6 dB", -6.0f },        { "A EQ gain", "+4.5 dB", 4.5f }, { "A Clip character", "Tape", 2.0f },
        { "A Drive style", "Soft knee", 9.0f }, { "Split morph", "On", 1.0f },    { "Morph pair", "C/D", 1.0f },
    };

    Processor reference;

    for (const auto& c : cases)
    {
        auto& param = referenceParameter (reference, c.name);
        const float normalised = param.convertTo0to1 (c.realValue);
        // The expected line is "value: NAME = TEXT LABEL (normalised X)", with X written to six
        // decimals.
        auto expected = juce::String ("value: ") + c.name + " = " + param.getText (normalised, 256);

        if (param.getLabel().isNotEmpty())
            expected << " " << param.getLabel();

        const auto run = runHost ({ "--value", juce::String (c.name) + "=" + c.text });
        EXPECT_EQ (run.exitCode, 0) << c.text << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (expected + " (normalised " + juce::String (normalised, 6) + ")"))
            << c.text << "\nexpected: " << expected << "\ngot: " << run.output;
    }
}

TEST_F (HostTool, ValueByTextRendersLikeSetWithTheSameNormalisedValue)
{
    struct Case
    {
        const char* name;
        const char* text;
        float realValue;
    };

    const Case cases[] = {
        { "A Fundamental", "60 Hz", 60.0f },
        { "A Clip character", "Tape", 2.0f },
        { "A EQ gain", "-6 dB", -6.0f },
    };

    const juce::StringArray notes{ "--note", "0:36:127", "--seconds", "0.3" };
    const auto plain = render (notes);
    ASSERT_EQ (plain.size(), 14400u);
    Processor reference;

    for (const auto& c : cases)
    {
        // The same normalised value is passed to --set as the shortest text that reads back
        // exactly, so both renders should receive the same float.
        const float normalised = referenceParameter (reference, c.name).convertTo0to1 (c.realValue);
        auto byText = notes, byValue = notes;
        byText.addArray ({ "--value", juce::String (c.name) + "=" + c.text });
        byValue.addArray ({ "--set", juce::String (c.name) + "=" + exactText (normalised) });

        const auto textRender = render (byText);
        EXPECT_EQ (textRender, render (byValue)) << c.name << " = " << c.text;
        // The text must also change the sound, so that an ignored option cannot pass.
        EXPECT_NE (textRender, plain) << c.name << " = " << c.text << " sounds like the default";
    }
}

TEST_F (HostTool, TimingModeReportsEachScenarioConsistently)
{
    // Not a speed check: each scenario runs, plays what it says, and reports its time
    // per block and the share of one core that this time is of the block's duration.
    struct Case
    {
        const char* scenario;
        int notes;
    };

    // A 2 s warm-up (188 blocks) and 3 × 47 blocks: 168448 samples, a beat every 24000
    // samples, a dense kick every 8000.
    const Case cases[] = { { "idle", 0 }, { "beat", 8 }, { "dense", 22 } };

    for (const auto& c : cases)
    {
        // 0.5 s at 48 kHz in 512-sample blocks is 46.875 blocks, rounded up to the 47 named in the
        // header.
        const auto run = runHost ({ "--time", c.scenario, "--seconds", "0.5", "--repeat", "3" });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto header =
            run.output.fromFirstOccurrenceOf ("time: scenario ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_TRUE (header.startsWith (juce::String (c.scenario)
                                        + ", 48000 Hz, 512-sample blocks (10666.7 us of audio each), 3 repetitions of 47 blocks"))
            << run.output;
        EXPECT_TRUE (header.contains (", " + juce::String (c.notes) + " notes, ")) << run.output;

        const auto result = run.output.fromFirstOccurrenceOf ("time: " + juce::String (c.scenario) + " median ", false, false);
        const double microseconds = result.upToFirstOccurrenceOf (" us per block", false, false).getDoubleValue();
        const double percent = result.fromFirstOccurrenceOf ("us per block, ", false, false)
                                   .upToFirstOccurrenceOf (" % of one core", false, false)
                                   .getDoubleValue();

        EXPECT_GT (microseconds, 0.0) << run.output;
        // The share of one core is 100 × time per block ÷ block duration; each block lasts
        // 512/48000 s = 10666.7 µs, so 106.7 µs is 1 %.
        EXPECT_NEAR (percent, 100.0 * microseconds / (1.0e6 * 512 / 48000.0), 0.002) << run.output;
        // Only the idle scenario, which plays no notes, may report a peak of 0.000.
        EXPECT_EQ (header.contains ("peak 0.000"), c.notes == 0) << run.output;
    }
}
