/*
 * Checks the processor's parameter set as a host sees it: order, names, kinds, ranges, defaults
 * and snapping to the 0.001 grid. expectedOrder rebuilds all ids by hand, and the first test
 * compares that list with processor.getParameters() position by position. Most other tests look
 * parameters up by id through the fixture's param and raw helpers, which read
 * processor.parameters. Snapping is checked both through a full parameter round trip and through
 * snapToParameterGrid directly. The last tests tie fresh values to the factory preset rows and to
 * the length of a rendered kick.
 */
#include "plugin/DiscreteParameters.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

using namespace ombrel;

namespace
{
/** The registration order written out independently of the layout code. */
juce::StringArray expectedOrder()
{
    juce::StringArray ids;
    // Adds the letter followed by every index from first to last inclusive: source('a', 0, 2) adds
    // a0, a1 and a2.
    auto source = [&ids] (char letter, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            ids.add (juce::String::charToString (letter) + juce::String (i));
    };

    // The ids add up as follows: 73 each for A and B make 146, ten globals make 156, 73 each for C
    // and D make 302, and two layout ids make 304. Then come 64 ids for indices 73 to 88, 64 for
    // indices 89 to 104, and twelve sweep ids, giving 444 in all. This matches the landmarks
    // checked below.
    source ('a', 0, 72);
    source ('b', 0, 72);
    for (int k = 0; k < 10; ++k)
        ids.add ("g" + juce::String (k));
    source ('c', 0, 72);
    source ('d', 0, 72);
    ids.add ("morphPair");
    ids.add ("fourSourceMorph");
    // Indices 73 to 88 come for all four sources before any source's 89 to 104, so these groups
    // are not ordered source by source.
    for (char letter : { 'a', 'b', 'c', 'd' })
        source (letter, 73, 88);
    for (char letter : { 'a', 'b', 'c', 'd' })
        source (letter, 89, 104);
    ids.addArray ({ "morphSweepSeconds", "longMorphSweepSeconds", "morphSweepMaximumSeconds", "morphSweepPointB",
                    "morphSweepPointC", "morphSweepPointD", "morphSweepLoop", "morphSweepPingPong", "morphEnableA",
                    "morphEnableB", "morphEnableC", "morphEnableD" });
    return ids;
}

class ParameterModel : public testing::Test
{
protected:
    Processor processor;

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        // Looks the parameter up by id and reports the id as a failure when it is not found.
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Reads the atomic plain value in the parameter's own units, not the normalised 0..1 value.
    float raw (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (ParameterModel, HostSees444ParametersInRegistrationOrder)
{
    const auto& params = processor.getParameters();
    const auto expected = expectedOrder();
    ASSERT_EQ (params.size(), 444);
    ASSERT_EQ (expected.size(), 444);

    for (int i = 0; i < params.size(); ++i)
    {
        // Every host-visible entry must be a parameter with an id, or the position check cannot
        // read paramID.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, expected[i]) << "position " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (params[i]->isAutomatable());
    }

    // Landmarks of the host-visible order.
    const std::pair<int, const char*> landmarks[] = { { 73, "b0" },
                                                      { 146, "g0" },
                                                      { 156, "c0" },
                                                      { 302, "morphPair" },
                                                      { 303, "fourSourceMorph" },
                                                      { 304, "a73" },
                                                      { 368, "a89" },
                                                      { 432, "morphSweepSeconds" },
                                                      { 438, "morphSweepLoop" },
                                                      { 443, "morphEnableD" } };
    for (const auto& [position, id] : landmarks)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (params[position])->paramID, id);
}

TEST_F (ParameterModel, DisplayNames)
{
    // Per-source names are the source letter followed by a name, which for repeated groups may end
    // in an ordinal (a63 reads Gain point time 2). Global and sweep ids carry no letter.
    const std::pair<const char*, const char*> cases[] = {
        { "a0", "A Fundamental" },
        { "a16", "A Gain point time" },
        { "a63", "A Gain point time 2" },
        { "a68", "A Point width 3" },
        { "a70", "A Point gain 4" },
        { "a37", "A Pitch envelope level 1" },
        { "a41", "A Pitch envelope level 5" },
        { "a44", "A Pitch envelope time 4" },
        { "c51", "C Amplitude envelope time 3" },
        { "b53", "B Drive envelope level 1" },
        { "a80", "A Pitch point time 8" },
        { "b81", "B Pitch point offset 1" },
        { "d104", "D Body point gain offset 8" },
        { "c72", "C WAV duration" },
        { "g0", "Morph" },
        { "g9", "Pitch jitter" },
        { "morphPair", "Morph pair" },
        { "fourSourceMorph", "Four-source morph" },
        { "morphSweepMaximumSeconds", "Sweep max (s)" },
        { "longMorphSweepSeconds", "Extended sweep time" },
        { "morphSweepPointB", "Sweep arrival B" },
        { "morphSweepPingPong", "Sweep ping-pong" },
        { "morphEnableC", "Include source C" },
    };

    // A limit of 100 characters is long enough that none of these names is shortened.
    for (const auto& [id, name] : cases)
        EXPECT_EQ (param (id).getName (100), name) << id;
}

TEST_F (ParameterModel, KindsRangesSkewsAndLabels)
{
    // A dynamic_cast on a reference throws std::bad_cast on mismatch, which fails the test.
    for (const auto* id : { "a15", "d15" })
        EXPECT_EQ (dynamic_cast<ChoiceParameter&> (param (id)).choices, juce::StringArray ({ "Soft", "Hard", "Tape", "Tube" }));

    for (const auto* id : { "a19", "b22", "c25" })
        EXPECT_EQ (dynamic_cast<ChoiceParameter&> (param (id)).choices,
                   juce::StringArray ({ "Smooth", "Hard", "Round", "Bias", "Arc", "Sine", "Fold", "Steps", "Diode", "Soft knee",
                                        "Root", "Cubic" }));

    EXPECT_EQ (dynamic_cast<ChoiceParameter&> (param ("morphPair")).choices, juce::StringArray ({ "A/B", "C/D" }));

    for (const auto* id : { "a35", "d36", "g3", "g4", "g5", "g6", "g7", "fourSourceMorph", "morphSweepLoop", "morphSweepPingPong",
                            "morphEnableA", "morphEnableD" })
    {
        // Toggles are cast by pointer, so a mismatch shows as null rather than an exception. They
        // also report as boolean and carry no unit label.
        EXPECT_NE (dynamic_cast<ToggleParameter*> (&param (id)), nullptr) << id;
        EXPECT_TRUE (param (id).isBoolean()) << id;
        EXPECT_EQ (param (id).getLabel(), "") << id;
    }

    struct Case
    {
        const char* id;
        float minimum, maximum, skew;
        const char* label;
    };

    // Wide ranges use skew 0.5. The others are linear with skew 1.
    const Case cases[] = {
        { "a0", 25.0f, 150.0f, 0.5f, "Hz" },
        { "b1", 40.0f, 1800.0f, 0.5f, "Hz" },
        { "a2", 1.0f, 150.0f, 0.5f, "ms" },
        { "a4", 0.06f, 0.9f, 1.0f, "" },
        { "a13", -18.0f, 18.0f, 1.0f, "dB" },
        { "a37", 0.125f, 2.0f, 1.0f, "" },
        { "a44", 0.4f, 0.995f, 1.0f, "" },
        { "a45", 0.0f, 2.0f, 1.0f, "" },
        { "a50", 0.005f, 0.14f, 1.0f, "" },
        { "a59", 0.15f, 0.39f, 1.0f, "" },
        { "a61", 1.0f, 300.0f, 0.5f, "ms" },
        { "a62", 0.25f, 4.0f, 1.0f, "" },
        { "c66", 0.0f, 2000.0f, 0.5f, "ms" },
        { "c67", -18.0f, 18.0f, 1.0f, "dB" },
        { "c71", 2.0f, 500.0f, 0.5f, "ms" },
        { "a72", 0.02f, 30000.0f, 0.5f, "ms" },
        { "d81", -48.0f, 48.0f, 1.0f, "st" },
        { "a73", -1.0f, 1.0f, 1.0f, "" },
        { "a104", -1.0f, 1.0f, 1.0f, "" },
        { "a28", 0.0f, 30.0f, 1.0f, "ms" },
        { "a29", 2.0f, 100.0f, 1.0f, "ms" },
        { "g2", 35.0f, 3500.0f, 0.5f, "Hz" },
        { "g8", 0.0f, 1.5f, 1.0f, "" },
        { "g9", 0.0f, 15.0f, 1.0f, "%" },
        { "morphSweepSeconds", 0.5f, 60.0f, 1.0f, "s" },
        { "longMorphSweepSeconds", 0.0f, 3600.0f, 0.5f, "s" },
        { "morphSweepMaximumSeconds", 1.0f, 3600.0f, 0.5f, "s" },
        { "morphSweepPointC", 0.0f, 1.0f, 1.0f, "" },
    };

    for (const auto& c : cases)
    {
        auto* f = dynamic_cast<juce::AudioParameterFloat*> (&param (c.id));
        ASSERT_NE (f, nullptr) << c.id;
        EXPECT_FLOAT_EQ (f->range.start, c.minimum) << c.id;
        EXPECT_FLOAT_EQ (f->range.end, c.maximum) << c.id;
        EXPECT_FLOAT_EQ (f->range.skew, c.skew) << c.id;
        // Every float parameter shares the same 0.001 interval.
        EXPECT_FLOAT_EQ (f->range.interval, 0.001f) << c.id;
        EXPECT_EQ (f->getLabel(), c.label) << c.id;

        // A quarter of a wide range sits at the middle of the control.
        if (c.skew != 1.0f)
            EXPECT_NEAR (f->convertTo0to1 (c.minimum + (c.maximum - c.minimum) * 0.25f), 0.5f, 1e-3f) << c.id;
    }
}

TEST_F (ParameterModel, DefaultsOfEverySource)
{
    // The columns that differ between sources, then values shared by all four.
    const int indices[] = { 0, 1, 2, 3, 4, 5, 7, 9 };
    // columns[s][k] is the default of index indices[k] for source s. The four rows are the first
    // four factory preset rows in the preset tests.
    const float columns[4][8] = { { 51, 420, 23, 430, 0.27f, 0.22f, 0.07f, 0.23f },
                                  { 59, 730, 10, 250, 0.23f, 0.42f, 0.13f, 0.37f },
                                  { 38, 180, 47, 920, 0.43f, 0.07f, 0.02f, 0.08f },
                                  { 56, 950, 8, 180, 0.19f, 0.55f, 0.15f, 0.5f } };

    // A fresh parameter reads its default after the framework's round trip through
    // the normalised range and the 0.001 grid, which can move it by a few ulps.
    auto near = [] (float actual, float expected)
    { return std::abs (actual - expected) <= 1e-5f * std::max (1.0f, std::abs (expected)); };

    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 8; ++k)
            EXPECT_PRED2 (near, raw (ParameterIds::source (s, indices[k])), columns[s][k]) << s << "/" << indices[k];

    const std::pair<const char*, float> shared[] = {
        { "c8", 0.48f },
        { "b6", 2900.0f },
        { "d10", 65.0f },
        { "a11", 9700.0f },
        { "a14", 1.2f },
        { "b15", 0.0f },
        { "a21", 90.0f },
        { "a24", 40.0f },
        { "c29", 100.0f },
        { "a34", 0.55f },
        { "d35", 0.0f },
        { "a36", 0.0f },
        { "b41", 1.0f },
        { "a42", 0.06f },
        { "a43", 0.22f },
        { "a44", 0.55f },
        { "b61", 8.0f },
        { "c62", 1.0f },
        { "d69", 70.0f },
        { "d71", 24.0f },
        { "a72", 400.0f },
        { "a73", -1.0f },
        { "d96", -1.0f },
        { "c104", 0.0f },
        { "g0", 0.25f },
        { "g1", 0.65f },
        { "g2", 150.0f },
        { "g3", 0.0f },
        { "g4", 0.0f },
        { "g5", 1.0f },
        { "g6", 1.0f },
        { "g7", 1.0f },
        { "g8", 0.8f },
        { "g9", 0.0f },
        { "morphPair", 0.0f },
        { "fourSourceMorph", 1.0f },
        { "morphSweepSeconds", 4.0f },
        { "longMorphSweepSeconds", 0.0f },
        { "morphSweepMaximumSeconds", 60.0f },
        { "morphSweepPointD", 1.0f },
        { "morphSweepLoop", 1.0f },
        { "morphSweepPingPong", 0.0f },
        { "morphEnableA", 1.0f },
        { "morphEnableD", 1.0f },
    };

    for (const auto& [id, value] : shared)
        EXPECT_PRED2 (near, raw (id), value) << id;

    // The arrivals default to 1/3 and 2/3, which the 0.001 grid turns into 0.333 and 0.667.
    EXPECT_FLOAT_EQ (param ("morphSweepPointB").convertFrom0to1 (param ("morphSweepPointB").getDefaultValue()), 0.333f);
    // The raw value may be 1/3 itself or the grid's 0.333, and both lie within 0.0005 of 1/3.
    EXPECT_NEAR (raw ("morphSweepPointB"), 1.0f / 3.0f, 0.0005f);
    EXPECT_NEAR (raw ("morphSweepPointC"), 2.0f / 3.0f, 0.0005f);

    // Every per-source default is the source's factory preset row.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < numSourceParameters; ++i)
            EXPECT_PRED2 (near, raw (ParameterIds::source (s, i)), defaultParameterValue (s, i)) << s << "/" << i;
}

TEST_F (ParameterModel, DescriptorsAndDefaultValueLookups)
{
    // parameterDescriptor takes an index within a source. Index 40 has an empty descriptor name
    // yet still a range minimum.
    EXPECT_EQ (parameterDescriptor (40).name, "");
    EXPECT_FLOAT_EQ (parameterDescriptor (40).minimum, 0.125f);
    EXPECT_FLOAT_EQ (parameterDescriptor (48).minimum, 0.0f);
    EXPECT_EQ (parameterDescriptor (66).name, "Gain point time");
    EXPECT_EQ (parameterDescriptor (90).name, "Body point time");
    EXPECT_EQ (parameterDescriptor (84).unit, "st");

    // The first argument is the preset number, 0 to 15, and the second is the index within a
    // source.
    EXPECT_FLOAT_EQ (defaultParameterValue (7, 1), 1180.0f); // "Glass Edge" start pitch
    EXPECT_FLOAT_EQ (defaultParameterValue (15, 3), 1280.0f);
    EXPECT_FLOAT_EQ (defaultParameterValue (7, 6), 2900.0f); // not part of a preset
    EXPECT_FLOAT_EQ (defaultParameterValue (12, 9), 0.13f);
}

TEST_F (ParameterModel, FloatValuesSnapToThousandthsFromTheMinimum)
{
    struct Case
    {
        const char* id;
        float requested, expected;
    };

    // The grid counts from the range minimum. a50 starts at 0.005, so 0.0123 becomes 0.005 + 7 ×
    // 0.001 = 0.012. a0 starts at 25, so 51.2346 rounds to 26.235 above the minimum, which is
    // 51.235.
    for (const auto& c : { Case{ "a4", 0.31234f, 0.312f }, Case{ "g0", 0.4567f, 0.457f }, Case{ "a0", 51.2346f, 51.235f },
                           Case{ "a50", 0.0123f, 0.012f } })
    {
        auto& p = param (c.id);
        // The value goes through its normalised form, as a host would send it, and the parameter
        // snaps it on the way in.
        p.setValueNotifyingHost (p.convertTo0to1 (c.requested));
        EXPECT_NEAR (raw (c.id), c.expected, 2e-5f) << c.id;
    }
}

TEST (ParameterGrid, SnapsInDoublePrecisionAndKeepsTheNearestFloat)
{
    // The framework's float snapping put a fresh 250 ms at 250.0000152587891 and
    // 420 Hz at 420.00003.
    struct Case
    {
        float start, end, value, expected;
    };

    // The value is rounded to the nearest step above start, clamped to the range, and returned as
    // the float nearest that grid value. So 51.0004 goes down to 51 and 51.0006 up to 51.001. From
    // -18, -0.0004 rounds to 0, and values outside the range land on an end.
    const Case cases[] = {
        { 40.0f, 2000.0f, 250.0000152587891f, 250.0f },
        { 40.0f, 1800.0f, 420.00003f, 420.0f },
        { 25.0f, 150.0f, 51.0004f, 51.0f },
        { 25.0f, 150.0f, 51.0006f, 51.001f },
        { 0.02f, 30000.0f, 400.0004f, 400.0f },
        { 0.005f, 0.14f, 0.0604f, 0.06f },
        { 0.0f, 1.0f, 1.0f / 3.0f, 0.333f },
        { -18.0f, 18.0f, -0.0004f, 0.0f },
        { -48.0f, 48.0f, -12.3456f, -12.346f },
        { 0.0f, 1.0f, -0.2f, 0.0f },
        { 0.0f, 1.0f, 7.0f, 1.0f },
        { 0.02f, 30000.0f, 1.0e9f, 30000.0f },
    };

    // The comparison is exact, so the result must be the nearest float, not merely close to it.
    for (const auto& c : cases)
        EXPECT_EQ (snapToParameterGrid (c.start, c.end, c.value), c.expected) << c.start << " " << c.value;
}

TEST_F (ParameterModel, FreshValuesSitExactlyOnTheGrid)
{
    // Every continuous parameter whose default is on the 0.001 grid reads the float
    // nearest that grid value, exactly (the arrivals 1/3 and 2/3 are not on the grid).
    int checked = 0;

    for (const auto& entry : parameterCatalogue())
    {
        // The table default is rounded to thousandths in double. Defaults more than 1e-6 away from
        // that, and all non-continuous kinds, are skipped.
        const double onGrid = std::round ((double) entry.info.defaultValue * 1000.0) / 1000.0;

        if (entry.info.kind != ParameterKind::continuous || std::abs (onGrid - (double) entry.info.defaultValue) > 1.0e-6)
            continue;

        // Where neighbouring normalised floats land more than a grid step apart (Low-pass
        // around 9700 Hz: 0.0016 Hz), not every grid value can be carried; the value is
        // then within one such step of the table's.
        auto& p = param (entry.id);
        const float normalised = p.getDefaultValue();
        const auto& range = p.getNormalisableRange();
        // step is the plain-value gap between the default's normalised float and the next float
        // above it, which is the finest change the normalised form can carry at that point.
        const float step =
            std::abs (range.convertFrom0to1 (std::nextafter (normalised, 2.0f)) - range.convertFrom0to1 (normalised));

        if (step > parameterInterval)
            EXPECT_NEAR (raw (entry.id), (float) onGrid, step) << entry.id;
        else
            EXPECT_EQ (raw (entry.id), (float) onGrid) << entry.id;

        ++checked;
    }

    // More than 380 parameters must be checked, so the loop cannot pass by skipping nearly
    // everything.
    EXPECT_GT (checked, 380);
    // b3 and a1 default to the 250 ms and 420 Hz named above, and must read back exactly.
    EXPECT_EQ (raw ("b3"), 250.0f);
    EXPECT_EQ (raw ("a1"), 420.0f);
}

TEST_F (ParameterModel, AFreshKickLastsExactlyItsDuration)
{
    // 430 ms at 48 kHz is 20640 samples; a duration a few ulps above 430 made it 20641.
    EXPECT_EQ (processor.renderVuru (1, -1, 0, 36).getNumSamples(), 20640);
    // The first argument picks the source as the preview codes do: 1 is A with 430 ms, and 2 is B
    // with 250 ms. At 48 kHz, 250 ms is 250 × 48 = 12000 samples.
    EXPECT_EQ (processor.renderVuru (2, -1, 0, 36).getNumSamples(), 12000);
}
