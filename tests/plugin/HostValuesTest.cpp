// What a host may send as a parameter's normalised value: any float. One that is not
// a number becomes the parameter's default, an infinite or out-of-range one the range
// end it points to, and a switch or choice keeps exactly its item's value. Behind the
// parameters, the engine and the output stay sound whatever reaches them.

#include "ProcessorTestSupport.h"

#include "plugin/DiscreteParameters.h"
#include "plugin/ParameterTable.h"

#include <limits>

using namespace ombrel;

namespace
{
// Quiet NaN; negating it below flips only the sign bit, so "-NaN" is still not a number.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** A hostile value and what a parameter must make of it. */
struct HostileValue
{
    const char* name;
    float value;
    // What a parameter's normalised value must become: its default, 0 (bottom) or 1 (top).
    enum Expected
    {
        byDefault,
        bottom,
        top
    } expected;
};

// The largest finite float is included to show a huge but finite value clamps to the top like
// infinity does.
const HostileValue hostileValues[] = { { "NaN", notANumber, HostileValue::byDefault },
                                       { "-NaN", -notANumber, HostileValue::byDefault },
                                       { "+inf", infinity, HostileValue::top },
                                       { "-inf", -infinity, HostileValue::bottom },
                                       { "-0.5", -0.5f, HostileValue::bottom },
                                       { "1.5", 1.5f, HostileValue::top },
                                       { "max float", std::numeric_limits<float>::max(), HostileValue::top } };

// Turns the expectation into a normalised value, for example top gives 1.0 and byDefault gives the
// parameter's own default.
float expectedNormalised (const juce::RangedAudioParameter& param, HostileValue::Expected expected)
{
    return expected == HostileValue::byDefault ? param.getDefaultValue() : (expected == HostileValue::top ? 1.0f : 0.0f);
}

// Looks the parameter up by id and records a test failure naming the id when it is absent.
juce::RangedAudioParameter& parameter (Processor& p, const juce::String& id)
{
    auto* param = p.parameters.getParameter (id);
    EXPECT_NE (param, nullptr) << id;
    return *param;
}

/** The framework's parameter behind our own, for the texts and flags a host reads. */
struct FrameworkPair
{
    // Both are built from the same id, name, items and default, so every difference a host could
    // read comes from the implementation alone.
    std::unique_ptr<juce::RangedAudioParameter> ours, framework;
};

// Five pairs: choices of four clip names (default index 0), the first twelve drive-style names
// (default 3) and two pair names (default 1), then a switch off by default and one on by default.
std::vector<FrameworkPair> frameworkPairs()
{
    std::vector<FrameworkPair> pairs;
    const juce::StringArray clips{ "Soft", "Hard", "Tape", "Tube" };
    const juce::StringArray pair{ "A/B", "C/D" };
    juce::StringArray styles;

    for (int i = 0; i < 12; ++i)
        styles.add (driveStyleNames()[i]);

    // Structured bindings over an initializer list of std::pair give each choice its items and
    // default index.
    for (const auto& [items, defaultIndex] : { std::pair{ clips, 0 }, std::pair{ styles, 3 }, std::pair{ pair, 1 } })
        pairs.push_back (
            { std::make_unique<ChoiceParameter> (juce::ParameterID{ "c", 1 }, "Choice", items, defaultIndex),
              std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "c", 1 }, "Choice", items, defaultIndex) });

    for (const bool on : { false, true })
        pairs.push_back ({ std::make_unique<ToggleParameter> (juce::ParameterID{ "t", 1 }, "Toggle", on),
                           std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "t", 1 }, "Toggle", on) });

    return pairs;
}

/** Normalised values a host may send within 0 … 1 (the switch's one-float edge below
    0.5, where the framework's range rounds up and its text reads Off, is left out).
*/
std::vector<float> normalisedGrid()
{
    // The 97 points k/96 run from 0 to 1; because 96 is a multiple of 6, the four-item choice's
    // item edges at 1/6, 1/2 and 5/6 (0.17 already reads item 1 below) fall on grid points 16, 48
    // and 80.
    std::vector<float> grid;

    for (int k = 0; k <= 96; ++k)
        grid.push_back ((float) k / 96.0f);

    // Extra values sit either side of the switch's 0.5 edge and just inside both ends of the
    // range.
    for (const float v : { 0.05f, 0.23f, 0.4999f, 0.5f, 0.5001f, 0.77f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0e-7f, 0.9999999f })
        grid.push_back (v);

    return grid;
}
} // namespace

TEST (DiscreteParameters, ReadToAHostAsTheFrameworksChoiceAndSwitch)
{
    for (auto& [ours, framework] : frameworkPairs())
    {
        // The trace names the pair by its items, joined with bars.
        SCOPED_TRACE (framework->getAllValueStrings().joinIntoString ("|"));
        auto& o = *ours;
        auto& f = *framework;

        EXPECT_EQ (o.getParameterID(), f.getParameterID());
        EXPECT_EQ (o.getVersionHint(), f.getVersionHint());
        EXPECT_EQ (o.getName (100), f.getName (100));
        EXPECT_EQ (o.getLabel(), f.getLabel());
        EXPECT_EQ (o.getCategory(), f.getCategory());
        EXPECT_EQ (o.isAutomatable(), f.isAutomatable());
        EXPECT_EQ (o.isMetaParameter(), f.isMetaParameter());
        EXPECT_EQ (o.isOrientationInverted(), f.isOrientationInverted());
        EXPECT_EQ (o.getNumSteps(), f.getNumSteps());
        EXPECT_EQ (o.isDiscrete(), f.isDiscrete());
        EXPECT_EQ (o.isBoolean(), f.isBoolean());
        EXPECT_EQ (o.getDefaultValue(), f.getDefaultValue());
        EXPECT_EQ (o.getValue(), f.getValue());
        EXPECT_EQ (o.getAllValueStrings(), f.getAllValueStrings());
        EXPECT_EQ (o.getNormalisableRange().start, f.getNormalisableRange().start);
        EXPECT_EQ (o.getNormalisableRange().end, f.getNormalisableRange().end);
        EXPECT_EQ (o.getNormalisableRange().interval, f.getNormalisableRange().interval);
        EXPECT_EQ (o.getNormalisableRange().skew, f.getNormalisableRange().skew);

        // Text and conversion are also checked outside 0 … 1 and at both infinities; setValue
        // meets only in-range values below.
        auto outside = normalisedGrid();
        outside.insert (outside.end(), { -0.5f, 1.5f, -infinity, infinity });

        for (const float v : outside)
        {
            EXPECT_EQ (o.getText (v, 100), f.getText (v, 100)) << v;
            EXPECT_EQ (o.convertFrom0to1 (v), f.convertFrom0to1 (v)) << v;
        }

        // Real values from -2 to 14 in quarter steps, 65 in all and exact in float, cover values
        // below index 0 and above the largest index 11.
        for (float real = -2.0f; real <= 14.0f; real += 0.25f)
            EXPECT_EQ (o.convertTo0to1 (real), f.convertTo0to1 (real)) << real;

        // Empty, unknown, numeric, wrongly cased and space-led texts must parse exactly as the
        // framework parses them, whatever that gives.
        for (const auto* text : { "",    "nope", "Soft", "Tube", "Hard",  "Cubic", "Bias", "C/D", "A/B", "on",  "On",  "OFF",
                                  "off", "YES",  "no",   "true", "False", "1",     "0",    "2",   "-1",  " on", "tube" })
            EXPECT_EQ (o.getValueForText (text), f.getValueForText (text)) << text;

        // Every value a host sends within 0 … 1 reads the same item; ours keeps the
        // item's own value, where the framework's switch keeps the host's value.
        for (const float v : normalisedGrid())
        {
            // setValue is called through the base class, where it is public.
            static_cast<juce::AudioProcessorParameter&> (o).setValue (v);
            static_cast<juce::AudioProcessorParameter&> (f).setValue (v);
            // The texts compared are those of the stored values, so both must have settled on the
            // same item.
            EXPECT_EQ (o.getText (o.getValue(), 100), f.getText (f.getValue(), 100)) << v;

            // For a switch, ours stores exactly 0 or 1, matching the item the framework's text
            // names rather than its raw value.
            if (o.isBoolean())
                EXPECT_EQ (o.getValue(), f.getText (f.getValue(), 100) == "On" ? 1.0f : 0.0f) << v;
            else
                EXPECT_EQ (o.getValue(), f.getValue()) << v;
        }
    }
}

TEST (DiscreteParameters, KeepOnlyTheirItemsValues)
{
    // Four items and default index 2, so the item values are index/3: 0, 1/3, 2/3 and 1.
    ChoiceParameter clip ({ "clip", 1 }, "Clip", { "Soft", "Hard", "Tape", "Tube" }, 2);
    ToggleParameter off ({ "off", 1 }, "Off by default", false), on ({ "on", 1 }, "On by default", true);
    auto& c = static_cast<juce::AudioProcessorParameter&> (clip);

    struct Case
    {
        float sent;
        int index;
    };

    // Indices come from rounding sent × 3: 0.17 gives 0.51, item 1, 0.83 gives 2.49, item 2, and
    // 0.84 gives 2.52, item 3; NaN falls back to default item 2 and the infinities to the ends.
    for (const auto& [sent, index] :
         { Case{ 0.0f, 0 }, Case{ 0.1f, 0 }, Case{ 0.17f, 1 }, Case{ 0.37f, 1 }, Case{ 0.5f, 2 }, Case{ 0.83f, 2 },
           Case{ 0.84f, 3 }, Case{ 1.0f, 3 }, Case{ notANumber, 2 }, Case{ -notANumber, 2 }, Case{ infinity, 3 },
           Case{ -infinity, 0 }, Case{ -0.5f, 0 }, Case{ 1.5f, 3 } })
    {
        c.setValue (sent);
        EXPECT_EQ (clip.getIndex(), index) << sent;
        // The stored value is the item's own, so 0.37 is kept as 1/3.
        EXPECT_EQ (c.getValue(), (float) index / 3.0f) << sent;
        // The text of the sent value, not of the stored one, must name the same item.
        EXPECT_EQ (c.getText (sent, 100), clip.choices[index]) << sent;
    }

    // Both toggles are checked, so NaN is seen to bring back each one's own default.
    for (auto* toggle : { &off, &on })
    {
        auto& t = static_cast<juce::AudioProcessorParameter&> (*toggle);
        const float byDefault = t.getDefaultValue();

        // 0.5 itself counts as On and 0.4999 as Off.
        for (const auto& [sent, expected] :
             { std::pair{ 0.23f, 0.0f }, std::pair{ 0.4999f, 0.0f }, std::pair{ 0.5f, 1.0f }, std::pair{ 0.77f, 1.0f },
               std::pair{ notANumber, byDefault }, std::pair{ infinity, 1.0f }, std::pair{ -infinity, 0.0f },
               std::pair{ -0.5f, 0.0f }, std::pair{ 1.5f, 1.0f } })
        {
            t.setValue (sent);
            EXPECT_EQ (t.getValue(), expected) << sent;
            EXPECT_EQ (toggle->get(), expected == 1.0f) << sent;
            EXPECT_EQ (t.getText (sent, 100), expected == 1.0f ? "On" : "Off") << sent;
        }
    }
}

// Every catalogue parameter gets every hostile value through the host's own path.
TEST (HostValues, EveryParameterTakesAHostileValueAsItsDefaultOrRangeEnd)
{
    Processor processor;
    int checked = 0;

    for (const auto& entry : parameterCatalogue())
    {
        auto& param = parameter (processor, entry.id);
        // The atomic the engine reads, in real units rather than normalised.
        auto* raw = processor.parameters.getRawParameterValue (entry.id);

        for (const auto& hostile : hostileValues)
        {
            SCOPED_TRACE (entry.id + " = " + hostile.name);
            param.setValueNotifyingHost (hostile.value);
            const float expected = expectedNormalised (param, hostile.expected);

            EXPECT_EQ (param.getValue(), expected);
            // The engine must see the cleaned value, converted to real units, never the hostile
            // one.
            EXPECT_EQ (raw->load(), param.convertFrom0to1 (expected));
            // Converting the hostile value itself must stay finite, since a host may ask for its
            // text or real value directly.
            EXPECT_TRUE (std::isfinite (param.convertFrom0to1 (hostile.value)));
            // The text of the raw hostile value must read the same as the text of the value
            // actually kept.
            EXPECT_EQ (param.getText (hostile.value, 256), param.getText (expected, 256));
            ++checked;
        }

        // A switch or choice keeps its item's value, never the host's in-between one.
        if (entry.info.kind != ParameterKind::continuous)
        {
            for (const float between : { 0.1f, 0.23f, 0.37f, 0.62f, 0.9f })
            {
                param.setValueNotifyingHost (between);
                // getNumSteps() − 1 is the number of intervals: a four-item choice gives 3, so the
                // value × 3 must be a whole number; a switch gives 1.
                const float steps = (float) param.getNumSteps() - 1.0f;
                EXPECT_EQ (param.getValue() * steps, std::round (param.getValue() * steps)) << entry.id << " " << between;
                // Snapping to an item must not change which item the host's in-between value
                // named.
                EXPECT_EQ (param.getText (param.getValue(), 256), param.getText (between, 256)) << entry.id << " " << between;
            }
        }
    }

    // Each parameter counts once per hostile value, so the catalogue must list all numParameters
    // parameters.
    EXPECT_EQ (checked, numParameters * (int) std::size (hostileValues));
}

TEST (HostValues, ARestoreBringsEverySwitchAndChoiceBackToItsSavedValue)
{
    // A host sets in-between values, saves, sets others of the same items (the real
    // values look unchanged) or of other items, restores, and reads back.
    struct Round
    {
        // saved is what the host sends before saving, later what it sends before restoring.
        float saved, later;
    };

    for (const auto& [saved, later] :
         { Round{ 0.10f, 0.23f }, Round{ 0.37f, 0.40f }, Round{ 0.62f, 0.05f }, Round{ 0.9f, 0.3f } })
    {
        Processor processor;
        std::vector<std::pair<juce::RangedAudioParameter*, float>> savedValues;

        for (const auto& entry : parameterCatalogue())
        {
            if (entry.info.kind == ParameterKind::continuous)
                continue;

            auto& param = parameter (processor, entry.id);
            param.setValueNotifyingHost (saved);
            // What is recorded is the value the parameter kept after snapping, not the one sent.
            savedValues.emplace_back (&param, param.getValue());
        }

        // Only switches and choices are tested here; their count is fixed so a catalogue change
        // shows.
        ASSERT_EQ (savedValues.size(), 37u); // 20 switches, 17 choices
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        for (auto& [param, value] : savedValues)
            param->setValueNotifyingHost (later);

        // Restoring must set each switch and choice back even where later left it on the same item
        // and its real value looks unchanged.
        processor.setStateInformation (state.getData(), (int) state.getSize());

        // Each must come back to exactly the recorded item value.
        for (auto& [param, value] : savedValues)
            EXPECT_EQ (param->getValue(), value) << param->getParameterID() << " saved at " << saved << ", then " << later;
    }
}

//==============================================================================
namespace
{
using Hostile = vurutest::PreparedProcessor;

/** Stores a value straight into a parameter's atomic, as nothing but a fault could:
    what the engine must survive without the parameter layer's help.
*/
void storeBehindTheParameter (Processor& p, const juce::String& id, float value)
{
    // Writing the atomic skips the parameter's own clamping, so the raw value reaches the engine
    // unchanged.
    p.parameters.getRawParameterValue (id)->store (value);
}
} // namespace

TEST_F (Hostile, ValuesBehindTheParametersNeverReachTheOutputOrALaneIndex)
{
    // Each row sets up a layout, then puts a non-finite value behind one parameter.
    struct Case
    {
        // The parameter to corrupt, the non-finite value to put behind it, and whether four-source
        // morphing and split morphing are on.
        juce::String id;
        float value;
        bool fourSources, split;
    };

    const auto source = [] (int s, int index) { return ParameterIds::source (s, index); };
    // Rows cover the morph positions in each layout, output, pitch jitter, crossover, and one
    // source's pitch, drive, fundamental, clip, drive-style and duration values.
    const Case cases[] = {
        { ParameterIds::global (gp::morph), notANumber, true, false },
        { ParameterIds::global (gp::morph), infinity, true, false },
        { ParameterIds::global (gp::morph), notANumber, false, false },
        { ParameterIds::global (gp::lowMorph), notANumber, true, true },
        { ParameterIds::global (gp::lowMorph), -infinity, true, true },
        { ParameterIds::global (gp::output), notANumber, true, false },
        { ParameterIds::global (gp::output), infinity, true, false },
        { ParameterIds::global (gp::pitchJitterPercent), notANumber, true, false },
        { ParameterIds::global (gp::crossoverHz), notANumber, true, true },
        { source (0, sp::startPitch), notANumber, true, false },
        { source (0, sp::drive), notANumber, true, false },
        { source (0, sp::fundamental), infinity, true, false },
        { source (1, sp::clipCharacter), notANumber, true, false },
        { source (1, sp::driveStyle), infinity, true, false },
        { source (2, sp::driveStyle2), -infinity, true, false },
        { source (0, sp::duration), notANumber, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " = " + juce::String (c.value));
        // Layout switches go through the normal parameter path before the bad value is stored.
        vurutest::setParameter (processor, ParameterIds::fourSourceMorph, c.fourSources ? 1.0f : 0.0f);
        vurutest::setParameter (processor, ParameterIds::global (gp::splitMorph), c.split ? 1.0f : 0.0f);
        // Read before corrupting, so the good value can be put back afterwards.
        const float before = processor.model.getParameterValue (c.id);

        storeBehindTheParameter (processor, c.id, c.value);
        // Two note-ons, at sample 0 and sample 9000, both starting while the bad value is in
        // place.
        const auto out = run (24000, { noteOn (0, 36), noteOn (9000, 40) });
        // Every output sample must be finite and within ±1.
        EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v) && std::abs (v) <= 1.0f; }));

        // The displays' offline render and its length survive it too.
        const auto render = processor.renderVuru (0, -1, 4800, 36);
        // The render need only produce some samples; a bad duration must not give it zero length.
        EXPECT_GT (render.getNumSamples(), 0);

        // A later note with the value back in place sounds again.
        storeBehindTheParameter (processor, c.id, before);
        const auto after = run (12000, { noteOn (0, 36) });
        EXPECT_GT (*std::max_element (after.begin(), after.end()), 0.05f);
    }
}

TEST_F (Hostile, TheOutputLimitTurnsOnlyNonFiniteSamplesIntoSilence)
{
    // Output far above 1 drives every sample to the ±1 limit; not a number, to 0.
    storeBehindTheParameter (processor, ParameterIds::global (gp::output), 1.0e30f);
    auto loud = run (4800, { noteOn (0, 36) });
    // The peak is chosen by absolute value, so a negative extreme counts too.
    const auto peak = std::max_element (loud.begin(), loud.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    // Exactly 1: a huge but finite sample is clamped, not silenced.
    EXPECT_EQ (std::abs (*peak), 1.0f);

    // Not a number at the output gain must give silence rather than the limit.
    storeBehindTheParameter (processor, ParameterIds::global (gp::output), notANumber);
    const auto silent = run (4800, { noteOn (0, 36) });
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
}
