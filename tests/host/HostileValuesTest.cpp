// A careless or hostile host through the real VST3 interface: normalised values that
// are not numbers, infinite or outside 0 … 1, and in-between values of switches and
// choices around a state save and restore.

#include "HostRun.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using vurutest::readWav;
using vurutest::runHost;

/** What a hostile value must sound like: the parameter at its default (no setting),
    or at the bottom or the top of its range.
*/
enum class Equivalent
{
    byDefault,
    bottom,
    top
};

struct SentValue
{
    const char* text;
    Equivalent equivalent;
};

constexpr SentValue sentValues[] = { { "nan", Equivalent::byDefault },
                                     { "inf", Equivalent::top },
                                     { "-inf", Equivalent::bottom },
                                     { "-0.5", Equivalent::bottom },
                                     { "1.5", Equivalent::top } };

class HostileValues : public testing::Test
{
protected:
    juce::TemporaryFile wavFile{ ".wav" };

    /** The samples of a render with these settings, or empty when the host failed. */
    std::vector<float> render (const juce::StringArray& settings, juce::String& log)
    {
        juce::StringArray args{ "--note", "0:36:127", "--note", "9600:36:100", "--seconds", "0.4" };
        args.addArray (settings);
        args.addArray ({ "--render", wavFile.getFile().getFullPathName() });
        wavFile.getFile().deleteFile();

        const auto run = runHost (args);
        log = "vuru-host " + args.joinIntoString (" ") + " exited with " + juce::String (run.exitCode) + ":\n" + run.output;
        return run.exitCode == 0 ? readWav (wavFile.getFile()) : std::vector<float>{};
    }

    static float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;

        for (const float v : samples)
            peak = std::max (peak, std::abs (v));

        return peak;
    }
};
} // namespace

TEST_F (HostileValues, EveryKindOfParameterTakesNaNInfinitiesAndOutOfRangeValuesSoundly)
{
    // Continuous, choice and switch parameters, global and per source (every
    // parameter's own mapping is checked in-process, tests/plugin/HostValuesTest.cpp);
    // a row's setup makes its parameter matter (the low morph needs the split, the
    // pair the two-source layout).
    struct Row
    {
        const char* name;
        juce::StringArray setup;
        bool silentAtBottom = false; ///< Output at 0
        bool randomAtTop = false;    ///< Pitch jitter: random by design once above 0
    };

    const Row rows[] = {
        { "Morph", {} },
        { "Low morph", { "--set", "Split morph=1" } },
        { "Output", {}, true },
        { "Pitch jitter", {}, false, true },
        { "A Start pitch", {} },
        { "A Drive", {} },
        { "Morph pair", { "--set", "Four-source morph=0" } },
        { "A Clip character", { "--set", "Morph=0", "--set", "A Drive=1" } },
        { "B Drive style", { "--set", "Morph=0.333", "--set", "B Drive=1" } },
        { "Split morph", { "--set", "Low morph=1" } },
        { "Four-source morph", {} },
        { "A Mute click", { "--set", "Morph=0" } },
        { "Include source B", { "--set", "Morph=0.4" } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::String log;
        const auto asSet = [&row] (const juce::String& value)
        {
            auto settings = row.setup;
            settings.addArray ({ "--set", juce::String (row.name) + "=" + value });
            return settings;
        };

        std::map<Equivalent, std::vector<float>> clean;
        clean[Equivalent::byDefault] = render (row.setup, log);
        clean[Equivalent::bottom] = render (asSet ("0"), log);
        clean[Equivalent::top] = render (asSet ("1"), log);
        ASSERT_EQ (clean[Equivalent::byDefault].size(), 19200u) << log;

        for (const auto& sent : sentValues)
        {
            SCOPED_TRACE (sent.text);
            auto settings = row.setup;
            settings.addArray ({ "--set-any", juce::String (row.name) + "=" + sent.text });
            const auto samples = render (settings, log);

            ASSERT_EQ (samples.size(), 19200u) << log;
            EXPECT_TRUE (std::all_of (samples.begin(), samples.end(), [] (float v) { return std::isfinite (v); })) << log;

            const bool silent = row.silentAtBottom && sent.equivalent == Equivalent::bottom;
            EXPECT_EQ (peakOf (samples) > 0.05f, ! silent) << log;

            if (! (row.randomAtTop && sent.equivalent == Equivalent::top))
                EXPECT_TRUE (samples == clean[sent.equivalent]) << "differs from the value it stands for\n" << log;
        }
    }
}

//==============================================================================
namespace
{
/** The plug-in's own chunk inside vuru-host's saved state (the framework's VST3 host
    state: the component's state in JUCE's text form, our chunk first).
*/
std::optional<ombrel::StateDocument> documentInHostState (const juce::File& file)
{
    juce::MemoryBlock hostState;

    if (! file.loadFileAsData (hostState))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock state;

    if (component == nullptr || ! state.fromBase64Encoding (component->getAllSubText()) || state.getSize() < 8)
        return {};

    // The frame: magic, the document's length, the document and a zero byte.
    const auto length = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
    return ombrel::stateFromChunk (state.getData(), std::min ((int) state.getSize(), length + 9));
}
} // namespace

TEST_F (HostileValues, ARestoreGivesBackEverySwitchAndChoiceAsSaved)
{
    // Every switch and choice gets an in-between value, the state is saved, each gets
    // another (the same item, so the real value looks unchanged, or another item), and
    // the state is restored: the host reads back the value the state saved.
    Processor reference;
    juce::StringArray names;

    for (auto* param : reference.getParameters())
        if (param->isDiscrete())
            names.add (param->getName (256));

    ASSERT_EQ (names.size(), 37); // 20 switches, 17 choices

    struct Round
    {
        const char *saved, *later;
    };

    for (const auto& [saved, later] : { Round{ "0.1", "0.23" }, Round{ "0.37", "0.4" }, Round{ "0.62", "0.05" } })
    {
        SCOPED_TRACE (juce::String (saved) + " then " + later);
        juce::TemporaryFile stateFile{ ".state" };
        juce::StringArray args;

        for (const auto& name : names)
            args.addArray ({ "--set", name + "=" + saved });

        args.addArray ({ "--save-state-here", stateFile.getFile().getFullPathName() });

        for (const auto& name : names)
            args.addArray ({ "--set", name + "=" + later });

        args.addArray ({ "--load-state-here", stateFile.getFile().getFullPathName() });

        for (const auto& name : names)
            args.addArray ({ "--get", name });

        const auto run = runHost (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto document = documentInHostState (stateFile.getFile());
        ASSERT_TRUE (document.has_value());

        std::map<juce::String, float> readBack;

        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (line.startsWith ("get: "))
                readBack[line.fromFirstOccurrenceOf ("get: ", false, false).upToLastOccurrenceOf (" = ", false, false)] =
                    line.fromLastOccurrenceOf (" = ", false, false).upToFirstOccurrenceOf (" ", false, false).getFloatValue();

        ASSERT_EQ ((int) readBack.size(), names.size()) << run.output;

        for (auto* param : reference.getParameters())
        {
            if (! param->isDiscrete())
                continue;

            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            const auto id = ranged->getParameterID();
            const auto stored = document->tree.getChildWithProperty ("id", id);
            ASSERT_TRUE (stored.hasProperty ("value")) << id;

            // The saved item as a normalised value; the host reads exactly that.
            const float savedValue = ranged->convertTo0to1 ((float) stored.getProperty ("value"));
            EXPECT_EQ (readBack[param->getName (256)], savedValue) << param->getName (256) << "\n" << run.output;
            EXPECT_EQ (ranged->getText (savedValue, 256), ranged->getText (juce::String (saved).getFloatValue(), 256)) << id;
        }
    }
}
