/*
 * Turns the vuru-host command line into a HostOptions record and returns the first problem as a
 * message, or an empty string on success. parseHostOptions walks the arguments once: the plug-in
 * path comes first, two flags take no value, and every other option consumes the next argument,
 * which the strict number parsers and the small helpers in the anonymous namespace check. Repeated
 * options either overwrite a field or append to the events or settings lists, so --set, --value,
 * --get and the state steps keep their command-line order. Checks that involve several options run
 * after the loop.
 */
#include "HostOptions.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace
{
// Upper bound for --seconds; at 48000 Hz, 3600 seconds is 172.8 million samples.
constexpr double maximumSeconds = 3600.0;
// Upper bound for --block, 65536 samples.
constexpr int maximumBlockSize = 1 << 16;

/** Reads POS:A:B with three whole numbers; empty when it is usable, else what is wrong. */
juce::String parseTriple (const juce::String& text, juce::int64 (&fields)[3])
{
    const auto parts = juce::StringArray::fromTokens (text, ":", "");

    // A triple with a field missing, such as "10:60", has 2 parts and stops here with that count
    // in the message.
    if (parts.size() != 3)
        return "needs three fields separated by colons, got " + juce::String (parts.size());

    for (int k = 0; k < 3; ++k)
    {
        // Each field must be a bare decimal integer: parseInteger takes no spaces or leading plus,
        // so " 60" or "+60" fails, while "-1" passes and is left to the range checks.
        const auto value = parseInteger (parts[k]);

        if (! value)
            return "field " + juce::String (k + 1) + " (\"" + parts[k] + "\") is not a whole number";

        fields[k] = *value;
    }

    // Only the position is checked here, because the caller casts it to int; the note, controller
    // and value ranges are checked by the caller through inRange.
    if (fields[0] < 0 || fields[0] > std::numeric_limits<int>::max())
        return "the position must be a sample position from 0 on";

    return {};
}

// Bounds are inclusive: a note of 128 against 0..127 gives "the note must be 0 to 127, got 128".
juce::String inRange (juce::int64 value, int low, int high, const char* what)
{
    if (value < low || value > high)
        return juce::String (what) + " must be " + juce::String (low) + " to " + juce::String (high) + ", got "
               + juce::String (value);

    return {};
}

/** NAME=VALUE: both parts present. */
juce::String splitAssignment (const juce::String& text, juce::String& name, juce::String& value)
{
    // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c"; both sides
    // are trimmed before the emptiness checks.
    if (! text.containsChar ('='))
        return "no value: write NAME=VALUE";

    name = text.upToFirstOccurrenceOf ("=", false, false).trim();
    value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    if (name.isEmpty())
        return "no parameter name: write NAME=VALUE";

    if (value.isEmpty())
        return "no value after '=': write NAME=VALUE";

    return {};
}
} // namespace

// The scenario names --time accepts, built once and compared case-sensitively.
const juce::StringArray& timingScenarios()
{
    static const juce::StringArray names{ "idle", "beat", "dense" };
    return names;
}

// Accepts plain decimals only: the fixed format stops at an exponent, so "1e3" leaves "e3" unread
// and fails the stop check, trailing text such as "48000Hz" fails the same way, and "inf" or "nan"
// fail the finiteness check.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    double value = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::fixed);

    if (utf8.empty() || error != std::errc() || stop != end || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// Base-10 whole numbers that fit in 64 bits; "12.0" stops at the '.', and a value too large for
// int64 reports an error, so both give nullopt.
std::optional<juce::int64> parseInteger (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    juce::int64 value = 0;
    const auto [stop, error] = std::from_chars (begin, end, value);

    if (utf8.empty() || error != std::errc() || stop != end)
        return std::nullopt;

    return value;
}

std::optional<float> parseAnyFloat (const juce::String& text)
{
    // Lowercasing lets the exponent search below find 'e' in text such as "1E-999"; trimming lets
    // surrounding spaces pass, unlike the other two parsers.
    auto utf8 = text.trim().toLowerCase().toStdString();

    // from_chars takes a leading minus but not a plus.
    if (utf8.size() > 1 && utf8[0] == '+' && utf8[1] != '-' && utf8[1] != '+')
        utf8.erase (0, 1);

    // A single plus was stripped above, so "+5" reads as 5, while "++5" and "+-5" keep their plus
    // and fail.
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    double value = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);

    if (utf8.empty() || stop != end)
        return std::nullopt;

    // Beyond the double range the text still names a size: infinity, or zero for a
    // negative exponent. Beyond the float range the conversion below gives infinity,
    // as a host's own conversion would.
    if (error == std::errc::result_out_of_range)
    {
        // from_chars leaves value unchanged on this error, so it is set here: "1e-999" gives 0.0,
        // "-1e-999" gives -0.0, and "1e999" or "-1e999" give an infinity of that sign.
        const auto exponent = utf8.find ('e');
        const bool tiny = exponent != std::string::npos && exponent + 1 < utf8.size() && utf8[exponent + 1] == '-';
        value = std::copysign (tiny ? 0.0 : HUGE_VAL, utf8[0] == '-' ? -1.0 : 1.0);
    }
    else if (error != std::errc())
    {
        // Any other error, such as text that is not a number at all, is refused.
        return std::nullopt;
    }

    return (float) value;
}

// Bracketed values in the text are the defaults the options start from.
void printUsage (std::ostream& out)
{
    out << "usage: vuru-host PLUGIN.vst3 [options]\n"
           "  --help                 this text\n"
           "  --info                 name, vendor, version, category and buses\n"
           "  --params               index, ID, name, label and default text of every parameter\n"
           "  --load-state FILE      restore the plug-in state chunk from FILE\n"
           "  --set NAME=VALUE       set a parameter (normalised 0..1) by its name or VST3 ID\n"
           "  --value NAME=TEXT      set a parameter from its display text (\"60 Hz\", \"Soft\"), converted\n"
           "                         by the plug-in; refused when it reads the text as something else\n"
           "  --set-any NAME=VALUE   send any float as the normalised value, unchecked, as a careless host\n"
           "                         may: nan, inf, -inf, values outside 0..1\n"
           "  --save-state-here FILE save the state chunk at this point of the --set/--value sequence\n"
           "  --load-state-here FILE restore a state chunk at this point of the --set/--value sequence\n"
           "  --get NAME             print the normalised value the host reads at this point, and its text\n"
           "  --note POS:NOTE:VEL    note-on at sample POS, note 0..127, velocity 1..127 (repeatable)\n"
           "  --cc POS:CC:VALUE      controller 0..127 at sample POS, value 0..127 (repeatable;\n"
           "                         120/123 stop all notes)\n"
           "  --render FILE.wav      render to a 32-bit float WAV\n"
           "  --rate HZ              sample rate [48000]\n"
           "  --block N              block size [512]\n"
           "  --channels N           output channels, 1 or 2 [2]\n"
           "  --seconds S            render length [1], or the length of one timed repetition [4]\n"
           "  --save-state FILE      write the plug-in state chunk to FILE\n"
           "  --stress BLOCKS        stress run: random block sizes 1..4096, automation every block,\n"
           "                         rate changes with prepareToPlay, state restores, note bursts and\n"
           "                         All Notes Off storms; run twice on fresh instances and compared\n"
           "  --seed N               random seed of the stress run [1]\n"
           "  --time SCENARIO        time processBlock through the VST3 interface and print microseconds\n"
           "                         per block and the share of one core (median of the repetitions):\n"
           "                         idle (no notes), beat (the default kick on every beat at 120 BPM),\n"
           "                         dense (twelve overlapping four-source kicks with every stage on)\n"
           "  --repeat N             timed repetitions [9]\n"
           "  --editor-cycles N      open and close the editor in a window N times while rendering\n"
           "                         (needs a display); the output must match a fresh instance\n";
}

juce::String parseHostOptions (const juce::StringArray& args, HostOptions& o)
{
    // Help anywhere in the arguments wins: it returns at once, before the plug-in path or any
    // other option is looked at.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        o.help = true;
        return {};
    }

    if (args.isEmpty())
        return "no plug-in given: vuru-host PLUGIN.vst3 [options] (see --help)";

    if (args[0].startsWith ("-"))
        return "the first argument must be the plug-in bundle, not " + args[0] + " (see --help)";

    // A relative plug-in path is taken from the current directory, as are the file options below.
    o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];

        if (a == "--info")
        {
            o.info = true;
            continue;
        }

        if (a == "--params")
        {
            o.params = true;
            continue;
        }

        // Every option that consumes the following argument; anything else that is not a flag
        // above is rejected as unknown.
        static const juce::StringArray withValue{
            "--load-state",      "--save-state", "--render", "--rate",          "--block",   "--channels",
            "--seconds",         "--stress",     "--seed",   "--note",          "--cc",      "--set",
            "--value",           "--time",       "--repeat", "--editor-cycles", "--set-any", "--save-state-here",
            "--load-state-here", "--get"
        };

        if (! withValue.contains (a))
            return "unknown option: " + a + " (see --help)";

        // A following argument that starts with "--" is taken as the next option, so a missing
        // value is caught; a single dash such as "-5" still counts as a value.
        if (i + 1 >= args.size() || args[i + 1].startsWith ("--"))
            return a + " needs a value";

        const auto value = args[++i];
        const auto problem = [&] (const juce::String& what) { return a + " " + value + ": " + what; };
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        // Both readings are made for every option; each branch uses the one it needs and ignores
        // the other.
        const auto number = parseNumber (value);
        const auto integer = parseInteger (value);

        if (a == "--load-state")
            o.loadState = cwd.getChildFile (value);
        else if (a == "--save-state")
            o.saveState = cwd.getChildFile (value);
        else if (a == "--render")
            o.renderFile = cwd.getChildFile (value);
        else if (a == "--rate")
        {
            // Any finite positive rate passes; there is no upper bound.
            if (! number || *number <= 0.0)
                return problem ("the sample rate must be a number of Hz greater than 0");

            o.sampleRate = *number;
        }
        else if (a == "--block")
        {
            if (! integer || *integer < 1 || *integer > maximumBlockSize)
                return problem ("the block size must be a whole number from 1 to " + juce::String (maximumBlockSize));

            o.blockSize = (int) *integer;
        }
        else if (a == "--channels")
        {
            if (! integer || (*integer != 1 && *integer != 2))
                return problem ("the output has 1 or 2 channels");

            o.channels = (int) *integer;
        }
        else if (a == "--seconds")
        {
            if (! number || *number <= 0.0 || *number > maximumSeconds)
                return problem ("the length must be a number of seconds greater than 0 and at most "
                                + juce::String (maximumSeconds));

            o.seconds = *number;
        }
        else if (a == "--stress" || a == "--repeat" || a == "--editor-cycles")
        {
            // The three counts share one check, from 1 to 100 million.
            if (! integer || *integer < 1 || *integer > 100000000)
                return problem ("must be a whole number greater than 0");

            (a == "--stress" ? o.stressBlocks : a == "--repeat" ? o.repeat : o.editorCycles) = (int) *integer;
        }
        else if (a == "--seed")
        {
            // Any int64 is a seed, negative ones included.
            if (! integer)
                return problem ("the seed must be a whole number");

            o.seed = *integer;
        }
        else if (a == "--note" || a == "--cc")
        {
            const bool isNote = a == "--note";
            juce::int64 f[3]{};
            auto wrong = parseTriple (value, f);

            // The checks are chained so that only the first problem is reported.
            if (wrong.isEmpty())
                wrong = inRange (f[1], 0, 127, isNote ? "the note" : "the controller");

            if (wrong.isEmpty())
                wrong = isNote ? inRange (f[2], 1, 127, "the velocity") : inRange (f[2], 0, 127, "the controller value");

            if (wrong.isNotEmpty())
                return problem (wrong);

            // The casts cannot overflow: parseTriple bounded the position to int and inRange
            // bounded the other two fields to 0..127. Events go on MIDI channel 1.
            o.events.push_back ({ (int) f[0], isNote ? juce::MidiMessage::noteOn (1, (int) f[1], (juce::uint8) f[2])
                                                     : juce::MidiMessage::controllerEvent (1, (int) f[1], (int) f[2]) });
        }
        else if (a == "--set" || a == "--value" || a == "--set-any")
        {
            ParameterSetting setting;
            juce::String text;
            // The trimmed name goes straight into the setting; the value text is interpreted
            // according to the option below.
            const auto wrong = splitAssignment (value, setting.nameOrId, text);

            if (wrong.isNotEmpty())
                return problem (wrong);

            if (a == "--set")
            {
                const auto normalised = parseNumber (text);

                // The range is inclusive, and parseNumber has already refused nan and infinities.
                if (! normalised || *normalised < 0.0 || *normalised > 1.0)
                    return problem ("the value must be a normalised number from 0 to 1 (--value takes display text)");

                setting.normalised = (float) *normalised;
            }
            else if (a == "--set-any")
            {
                const auto any = parseAnyFloat (text);

                if (! any)
                    return problem ("the value must be a number, nan, inf or -inf");

                // Unlike --set, no range is enforced, so nan, infinities and values outside 0..1
                // go through.
                setting.normalised = *any;
            }
            else
            {
                // The display text is stored unparsed; only the parameter name has been checked.
                setting.kind = ParameterSetting::Kind::text;
                setting.text = text;
            }

            o.settings.push_back (setting);
        }
        else if (a == "--save-state-here" || a == "--load-state-here")
        {
            ParameterSetting step;
            // State steps share the settings list with parameter changes, so a save or load
            // happens exactly where it stands among them.
            step.kind = a == "--save-state-here" ? ParameterSetting::Kind::saveState : ParameterSetting::Kind::loadState;
            step.file = cwd.getChildFile (value);
            o.settings.push_back (step);
        }
        else if (a == "--get")
        {
            ParameterSetting step;
            step.kind = ParameterSetting::Kind::read;
            // --get takes just a name, with no '=' and no value.
            step.nameOrId = value.trim();
            o.settings.push_back (step);
        }
        else if (a == "--time")
        {
            if (! timingScenarios().contains (value))
                return problem ("no such scenario; choose " + timingScenarios().joinIntoString (", "));

            o.timeScenario = value;
        }
    }

    // Conflicts between options are checked after the loop, so their order on the command line
    // does not matter.
    if (o.timeScenario.isNotEmpty())
    {
        // A default-constructed File means no --render was given.
        if (o.stressBlocks > 0 || o.renderFile != juce::File())
            return "--time runs on its own: leave out --render and --stress";

        if (! o.events.empty())
            return "--time plays its scenario's own notes: leave out --note and --cc";
    }

    return {};
}
