/*
 * Measures how long a hosted plug-in's processBlock takes in a named scenario. makeScenario turns
 * the scenario name into parameter display texts, a note period and a note-variation flag.
 * runTiming applies those texts through normalisedValueForText, sets the output layout and
 * prepares the plug-in. It then plays a warm-up and a series of timed repetitions through one
 * shared block lambda, which advances the sample position and the note schedule. It reports the
 * median wall and thread CPU time per block, and uses the warm-up peak to check that a scenario
 * with notes made sound.
 */
#include "HostTiming.h"

#include "HostParameters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <ostream>

namespace
{
// Durations are in seconds of audio and get converted to whole blocks through blocksFor. The kick
// length and the overlap count together fix the dense scenario's note spacing.
constexpr double warmUpSeconds = 2.0;
constexpr double defaultRepetitionSeconds = 4.0;
constexpr int defaultRepetitions = 9;
constexpr double denseKickSeconds = 2.0;
constexpr int overlappingKicks = 12;

struct Scenario
{
    std::vector<std::pair<juce::String, juce::String>> settings; ///< parameter name, display text
    double notePeriodSeconds = 0.0;                              ///< 0: no notes
    bool varyNotes = false;
};

// Names are compared exactly. Any name other than "beat" or "dense", "idle" included, gives no
// settings and no notes.
Scenario makeScenario (const juce::String& name)
{
    Scenario s;

    if (name == "beat")
    {
        s.notePeriodSeconds = 0.5; // 120 BPM
    }
    else if (name == "dense")
    {
        s.settings.emplace_back ("Four-source morph", "On");
        static const char* const clipCharacters[] = { "Soft", "Hard", "Tape", "Tube" };

        for (int source = 0; source < 4; ++source)
        {
            // The prefix runs from "A " to "D ", so the seventeen values below become 68 settings,
            // plus the morph switch.
            const juce::String prefix = juce::String::charToString ((juce::juce_wchar) ('A' + source)) + " ";
            // The durations go in as text in milliseconds, so 2 s becomes the number 2000 as the
            // plug-in's display would show it.
            const std::pair<const char*, juce::String> values[] = {
                { "Duration", juce::String (denseKickSeconds * 1000.0) },
                { "Mute click", "Off" },
                { "Click level", "0.5" },
                { "Mute grit", "Off" },
                { "Grit level", "0.3" },
                { "Grit duration", juce::String (denseKickSeconds * 1000.0) },
                { "Grit texture X", "0.5" },
                { "Drive", "0.5" },
                { "Drive 2", "0.4" },
                { "Drive 3", "0.3" },
                { "EQ gain", "6" },
                { "Point gain", "3" },
                { "Point gain 2", "-3" },
                { "Point gain 3", "3" },
                { "Point gain 4", "-3" },
                { "Clip ceiling", "0.8" },
                { "Clip character", clipCharacters[source] },
            };

            for (const auto& [parameter, text] : values)
                s.settings.emplace_back (prefix + parameter, text);
        }

        // 2.0 / 12 is about 0.167 s between notes. At 48 kHz that is 8000 samples, so each 2 s
        // kick overlaps the next eleven.
        s.notePeriodSeconds = denseKickSeconds / overlappingKicks;
        s.varyNotes = true;
    }

    return s;
}

/** CPU time of the calling thread, in microseconds; wall time where there is no such clock. */
double threadMicroseconds()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    // Seconds and nanoseconds are combined into one microsecond count. Only differences between
    // two calls are used.
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e6 * (double) t.tv_sec + 1.0e-3 * (double) t.tv_nsec;
#else
    // Without a thread CPU clock, the CPU figures fall back to steady-clock wall time over each
    // whole repetition.
    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// Works on a sorted copy. An odd count gives the middle value; an even count gives the mean of the
// two middle values, so {3, 1, 2, 4} gives 2.5. runTiming always passes at least one value.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
} // namespace

int runTiming (juce::AudioPluginInstance& plugin, const HostOptions& o, std::ostream& out, std::ostream& err)
{
    const auto scenario = makeScenario (o.timeScenario);

    for (const auto& [name, text] : scenario.settings)
    {
        auto* param = findParameter (plugin, name);
        // Preset because normalisedValueForText fills the problem only when it is called. Any
        // setting that fails stops the run with exit code 1 before the plug-in is prepared.
        juce::String problem = "no parameter has this name";
        const auto value = param != nullptr ? normalisedValueForText (*param, text, problem) : std::nullopt;

        if (! value)
        {
            err << "vuru-host: --time " << o.timeScenario << ": cannot set " << name << " to " << text << ": " << problem << "\n";
            return 1;
        }

        param->setValueNotifyingHost (*value);
    }

    juce::AudioProcessor::BusesLayout layout;
    // One channel asks for mono; any other count asks for stereo.
    layout.outputBuses.add (o.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());

    if (! plugin.setBusesLayout (layout))
    {
        err << "vuru-host: the plug-in refused " << o.channels << " output channels\n";
        return 1;
    }

    plugin.setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
    plugin.prepareToPlay (o.sampleRate, o.blockSize);

    const double seconds = o.seconds.value_or (defaultRepetitionSeconds);
    const int repetitions = o.repeat > 0 ? o.repeat : defaultRepetitions;
    // Rounds up to whole blocks, with at least one. Example: 4 s at 48000 Hz in 512-sample blocks
    // is exactly 375 blocks, and the 2 s warm-up gives 187.5, rounded up to 188.
    const auto blocksFor = [&] (double s) { return std::max (1, (int) std::ceil (s * o.sampleRate / o.blockSize)); };
    const int warmUpBlocks = blocksFor (warmUpSeconds), blocksPerRepetition = blocksFor (seconds);
    // 0.5 s at 48 kHz gives 24000 samples. A scenario without notes gives 0, which switches the
    // note loop off.
    const auto notePeriod = (juce::int64) std::llround (scenario.notePeriodSeconds * o.sampleRate);

    juce::AudioBuffer<float> block (o.channels, o.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::int64 position = 0, nextNote = 0;
    int notesPlayed = 0;

    // Plays one block of the scenario; returns the time processBlock took.
    const auto playBlock = [&]
    {
        midi.clear();

        // Adds every note that starts before this block ends, at its offset inside the block.
        // Example: with period 8000 and 512-sample blocks, the second note lands in block 15 at
        // offset 8000 - 7680 = 320. nextNote and notesPlayed carry over from the warm-up into the
        // repetitions, so the printed count covers both.
        for (; notePeriod > 0 && nextNote < position + o.blockSize; nextNote += notePeriod, ++notesPlayed)
            midi.addEvent (
                juce::MidiMessage::noteOn (1, scenario.varyNotes ? 36 + notesPlayed % overlappingKicks : 36, (juce::uint8) 127),
                (int) (nextNote - position));

        // Each block starts silent. Only the processBlock call sits between the two steady_clock
        // readings.
        block.clear();
        const auto start = std::chrono::steady_clock::now();
        plugin.processBlock (block, midi);
        const auto stop = std::chrono::steady_clock::now();
        position += o.blockSize;
        return std::chrono::duration<double, std::micro> (stop - start).count();
    };

    float peak = 0.0f;

    for (int b = 0; b < warmUpBlocks; ++b)
    {
        playBlock();
        // The peak covers every channel, but only during the warm-up.
        peak = std::max (peak, block.getMagnitude (0, o.blockSize));
    }

    // Wall time of each processBlock call, and the thread's CPU time over each repetition
    // (which also holds the few MIDI events and the buffer clearing between calls): on a
    // busy machine the wall time also counts the time other programs hold the core.
    std::vector<double> microsecondsPerBlock, cpuMicrosecondsPerBlock;

    for (int r = 0; r < repetitions; ++r)
    {
        double total = 0.0;
        const double cpuStart = threadMicroseconds();

        for (int b = 0; b < blocksPerRepetition; ++b)
            total += playBlock();

        // Each repetition adds one per-block average for CPU time and one for wall time. The
        // medians below are taken over these averages.
        cpuMicrosecondsPerBlock.push_back ((threadMicroseconds() - cpuStart) / blocksPerRepetition);
        microsecondsPerBlock.push_back (total / blocksPerRepetition);
    }

    plugin.releaseResources();

    // The audio duration of one block: 512 samples at 48000 Hz is about 10666.7 us. A median of
    // 1066.7 us therefore prints as 10 % of one core.
    const double blockMicroseconds = 1.0e6 * o.blockSize / o.sampleRate;
    const double typical = median (microsecondsPerBlock), typicalCpu = median (cpuMicrosecondsPerBlock);
    const auto [fastest, slowest] = std::minmax_element (microsecondsPerBlock.begin(), microsecondsPerBlock.end());

    out << "time: scenario " << o.timeScenario << ", " << o.sampleRate << " Hz, " << o.blockSize << "-sample blocks ("
        << juce::String (blockMicroseconds, 1) << " us of audio each), " << repetitions << " repetitions of "
        << blocksPerRepetition << " blocks after a " << warmUpSeconds << " s warm-up, " << notesPlayed << " notes, warm-up peak "
        << juce::String (peak, 3) << "\n"
        << "time: " << o.timeScenario << " median " << juce::String (typical, 2) << " us per block, "
        << juce::String (100.0 * typical / blockMicroseconds, 3) << " % of one core; CPU time " << juce::String (typicalCpu, 2)
        << " us, " << juce::String (100.0 * typicalCpu / blockMicroseconds, 3) << " % (fastest repetition "
        << juce::String (*fastest, 2) << " us, slowest " << juce::String (*slowest, 2) << " us)\n";

    // A scenario with notes that stays silent (over the warm-up) did not measure what it claims to.
    if (notePeriod > 0 && peak <= 0.0f)
    {
        err << "vuru-host: --time " << o.timeScenario << ": the plug-in played no sound\n";
        return 1;
    }

    return 0;
}
