/*
 * Checks the engine's voice render against the per-sample reference formulas, lane by lane, for
 * lists of scenarios that each hold up to a voice's worth of lane settings, optional WAV samples,
 * a sample rate and a pitch factor. compare() starts one reference source per lane and then the
 * voice with the same settings, and steps until the voice stops sounding. At each step it
 * evaluates the reference at the voice's elapsed time and records the worst deviation, the loudest
 * reference sample and whether every output was finite. expectWithinTolerance turns those figures
 * into assertions. The fixture runs each suite test once with wide math off and once with it on. A
 * last test checks renderSource for a single source on its own.
 */
#include "ReferenceRender.h"
#include "FactorySettings.h"
#include "VuruVoice.h"
#include "WideMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ombrel;
using test::everyStage;
using test::setBand;
using test::setStage;

/*  The engine's render against the straightforward per-sample form of every
    formula (ReferenceRender.h): whole renders of every factory kick and of
    stress settings that switch on every stage, every shaper and clip curve,
    pitch and body points, WAV bodies, long fades and extreme pitches. Every
    output sample must stay within 1e−4 (−80 dB of full scale), in the baseline
    build of the lanes and in the AVX2 + FMA one where this processor runs it.
*/

namespace
{
// One voice's render: lane settings, a sample per lane where given, and the rate and pitch factor
// that both the voice and the reference receive.
struct Scenario
{
    std::string name;
    std::vector<SourceSettings> lanes;
    // When this list is shorter than the lane list, the remaining lanes get a null sample.
    std::vector<WaveSamplePtr> samples; // one per lane, may be empty
    float sampleRate = 48000.0f;
    float pitchFactor = 1.0f;
};

// Totals gathered over every lane and every sample of a whole render.
struct Comparison
{
    double largestDeviation = 0.0;
    // Peak of the reference output, used to reject renders too quiet for the deviation to mean
    // anything.
    double largestReference = 0.0;
    // Counts lane samples, so four lanes over N voice samples give 4N.
    long long samplesCompared = 0;
    // Combined with &=, so a single NaN or infinite lane sample keeps this false for the rest of
    // the render.
    bool finite = true;
};

// The lane list must not be longer than VuruVoice::maxLanes, because the working arrays have that
// fixed size.
Comparison compare (const Scenario& scenario)
{
    const int count = (int) scenario.lanes.size();
    // Zero-initialised, so any lanes past count keep default settings.
    SourceSettings settings[VuruVoice::maxLanes] {};
    WaveSamplePtr samples[VuruVoice::maxLanes];
    test::reference::Source reference[VuruVoice::maxLanes];

    for (int i = 0; i < count; ++i)
    {
        settings[i] = scenario.lanes[(size_t) i];
        samples[i] = i < (int) scenario.samples.size() ? scenario.samples[(size_t) i] : nullptr;
        // Each reference lane starts from the same settings and sample that the voice is given.
        test::reference::start (reference[i], settings[i], samples[i]);
    }

    auto voice = std::make_unique<VuruVoice>();
    startVoice (*voice, settings, samples, count, scenario.pitchFactor, 1.0f);

    Comparison result;
    const float rate = scenario.sampleRate;

    // The voice decides how long the render lasts; the reference is sampled for as long as the
    // voice sounds.
    while (voice->isSounding())
    {
        // Cleared on every pass, so a lane the voice does not write reads as 0.
        float lanes[VuruVoice::maxLanes] {};
        // The time is read before renderLanes, and the reference is evaluated at that time for
        // this sample.
        const float t = voice->elapsedMs();
        renderLanes (*voice, rate, lanes);

        for (int i = 0; i < count; ++i)
        {
            const float expected = test::reference::sample (reference[i], settings[i], t, rate, scenario.pitchFactor);
            result.finite &= std::isfinite (lanes[i]);
            // The float difference is widened to double only for the running maximum.
            result.largestDeviation = std::max (result.largestDeviation, (double) std::abs (lanes[i] - expected));
            result.largestReference = std::max (result.largestReference, (double) std::abs (expected));
            ++result.samplesCompared;
        }
    }

    return result;
}

// Reports each scenario under its name and prints its sample count and worst deviation, even when
// it passes.
void expectWithinTolerance (const std::vector<Scenario>& scenarios)
{
    for (const auto& s : scenarios)
    {
        const auto c = compare (s);
        EXPECT_TRUE (c.finite) << s.name;
        EXPECT_LE (c.largestDeviation, 1e-4) << s.name;
        // Guards against a trivial pass: if both sides were silent the deviation would be 0, and
        // this check fails instead.
        EXPECT_GT (c.largestReference, 0.05) << s.name << " is too quiet to show anything";
        std::printf ("  %-40s %8lld samples, largest deviation %.3g\n", s.name.c_str(), c.samplesCompared, c.largestDeviation);
    }
}

// Leaves samples empty and pitchFactor at 1.
Scenario lanesOf (std::string name, std::vector<SourceSettings> lanes, float rate = 48000.0f)
{
    Scenario s;
    s.name = std::move (name);
    s.lanes = std::move (lanes);
    s.sampleRate = rate;
    return s;
}

/** Four lanes made from factory kicks `first` … `first + 3`, each changed by `edit` (lane index given). */
Scenario editedKicks (std::string name, int first, const std::function<void (SourceSettings&, int)>& edit, float rate = 48000.0f)
{
    std::vector<SourceSettings> lanes;

    for (int i = 0; i < 4; ++i)
    {
        // The kick index wraps modulo 16, so first = 15 gives kicks 15, 0, 1 and 2.
        auto p = test::factorySettings ((first + i) % 16);
        edit (p, i);
        lanes.push_back (p);
    }

    return lanesOf (std::move (name), std::move (lanes), rate);
}

// The parameter selects the build: true runs the wide-math lanes, false the baseline ones.
class ReferenceRender : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The wide-math case can only run where the processor has the instructions, so it is
        // skipped otherwise rather than failed.
        if (GetParam() && ! wideMathAvailable())
            GTEST_SKIP() << "this processor has no AVX2 + FMA";

        allowWideMath (GetParam());
        // Confirms the switch took effect, so a baseline run cannot silently use wide math.
        ASSERT_EQ (useWideMath(), GetParam());
    }

    // Allows wide math again whatever the parameter was, so later tests do not inherit the
    // baseline setting.
    void TearDown() override { allowWideMath (true); }
};
} // namespace

// The names give the two instances the suffixes "baseline" and "wideMath".
INSTANTIATE_TEST_SUITE_P (Builds, ReferenceRender, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& info) { return info.param ? "wideMath" : "baseline"; });

TEST_P (ReferenceRender, everyFactoryKickStaysWithinTolerance)
{
    std::vector<Scenario> scenarios;

    // first takes 0, 4, 8 and 12, so the four groups cover all 16 factory kicks, each once as it
    // is and once transposed.
    for (int first = 0; first < 16; first += 4)
    {
        scenarios.push_back (editedKicks ("factory " + std::to_string (first) + "-" + std::to_string (first + 3), first,
                                          [] (SourceSettings&, int) {}));

        // The same a fifth higher (key tracking) at 44.1 kHz.
        auto s = editedKicks (
            "factory " + std::to_string (first) + "-" + std::to_string (first + 3) + ", 44.1 kHz, +7 st", first,
            [] (SourceSettings&, int) {}, 44100.0f);
        // 2^(7/12) ≈ 1.4983, seven semitones up.
        s.pitchFactor = std::exp2 (7.0f / 12.0f);
        scenarios.push_back (s);
    }

    // Single lanes and pairs take the same path.
    scenarios.push_back (lanesOf ("one lane", { test::factorySettings (5) }));
    // Two lanes at 96 kHz also cover a voice with fewer lanes at a third rate.
    scenarios.push_back (lanesOf ("two lanes", { test::factorySettings (7), test::factorySettings (14) }, 96000.0f));

    expectWithinTolerance (scenarios);
}

TEST_P (ReferenceRender, everyStageOnStaysWithinTolerance)
{
    std::vector<Scenario> scenarios;

    // everyStage receives the lane index as its second argument, so each lane can be edited
    // differently.
    for (int first : { 0, 5, 10 })
        scenarios.push_back (editedKicks ("every stage from kick " + std::to_string (first), first, everyStage));

    scenarios.push_back (editedKicks ("every stage, 44.1 kHz", 3, everyStage, 44100.0f));
    scenarios.push_back (editedKicks ("every stage, 96 kHz", 9, everyStage, 96000.0f));

    expectWithinTolerance (scenarios);
}

TEST_P (ReferenceRender, everyShaperAndClipStaysWithinTolerance)
{
    std::vector<Scenario> scenarios;

    // Each drive style in all three stages, moderate and full amounts.
    for (int group = 0; group < 3; ++group)
    {
        for (float amount : { 0.3f, 1.0f })
        {
            // Three groups of four lanes give styles 0 to 11, each style = group × 4 + lane, with
            // the same style used in all three stages.
            scenarios.push_back (editedKicks ("drive styles " + std::to_string (group * 4) + "-" + std::to_string (group * 4 + 3)
                                                  + " at " + std::to_string (amount),
                                              group * 4,
                                              [group, amount] (SourceSettings& p, int lane)
                                              {
                                                  const int style = group * 4 + lane;
                                                  // Stage amounts fall as full, 0.7 and 0.5 of amount,
                                                  // with decays of 300, 600 and 1500 ms.
                                                  setStage (p, 0, amount, 300.0f, style);
                                                  setStage (p, 1, amount * 0.7f, 600.0f, style);
                                                  setStage (p, 2, amount * 0.5f, 1500.0f, style);
                                              }));
        }
    }

    // Each clip character at low and high ceilings, pushed by the EQ and bands.
    for (float ceiling : { 0.1f, 2.0f })
    {
        scenarios.push_back (editedKicks ("clip characters at ceiling " + std::to_string (ceiling), 4,
                                          [ceiling] (SourceSettings& p, int lane)
                                          {
                                              // The lane index picks the clip character, so lanes
                                              // 0 to 3 cover characters 0 to 3.
                                              p[sp::clipCharacter] = (float) lane;
                                              p[sp::clipCeiling] = ceiling;
                                              p[sp::eqGain] = 18.0f;
                                              // Together with the +18 dB EQ, these two bands push
                                              // the signal into the clip.
                                              setBand (p, 0, 40.0f, 18.0f, 60.0f);
                                              setBand (p, 1, 40.0f, 18.0f, 30.0f);
                                          }));
    }

    expectWithinTolerance (scenarios);
}

TEST_P (ReferenceRender, pitchPointsFadesAndExtremesStayWithinTolerance)
{
    std::vector<Scenario> scenarios;

    scenarios.push_back (editedKicks ("pitch and body points", 2,
                                      [] (SourceSettings& p, int lane)
                                      {
                                          // Lane L sets 2L + 2 points: lane 0 uses times 0.5 and
                                          // 0.1, lane 3 all eight. Body times read the list
                                          // backwards.
                                          const float times[] = { 0.5f, 0.1f, 0.9f, 0.3f, 0.3f, 0.0f, 1.0f, 0.7f };
                                          for (int n = 0; n <= lane * 2 + 1; ++n)
                                          {
                                              p[(size_t) (sp::pitchPointTime1 + n)] = times[n];
                                              // Pitch offsets step down by 7 from 12, so lane 3's
                                              // last point reaches 12 − 49 = −37 semitones.
                                              p[(size_t) (sp::pitchPointOffset1 + n)] = 12.0f - 7.0f * (float) n;
                                              p[(size_t) (sp::bodyPointTime1 + n)] = times[7 - n];
                                              // Body gains alternate between −1 and 0.6 from point
                                              // to point.
                                              p[(size_t) (sp::bodyPointGain1 + n)] = n % 2 == 0 ? -1.0f : 0.6f;
                                          }
                                      }));

    scenarios.push_back (editedKicks (
        "oscillator at its 0.45 limit, 44.1 kHz", 7,
        [] (SourceSettings& p, int lane)
        {
            p[sp::startPitch] = 1800.0f;
            p[sp::pitchFall] = 150.0f;
            for (int i = 0; i < 5; ++i)
                p[(size_t) (sp::pitchEnvelope + i)] = 2.0f;
            p[sp::pitchPointTime1] = 0.3f;
            // Lanes get offsets of 48, 28, 8 and −12 on top of a high start pitch and a raised
            // pitch envelope.
            p[sp::pitchPointOffset1] = 48.0f - 20.0f * (float) lane;
            p[sp::fundamental] = 150.0f;
        },
        44100.0f));

    scenarios.push_back (editedKicks ("long loud bodies", 15,
                                      [] (SourceSettings& p, int lane)
                                      {
                                          // Durations run 2000, 1700, 1400 and 1100 ms, with
                                          // fundamentals of 25, 65, 105 and 145 Hz.
                                          p[sp::duration] = 2000.0f - 300.0f * (float) lane;
                                          p[sp::bodyDecay] = 0.9f;
                                          p[sp::fundamental] = 25.0f + 40.0f * (float) lane;
                                          for (int i = 0; i < 5; ++i)
                                              p[(size_t) (sp::amplitudeEnvelope + i)] = 2.0f - 0.2f * (float) i;
                                          p[sp::clipCeiling] = 2.0f;
                                          p[sp::drive] = 0.0f;
                                          p[sp::driveDecay] = 1500.0f;
                                      }));

    scenarios.push_back (editedKicks ("fade curves and lengths", 1,
                                      [] (SourceSettings& p, int lane)
                                      {
                                          const float curves[] = { 0.25f, 4.0f, 1.0f, 2.5f };
                                          // Lanes pair curves with fades: 0.25 with 300 ms, 4 with
                                          // 1 ms, 1 with 120 ms and 2.5 with 60 ms.
                                          const float fades[] = { 300.0f, 1.0f, 120.0f, 60.0f };
                                          p[sp::fadeCurve] = curves[lane];
                                          p[sp::tailFade] = fades[lane];
                                          p[sp::gritDuration] = lane % 2 == 0 ? 900.0f : 0.0f;
                                          p[sp::gritLevel] = 0.3f;
                                          // Lane 3 is cut to 40 ms, shorter than its 60 ms fade.
                                          p[sp::duration] = lane == 3 ? 40.0f : p[sp::duration];
                                      }));

    scenarios.push_back (editedKicks (
        "clicks and filters at the edges, 16 kHz", 11,
        [] (SourceSettings& p, int lane)
        {
            // Each lane sets the click, filter, EQ and mute values to opposite ends of their
            // ranges.
            p[sp::clickColour] = lane % 2 == 0 ? 9500.0f : 300.0f;
            p[sp::clickTame] = lane == 2 ? 2.0f : 0.0f;
            p[sp::clickStart] = 30.0f * (float) (lane % 2);
            p[sp::clickCut] = lane == 3 ? 2.0f : 100.0f;
            p[sp::clickLevel] = 1.0f;
            p[sp::clickTextureX] = lane == 0 ? 1.0f : -1.0f;
            p[sp::clickTextureY] = lane == 1 ? 1.0f : -1.0f;
            p[sp::lowPass] = lane == 0 ? 120.0f : 18000.0f;
            p[sp::eqFrequency] = lane == 1 ? 35.0f : 6000.0f;
            p[sp::eqGain] = lane == 1 ? -18.0f : 18.0f;
            p[sp::muteGrit] = lane == 3 ? 1.0f : 0.0f;
            p[sp::muteClick] = lane == 2 ? 0.5f : 0.0f;
        },
        16000.0f));

    expectWithinTolerance (scenarios);
}

TEST_P (ReferenceRender, wavBodiesStayWithinTolerance)
{
    // A decaying 80 Hz tone at 44.1 kHz, 300 ms long.
    auto wave = std::make_shared<WaveSample>();
    wave->sampleRate = 44100.0f;
    // 13230 samples is 0.3 s at 44.1 kHz. 0.0114 rad per sample × 44100 / 2π ≈ 80 Hz, and the
    // decay falls by 1/e every 6000 samples (≈ 136 ms).
    for (int i = 0; i < 13230; ++i)
        wave->samples.push_back (std::exp (-(float) i / 6000.0f) * std::sin (0.0114f * (float) i));

    auto s = editedKicks ("WAV bodies", 0,
                          [] (SourceSettings& p, int lane)
                          {
                              // Lane 3 ends before the 300 ms WAV does, while the other lanes
                              // outlast it.
                              p[sp::duration] = lane == 3 ? 200.0f : 450.0f; // the note start copies WAV duration here
                              if (lane == 1)
                                  p[sp::startPitch] = 900.0f; // not the default curve: the WAV is sped up
                              if (lane == 2)
                                  p[sp::pitchEnvelope] = 0.5f;
                          });

    // All four lanes share the one wave.
    s.samples = { wave, wave, wave, wave };
    s.pitchFactor = 1.2f;
    expectWithinTolerance ({ s });
}

TEST (ReferenceSingleSource, renderStaysWithinTolerance)
{
    // renderSource works out a source's note values on every call and renders
    // one sample: the same formulas, without the voice's blocks.
    struct Case
    {
        const char* name;
        SourceSettings settings;
        float sampleRate;
    };

    std::vector<Case> cases;

    for (int preset : { 0, 7, 14 })
        cases.push_back ({ "factory kick", test::factorySettings (preset), 48000.0f });

    for (int lane = 0; lane < 4; ++lane)
    {
        auto p = test::factorySettings (lane * 3);
        everyStage (p, lane);
        cases.push_back ({ "every stage", p, lane == 2 ? 44100.0f : 48000.0f });
    }

    for (const auto& c : cases)
    {
        SingleSource state;
        // Starts with an empty sample, as does the reference below.
        startSingleSource (state, c.settings, {});
        test::reference::Source reference;
        test::reference::start (reference, c.settings, {});

        double largest = 0.0;
        float t = 0.0f;

        // Time accumulates in float milliseconds and stops at sourceEnd, so that end point itself
        // is not compared here.
        while (t < sourceEnd (c.settings))
        {
            const float y = renderSource (state, c.settings, t, c.sampleRate, 1.0f);
            const float expected = test::reference::sample (reference, c.settings, t, c.sampleRate, 1.0f);
            largest = std::max (largest, (double) std::abs (y - expected));
            // One sample period in ms, for example 1000 / 48000 ≈ 0.0208 ms.
            t += 1000.0f / c.sampleRate;
        }

        EXPECT_LE (largest, 1e-4) << c.name;
        std::printf ("  %-40s largest deviation %.3g\n", c.name, largest);
    }

    // Once the source has ended it returns 0 and leaves its state as it is.
    SingleSource state;
    const auto p = test::factorySettings (0);
    startSingleSource (state, p, {});
    // One render first moves the state on from its start, so the equality check below compares a
    // state that has already been used.
    renderSource (state, p, 1.0f, 48000.0f, 1.0f);
    const auto before = state.lane.noiseState[0];
    // Called exactly at sourceEnd, the first time this loop never reaches.
    EXPECT_EQ (renderSource (state, p, sourceEnd (p), 48000.0f, 1.0f), 0.0f);
    EXPECT_EQ (state.lane.noiseState[0], before);
}
