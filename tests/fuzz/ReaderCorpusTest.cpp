// Replays the fuzz targets' seed corpora and every regression input (the
// minimised inputs of faults the fuzzers found) through the same reader checks,
// so that every build guards them, not only the fuzzing build.

#include "fuzz/ProcessorProbe.h"
#include "fuzz/ReaderChecks.h"

#include <gtest/gtest.h>

namespace
{
juce::File fuzzFolder()
{
    // The root folder comes from the VURU_FUZZ_FOLDER macro.
    return juce::File (VURU_FUZZ_FOLDER);
}

juce::Array<juce::File> inputsOf (const juce::String& kind, const juce::String& target)
{
    // Lists every file directly inside kind/target, without looking into subfolders.
    return fuzzFolder().getChildFile (kind).getChildFile (target).findChildFiles (juce::File::findFiles, false, "*");
}

class ReaderCorpus : public testing::TestWithParam<std::string>
{
protected:
    // Runs once after all tests of the suite, so any state the checks keep lives across every
    // replayed file.
    static void TearDownTestSuite() { vurufuzz::releaseCheckState(); }

    const vurufuzz::Target& target() const { return *vurufuzz::findTarget (GetParam()); }

    // A file that cannot be loaded stops this replay through ASSERT; an empty problem string means
    // the input passed its check.
    void replay (const juce::Array<juce::File>& files)
    {
        for (auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
            const auto problem = target().check (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            EXPECT_TRUE (problem.isEmpty()) << file.getFileName() << ": " << problem;
        }
    }
};

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;

    for (auto& t : vurufuzz::targets())
        names.emplace_back (t.name);

    return names;
}
} // namespace

TEST_P (ReaderCorpus, EverySeedPassesItsCheck)
{
    const auto seeds = inputsOf ("corpus", GetParam());
    // Requiring at least two seeds makes a missing or nearly empty corpus folder a failure, not a
    // silent pass.
    EXPECT_GE (seeds.size(), 2) << "the seed corpus of " << GetParam() << " is missing";
    replay (seeds);
}

TEST_P (ReaderCorpus, EveryRegressionInputPassesItsCheck)
{
    // A target may have no regression inputs, in which case this replays nothing.
    replay (inputsOf ("regressions", GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Targets, ReaderCorpus, testing::ValuesIn (targetNames()), [] (const auto& info) { return info.param; });

// The checks are only worth their corpus if they can fail: the probes they are
// built from must see each kind of fault.
TEST (ReaderCheckProbes, SeeAChangedValueSampleRootPropertyOrUndoStep)
{
    // Each step takes a new snapshot after the previous change, so each difference shows only the
    // latest change.
    Processor p;
    const auto before = vurufuzz::takeSnapshot (p);
    EXPECT_TRUE (vurufuzz::describeDifference (p, before, vurufuzz::takeSnapshot (p)).isEmpty());

    p.model.setParameterValue ("g0", 0.5f);
    EXPECT_TRUE (vurufuzz::describeDifference (p, before, vurufuzz::takeSnapshot (p)).contains ("g0"));

    const auto moved = vurufuzz::takeSnapshot (p);
    // Installing a sample at index 2 is expected to be reported as source C.
    p.installSourceSample (2, std::make_shared<ombrel::WaveSample> (ombrel::WaveSample { 8000.0f, "x.wav", { 0.5f } }));
    EXPECT_TRUE (vurufuzz::describeDifference (p, moved, vurufuzz::takeSnapshot (p)).contains ("source C"));

    const auto withSample = vurufuzz::takeSnapshot (p);
    p.parameters.state.setProperty ("favouriteKicks", 3, nullptr);
    EXPECT_TRUE (vurufuzz::describeDifference (p, withSample, vurufuzz::takeSnapshot (p)).contains ("root"));

    p.model.beginNamedEdit ("Edit");
    p.model.setParameterValue ("g1", 0.5f);
    p.model.flushParameters();
    const auto edited = vurufuzz::takeSnapshot (p);
    // Clearing the undo history after a named edit is expected to show as an undo difference.
    p.undoManager.clearUndoHistory();
    EXPECT_TRUE (vurufuzz::describeDifference (p, edited, vurufuzz::takeSnapshot (p)).contains ("undo"));
}

TEST (ReaderCheckProbes, SeeSamplesAndOutputThatBreakTheLimits)
{
    Processor p;
    EXPECT_TRUE (vurufuzz::checkInvariants (p).isEmpty());
    EXPECT_TRUE (vurufuzz::checkRender (p).isEmpty());

    struct Case
    {
        float rate;
        std::vector<float> samples;
    };

    // Each case should be flagged on source B: a NaN sample, a sample above 1, a rate below 8000
    // Hz, no frames, and 240001 frames.
    const Case broken[] = { { 8000.0f, { 0.1f, std::numeric_limits<float>::quiet_NaN() } },
                            { 8000.0f, { 1.5f } },
                            { 7999.0f, { 0.1f } },
                            { 8000.0f, {} },
                            { 8000.0f, std::vector<float> (240001, 0.0f) } };

    for (const auto& c : broken)
    {
        p.installSourceSample (1, std::make_shared<ombrel::WaveSample> (ombrel::WaveSample { c.rate, "bad.wav", c.samples }));
        EXPECT_TRUE (vurufuzz::checkInvariants (p).contains ("source B")) << c.rate << " Hz, " << c.samples.size() << " frames";
    }

    // The sample is removed first, so that only the NaN parameter can cause the report.
    p.installSourceSample (1, nullptr);
    p.parameters.getRawParameterValue ("g8")->store (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (vurufuzz::checkInvariants (p).contains ("g8"));
}

TEST (ReaderCheckProbes, ExpectedWavesFollowTheAcceptanceRules)
{
    auto element = [] (const juce::String& rate, const juce::String& text)
    {
        juce::XmlElement e ("WAV_A");
        e.setAttribute ("name", "k.wav");
        e.setAttribute ("rate", rate);
        e.addTextElement (text);
        return e;
    };

    // The expected wave clamps 2.5 to 1 and −7 to −1, and reads infinity as 0.
    const float values[] = { 0.5f, 2.5f, -7.0f, std::numeric_limits<float>::infinity() };
    const auto text = juce::Base64::toBase64 (values, sizeof (values));

    const auto accepted = vurufuzz::expectedWaveOf (element ("44100.0", text));
    ASSERT_TRUE (accepted.has_value());
    EXPECT_EQ (accepted->samples, (std::vector<float> { 0.5f, 1.0f, -1.0f, 0.0f }));

    // Rejected inputs: a rate of 7999, Base64 with a trailing newline, and 6 bytes, which is not a
    // whole number of floats.
    EXPECT_FALSE (vurufuzz::expectedWaveOf (element ("7999", text)).has_value());
    EXPECT_FALSE (vurufuzz::expectedWaveOf (element ("44100", text + "\n")).has_value());
    EXPECT_FALSE (vurufuzz::expectedWaveOf (element ("44100", juce::Base64::toBase64 (values, 6))).has_value());

    auto installed = std::make_shared<ombrel::WaveSample> (ombrel::WaveSample { 44100.0f, "k.wav", accepted->samples });
    // compareWave fails on a changed sample, on a missing installed sample, and on a missing
    // expected wave.
    EXPECT_TRUE (vurufuzz::compareWave (installed, accepted, 0).isEmpty());
    installed->samples[1] = 0.9f;
    EXPECT_FALSE (vurufuzz::compareWave (installed, accepted, 0).isEmpty());
    EXPECT_FALSE (vurufuzz::compareWave (nullptr, accepted, 0).isEmpty());
    EXPECT_FALSE (vurufuzz::compareWave (installed, std::nullopt, 0).isEmpty());
}
