// A voice's lanes recorded once and mixed again for other global values: what a
// display following a morph sweep does instead of rendering every source again.
// Each mix must be, bit for bit, what a fresh voice plays with those values.

#include "EngineFixtures.h"
#include "LaneMix.h"
#include "VuruVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace ombrel;
using namespace ombrel::test;

namespace
{
// One rate serves the recording, the fresh render and the WAV lane, so every path sees the same
// sample period.
constexpr float rate = 48000.0f;

// One set of sources to start a voice with; when samples is shorter than settings, the remaining
// lanes get a null sample.
struct Lanes
{
    const char* name;
    std::vector<SourceSettings> settings;
    std::vector<WaveSamplePtr> samples;
    float pitchFactor = 1.0f, velocityGain = 1.0f;

    // startVoice takes fixed arrays, so the settings are copied into arrays of maxLanes entries;
    // settings must not hold more than maxLanes sources.
    void startOn (VuruVoice& voice) const
    {
        SourceSettings copies[VuruVoice::maxLanes];
        WaveSamplePtr held[VuruVoice::maxLanes];

        for (size_t i = 0; i < settings.size(); ++i)
        {
            copies[i] = settings[i];
            held[i] = i < samples.size() ? samples[i] : nullptr;
        }

        startVoice (voice, copies, held, (int) settings.size(), pitchFactor, velocityGain);
    }
};

// One set of global values with the source mask and direct-return blend handed to both the render
// and the mix; 15 includes all four sources, and -1 is what the morph cases use for no direct
// return.
struct Globals
{
    const char* name;
    GlobalSettings values;
    int mask = 15;
    float returnBlend = -1.0f;
};

GlobalSettings defaults()
{
    return { 0.25f, 0.65f, 150.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.0f };
}

// Starts from the defaults and overwrites entries by their gp index; a later pair for the same
// index wins.
GlobalSettings with (std::initializer_list<std::pair<int, float>> changes)
{
    auto g = defaults();

    for (const auto& [index, value] : changes)
        g[(size_t) index] = value;

    return g;
}

/** The first sample where two renders differ in a bit, or "" when none does. */
std::string firstDifference (const std::vector<float>& expected, const std::vector<float>& actual)
{
    if (expected.size() != actual.size())
        return "lengths differ";

    // Bit patterns are compared rather than values, so 0.0 against -0.0 counts as a difference and
    // a NaN matches the same NaN.
    for (size_t k = 0; k < expected.size(); ++k)
        if (std::bit_cast<uint32_t> (expected[k]) != std::bit_cast<uint32_t> (actual[k]))
            return "sample " + std::to_string (k) + ": " + std::to_string (actual[k]) + " instead of "
                   + std::to_string (expected[k]);

    return {};
}
} // namespace

TEST (LaneRecording, MixingTheRecordedLanesAgainGivesWhatAFreshVoicePlaysBitForBit)
{
    // Factory setting 5 altered through setStage, so the second lane of the last set is not a
    // plain factory preset.
    auto driven = factorySettings (5);
    setStage (driven, 1, 0.7f, 120.0f, 2);

    // Only the last set has a WAV lane (0.4 held for 9000 samples) and a pitch factor and velocity
    // gain other than 1; the pitch factor reaches the recording through startOn, while the
    // velocity gain is handed to mixLanes again below.
    const Lanes laneSets[] = {
        { "one lane", { factorySettings (0) }, {} },
        { "two lanes", { factorySettings (2), factorySettings (3) }, {} },
        { "four lanes", { factorySettings (0), factorySettings (1), factorySettings (2), factorySettings (3) }, {} },
        { "four lanes, one a WAV, transposed and softer",
          { factorySettings (4), driven, factorySettings (9), transparentSource() },
          { nullptr, nullptr, nullptr, constantWave (0.4f, 9000, rate) },
          1.5f,
          0.7f },
    };

    // A NaN morph checks that the render and the mix treat a non-number in the same way.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The direct-return case excludes B (mask 0b1101) and blends at 0.4.
    const Globals globalSets[] = {
        { "defaults", defaults() },
        { "morph at 0.6, no clean attack", with ({ { gp::morph, 0.6f }, { gp::cleanAttack, 0.0f } }) },
        { "split morph with a high crossover and match level", with ({ { gp::morph, 0.9f },
                                                                       { gp::lowMorph, 0.1f },
                                                                       { gp::splitMorph, 1.0f },
                                                                       { gp::crossoverHz, 900.0f },
                                                                       { gp::matchLevel, 1.0f } }) },
        { "a sweep's direct return without B", with ({ { gp::morph, 0.95f } }), 0b1101, 0.4f },
        { "morph not a number, output above full scale", with ({ { gp::morph, nan }, { gp::output, 1.7f } }) },
    };

    for (const auto& lanes : laneSets)
    {
        // Recorded once, as a display keeps them.
        auto recorded = std::make_unique<VuruVoice>();
        lanes.startOn (*recorded);
        // The voice's length rounded up to whole samples, plus 16 because its float clock can end
        // a sample or two past that count; a 500 ms voice gives 24000 + 16 = 24016.
        const int room = (int) std::ceil (recorded->lengthMs * rate / 1000.0f) + 16;
        // The lane buffer holds maxLanes floats for each sample of room.
        std::vector<float> laneSamples ((size_t) room * VuruVoice::maxLanes), timesMs ((size_t) room);
        const int numRecorded = recordLanes (*recorded, rate, laneSamples.data(), timesMs.data(), room);
        // Recording runs the voice to its end, which is why it happens once per lane set and the
        // recording is reused for every global set.
        EXPECT_FALSE (recorded->isSounding()) << lanes.name << ": the recording runs to the voice's end";

        for (const auto& globals : globalSets)
        {
            SCOPED_TRACE (std::string (lanes.name) + ", " + globals.name);

            // Each global set needs its own fresh voice, because rendering uses up the voice it
            // runs on.
            auto fresh = std::make_unique<VuruVoice>();
            lanes.startOn (*fresh);
            // Both buffers start at zero and span room, so samples past the voice's end must be
            // zero in the fresh render as well.
            std::vector<float> expected ((size_t) room, 0.0f);
            renderVoice (*fresh, globals.values, rate, globals.mask, globals.returnBlend, expected.data(), room);

            const int count = (int) lanes.settings.size();
            MorphCoefficients coefficients;
            // Only more than one lane gets morph coefficients; a single lane is mixed with a null
            // morph, and the pointer refers into coefficients, which must outlive mixLanes.
            const auto* morph =
                count > 1 ? &updateMorph (coefficients, globals.values, rate, globals.mask, globals.returnBlend, count) : nullptr;
            LaneMixInput input;
            input.lanes = laneSamples.data();
            input.timesMs = timesMs.data();
            input.numSamples = numRecorded;
            input.laneCount = count;
            input.velocityGain = lanes.velocityGain;
            // Zeroed state for each lane, so every mix starts from rest as a fresh voice does.
            float low[VuruVoice::maxLanes]{};
            std::vector<float> mixed ((size_t) room, 0.0f);
            mixLanes (input, globals.values, morph, globals.returnBlend, low, mixed.data());

            EXPECT_EQ (firstDifference (expected, mixed), "");
            // Requiring a peak above 0.05 rules out a pass in which both renders are silent.
            EXPECT_GT (*std::max_element (expected.begin(), expected.end()), 0.05f) << "the kick sounds";
        }
    }
}

TEST (LaneRecording, StopsAtTheVoicesEndOrTheRoomGivenAndGoesOnFromThere)
{
    const SourceSettings settings[] = { factorySettings (0), factorySettings (3) };
    WaveSamplePtr none[2];
    // Two voices started the same way: one is recorded in a single call, the other in two pieces.
    VuruVoice whole, pieces;
    startVoice (whole, settings, none, 2, 1.0f, 1.0f);
    startVoice (pieces, settings, none, 2, 1.0f, 1.0f);

    const int expectedSamples = (int) std::ceil (whole.lengthMs * rate / 1000.0f);
    // 100 samples above the expected count, so the whole recording is never cut short by room.
    const int room = expectedSamples + 100;
    std::vector<float> lanesWhole ((size_t) room * 4), timesWhole ((size_t) room);
    std::vector<float> lanesPieces ((size_t) room * 4), timesPieces ((size_t) room);

    const int numWhole = recordLanes (whole, rate, lanesWhole.data(), timesWhole.data(), room);
    // The voice's clock steps in floats, so its end lands a sample or two off the exact count.
    EXPECT_NEAR (numWhole, expectedSamples, 4) << "the voice's length, in samples";
    // Times are in ms for each sample, so the last recorded time lies before the voice's length.
    EXPECT_LT (timesWhole[(size_t) numWhole - 1], whole.lengthMs);

    // A piece that ends inside a block, then the rest.
    const int first = recordLanes (pieces, rate, lanesPieces.data(), timesPieces.data(), 1000);
    EXPECT_EQ (first, 1000);
    // The second piece goes on 1000 samples in: 4000 floats into the lane buffer (four per sample)
    // and 1000 into the times.
    const int rest = recordLanes (pieces, rate, lanesPieces.data() + 4000, timesPieces.data() + 1000, room - 1000);
    // The two pieces add up to the single run and match it exactly, so recording resumes where the
    // previous call stopped; the unused tails stay zero in both buffers.
    EXPECT_EQ (first + rest, numWhole);
    EXPECT_EQ (lanesPieces, lanesWhole);
    EXPECT_EQ (timesPieces, timesWhole);

    EXPECT_EQ (recordLanes (pieces, rate, lanesPieces.data(), timesPieces.data(), room), 0) << "an ended voice records nothing";
}
