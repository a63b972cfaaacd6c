#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A MIDI event the host places at a sample position. */
struct NoteEvent
{
    int samplePosition;
    juce::MidiMessage message;
};

/** One step of the command line's parameter and state sequence, applied in order:
    a normalised value (--set, or --set-any unchecked), a display text the plug-in
    converts itself (--value), a state saved or restored at that point, or a value
    read back (--get).
*/
struct ParameterSetting
{
    enum class Kind
    {
        normalised, ///< --set and --set-any
        text,       ///< --value
        saveState,  ///< --save-state-here
        loadState,  ///< --load-state-here
        read        ///< --get
    };

    Kind kind = Kind::normalised;
    juce::String nameOrId;
    float normalised = 0.0f;
    juce::String text; ///< for --value
    juce::File file;   ///< for the state steps
};

/** What vuru-host was asked to do. */
struct HostOptions
{
    juce::File plugin;
    bool help = false;
    bool info = false;
    bool params = false;
    juce::File loadState, saveState, renderFile;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    std::optional<double> seconds; ///< render length, or the length of one timed repetition
    int repeat = 0;                ///< timed repetitions (0: the timing mode's own number)
    int stressBlocks = 0;
    int editorCycles = 0;
    juce::int64 seed = 1;
    juce::String timeScenario;
    std::vector<NoteEvent> events;
    std::vector<ParameterSetting> settings; ///< parameter and state steps, in command-line order
};

/** The scenarios of --time. */
const juce::StringArray& timingScenarios();

/** Reads the command line (without the program name). Returns an empty string when
    it is usable, else a one-line description of what is wrong.
*/
juce::String parseHostOptions (const juce::StringArray& args, HostOptions& options);

void printUsage (std::ostream& out);

/** A whole-text number in plain decimal notation; nothing else accepted. */
std::optional<double> parseNumber (const juce::String& text);
std::optional<juce::int64> parseInteger (const juce::String& text);

/** Any float a host could send: a decimal or scientific number of any size or sign
    ("1e40" is infinity), "nan", "inf" or "infinity" with an optional sign, in any case.
*/
std::optional<float> parseAnyFloat (const juce::String& text);
