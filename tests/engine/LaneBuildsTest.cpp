/*
 * Renders groups of one, two or four sources together through SourceLanes in a four-lane vector
 * type, cut into random blocks. Each lane must equal, bit for bit, the one-lane float render of
 * that source alone over the same blocks, and lanes without a source must hold only +0.0.
 * laneCases builds the groups from factory kicks edited differently per lane, so each stage's code
 * paths differ across lanes. A second test checks that WAV read positions advance exactly one
 * sample per output sample in every build. BaselineBuild turns wide math off around the Float4
 * runs.
 */
#include "EngineFixtures.h"
#include "SourceLanes.h"
#include "SourceRender.h"
#include "WideMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ombrel;
using test::everyStage;
using test::setStage;

/*  The four-lane builds of the lanes' render against the one-lane (float)
    build, bit for bit: each lane of a four-lane render must equal the one-lane
    render of the same source, sample for sample. The SSE2 build (the baseline
    one; the AVX2 + FMA build fuses products and is held to the reference render
    instead) and the portable build, which processors without SSE2 run.
*/

namespace
{
struct LaneCase
{
    std::string name;
    std::vector<SourceSettings> lanes;  // 1, 2 or 4
    std::vector<WaveSamplePtr> samples; // one per lane, may be empty
    float sampleRate = 48000.0f;
    float pitchFactor = 1.0f;
};

/** The blocks the renders are cut into: random lengths 1 … maxBlockSamples,
    the same for every build.
*/
std::vector<int> blockLengths (int numSamples, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> length (1, maxBlockSamples);
    std::vector<int> blocks;

    // The last block is trimmed to what remains, so the lengths sum exactly to numSamples. For
    // example, 10 samples with draws of 7 and 6 give blocks 7 and 3.
    for (int done = 0; done < numSamples;)
    {
        blocks.push_back (std::min (length (rng), numSamples - done));
        done += blocks.back();
    }

    return blocks;
}

/** Each lane's output (out[lane][sample]) of `count` sources rendered together
    in lanes of type V, with times stepping by 1000 / rate as a voice's clock does.
*/
template <typename V>
std::vector<std::vector<float>> renderTogether (const SourceSettings* settings, const WaveSamplePtr* samples, int count,
                                                float rate, float pitchFactor, const std::vector<int>& blocks)
{
    // Only the first count states are started. The rest stay default-constructed, and the lanes
    // they occupy are expected to render silence.
    constexpr int lanes = laneCount<V>;
    SourceVoiceState states[lanes];

    for (int i = 0; i < count; ++i)
        startSourceState (states[i], settings[i], samples[i]);

    auto render = std::make_unique<SourceLanes<V>>();
    // Runs after every state has been started, since it is handed the started states.
    prepareSourceLanes (*render, settings, states, count, rate, pitchFactor);

    std::vector<std::vector<float>> out (lanes);
    float t = 0.0f;

    for (int n : blocks)
    {
        float times[maxBlockSamples];
        V block[maxBlockSamples];

        for (int k = 0; k < n; ++k)
        {
            times[k] = t;
            t = t + 1000.0f / rate;
        }

        renderSourceBlock (*render, states, times, n, rate, block);

        for (int k = 0; k < n; ++k)
            for (int lane = 0; lane < lanes; ++lane)
                out[(size_t) lane].push_back (laneOf (block[k], lane));
    }

    return out;
}

/** Renders the case in the four-lane type V and each source alone in one
    lane; returns what differs (empty when every bit agrees).
*/
template <typename V>
std::string differencesFromOneLane (const LaneCase& c, unsigned seed)
{
    const int count = (int) c.lanes.size();
    SourceSettings settings[4] {};
    WaveSamplePtr samples[4];
    float lengthMs = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        settings[i] = c.lanes[(size_t) i];
        samples[i] = i < (int) c.samples.size() ? c.samples[(size_t) i] : nullptr;
        lengthMs = std::max (lengthMs, sourceEnd (settings[i]));
    }

    // The longest source's end plus 32 samples. For example, 430 ms at 48 kHz gives 20640 + 32 =
    // 20672 samples, so the samples just past the end are compared too.
    const int numSamples = (int) std::ceil (lengthMs * c.sampleRate / 1000.0f) + 32;
    const auto blocks = blockLengths (numSamples, seed);
    const auto together = renderTogether<V> (settings, samples, count, c.sampleRate, c.pitchFactor, blocks);
    std::string differences;
    float loudest = 0.0f;

    for (int lane = 0; lane < 4; ++lane)
    {
        const auto& four = together[(size_t) lane];

        if (lane >= count)
        {
            // Lanes without a source are silent.
            for (size_t k = 0; k < four.size(); ++k)
                if (std::bit_cast<uint32_t> (four[k]) != 0u)
                    return "lane " + std::to_string (lane) + " has no source but is not silent at sample " + std::to_string (k);

            continue;
        }

        // The same block list is reused, so both renders see identical block boundaries.
        const auto alone = renderTogether<float> (&settings[lane], &samples[lane], 1, c.sampleRate, c.pitchFactor, blocks)[0];

        for (size_t k = 0; k < alone.size(); ++k)
        {
            loudest = std::max (loudest, std::abs (alone[k]));

            // A bit comparison rather than ==, so differences in the sign of zero or in NaN
            // payloads also count. Only the first differing sample of each lane is reported.
            if (std::bit_cast<uint32_t> (four[k]) != std::bit_cast<uint32_t> (alone[k]))
            {
                differences += "lane " + std::to_string (lane) + " differs first at sample " + std::to_string (k) + ": "
                               + std::to_string (four[k]) + " instead of " + std::to_string (alone[k]) + "\n";
                break;
            }
        }
    }

    // Even when every bit agrees, a case whose loudest sample stays under 0.05 is reported,
    // because near-silent renders would agree trivially.
    if (differences.empty() && loudest < 0.05f)
        return "too quiet to show anything";

    return differences;
}

LaneCase editedKicks (std::string name, int first, const std::function<void (SourceSettings&, int)>& edit, float rate = 48000.0f,
                      int count = 4)
{
    LaneCase c;
    c.name = std::move (name);
    c.sampleRate = rate;

    for (int lane = 0; lane < count; ++lane)
    {
        // Rows wrap modulo 16. A first row of 14 would use rows 14, 15, 0 and 1.
        auto p = test::factorySettings ((first + lane) % 16);
        edit (p, lane);
        c.lanes.push_back (p);
    }

    return c;
}

/** A decaying tone of `frames` samples at `rate`. */
WaveSamplePtr toneWave (int frames, float rate, float cyclesPerSample)
{
    std::vector<float> samples;

    for (int i = 0; i < frames; ++i)
        samples.push_back (std::exp (-(float) i / (0.4f * (float) frames)) * std::sin (6.2831853f * cyclesPerSample * (float) i));

    return test::waveOf (std::move (samples), rate);
}

/** Settings that exercise every stage of the render, each lane differently. */
std::vector<LaneCase> laneCases()
{
    const auto none = [] (SourceSettings&, int) {};
    std::vector<LaneCase> cases;

    cases.push_back (editedKicks ("factory kicks 0-3", 0, none));
    auto keyed = editedKicks ("factory kicks 4-7, 44.1 kHz, +7 st", 4, none, 44100.0f);
    // Seven semitones up: 2^(7/12) ≈ 1.498.
    keyed.pitchFactor = std::exp2 (7.0f / 12.0f);
    cases.push_back (keyed);

    cases.push_back (editedKicks ("every stage", 0, everyStage));
    cases.push_back (editedKicks ("every stage, 96 kHz", 9, everyStage, 96000.0f));

    cases.push_back (editedKicks ("pitch and body points", 2,
                                  [] (SourceSettings& p, int lane)
                                  {
                                      const float times[] = { 0.5f, 0.1f, 0.9f, 0.3f, 0.3f, 0.0f, 1.0f, 0.7f };

                                      // Lane L fills points 0 … 2L+1, so lane 0 sets two points
                                      // and lane 3 sets all eight. Body point times are read from
                                      // the table in reverse order.
                                      for (int n = 0; n <= lane * 2 + 1; ++n)
                                      {
                                          p[(size_t) (sp::pitchPointTime1 + n)] = times[n];
                                          p[(size_t) (sp::pitchPointOffset1 + n)] = 12.0f - 7.0f * (float) n;
                                          p[(size_t) (sp::bodyPointTime1 + n)] = times[7 - n];
                                          p[(size_t) (sp::bodyPointGain1 + n)] = n % 2 == 0 ? -1.0f : 0.6f;
                                      }
                                  }));

    // WAV bodies beside a synthesised one: the default pitch curve (own speed),
    // a changed curve, a pitch envelope, and a synthesised body in lane 3.
    auto wavs = editedKicks ("WAV bodies", 0,
                             [] (SourceSettings& p, int lane)
                             {
                                 p[sp::duration] = lane == 2 ? 200.0f : 450.0f; // the note start copies WAV duration here
                                 if (lane == 1)
                                     p[sp::startPitch] = 900.0f;
                                 if (lane == 2)
                                     p[sp::pitchEnvelope] = 0.5f;
                             });
    // One entry per lane, each at its own rate. The nullptr leaves lane 3 with a synthesised body.
    wavs.samples = { toneWave (13230, 44100.0f, 0.0018f), toneWave (30000, 96000.0f, 0.0009f), toneWave (300, 22050.0f, 0.01f),
                     nullptr };
    wavs.pitchFactor = 1.2f;
    cases.push_back (wavs);

    cases.push_back (editedKicks (
        "click textures, starts and cuts, 16 kHz", 11,
        [] (SourceSettings& p, int lane)
        {
            p[sp::clickColour] = lane % 2 == 0 ? 9500.0f : 300.0f;
            p[sp::clickTame] = lane == 2 ? 2.0f : 0.0f;
            // Odd lanes start the click at 30 ms, and lane 3 cuts it after 2 ms. Lane 2 is muted,
            // so its tame of 2 has no audible effect.
            p[sp::clickStart] = 30.0f * (float) (lane % 2);
            p[sp::clickCut] = lane == 3 ? 2.0f : 100.0f;
            p[sp::clickLevel] = 1.0f;
            p[sp::clickTextureX] = lane == 0 ? 1.0f : -1.0f;
            p[sp::clickTextureY] = lane == 1 ? 1.0f : -1.0f;
            p[sp::muteClick] = lane == 2 ? 1.0f : 0.0f;
        },
        16000.0f));

    cases.push_back (editedKicks ("grit: textures, own lengths, one muted", 5,
                                  [] (SourceSettings& p, int lane)
                                  {
                                      p[sp::gritLevel] = 0.4f;
                                      p[sp::gritTextureX] = lane == 0 ? 0.0f : 0.9f - 0.5f * (float) lane;
                                      p[sp::gritTextureY] = -0.5f + 0.3f * (float) lane;
                                      // Even lanes get their own lengths (700 and 900 ms); odd
                                      // lanes at 0 follow the body's Duration.
                                      p[sp::gritDuration] = lane % 2 == 0 ? 700.0f + 100.0f * (float) lane : 0.0f;
                                      p[sp::gritFade] = 0.2f + 0.2f * (float) lane;
                                      p[sp::muteGrit] = lane == 3 ? 1.0f : 0.0f;
                                  }));

    for (int group = 0; group < 3; ++group)
        cases.push_back (editedKicks ("drive styles " + std::to_string (group * 4) + "-" + std::to_string (group * 4 + 3)
                                          + ", clip characters, filters and bands",
                                      group * 4,
                                      [group] (SourceSettings& p, int lane)
                                      {
                                          // Across the three groups, stage 0 covers styles 0 … 11
                                          // once each. Stages 1 and 2 take the styles offset by 5
                                          // and 7, and lane 1's third stage has amount 0.
                                          const int style = group * 4 + lane;
                                          setStage (p, 0, 1.0f, 300.0f, style);
                                          setStage (p, 1, 0.7f, 600.0f, (style + 5) % 12);
                                          setStage (p, 2, lane == 1 ? 0.0f : 0.5f, 1500.0f, (style + 7) % 12);
                                          p[sp::clipCharacter] = (float) ((lane + group) % 4);
                                          p[sp::clipCeiling] = 0.3f + 0.5f * (float) lane;
                                          p[sp::lowPass] = 300.0f + 3000.0f * (float) lane;
                                          p[sp::eqGain] = lane == 2 ? 0.0f : 12.0f - 8.0f * (float) lane;
                                          p[sp::eqFrequency] = 60.0f + 900.0f * (float) lane;
                                          // Each lane sets the band of its own index. Lane 0 gets
                                          // +15 dB at 40 ms and lane 3 gets −15 dB at 130 ms.
                                          test::setBand (p, lane, 40.0f + 30.0f * (float) lane, 15.0f - 10.0f * (float) lane,
                                                         50.0f);
                                      }));

    cases.push_back (editedKicks ("fade curves, lengths and body fades", 1,
                                  [] (SourceSettings& p, int lane)
                                  {
                                      const float curves[] = { 0.25f, 4.0f, 1.0f, 2.5f };
                                      const float fades[] = { 300.0f, 1.0f, 120.0f, 60.0f };
                                      p[sp::fadeCurve] = curves[lane];
                                      p[sp::tailFade] = fades[lane];
                                      p[sp::gritDuration] = lane % 2 == 0 ? 900.0f : 0.0f;
                                      p[sp::gritLevel] = 0.3f;
                                      p[sp::duration] = lane == 3 ? 40.0f : p[sp::duration];
                                  }));

    cases.push_back (editedKicks (
        "oscillator at its 0.45 limit, 44.1 kHz", 7,
        [] (SourceSettings& p, int lane)
        {
            // A high start pitch, all five pitch envelope values at 2 and a large first pitch
            // offset drive the oscillator up to its frequency limit. Each lane's offset is 20
            // lower than the previous lane's.
            p[sp::startPitch] = 1800.0f;
            p[sp::pitchFall] = 150.0f;
            for (int i = 0; i < 5; ++i)
                p[(size_t) (sp::pitchEnvelope + i)] = 2.0f;
            p[sp::pitchPointTime1] = 0.3f;
            p[sp::pitchPointOffset1] = 48.0f - 20.0f * (float) lane;
            p[sp::fundamental] = 150.0f;
        },
        44100.0f));

    // Two and one source(s), which leave two and three lanes empty that must stay silent.
    cases.push_back (editedKicks ("two lanes, every stage", 6, everyStage, 48000.0f, 2));
    cases.push_back (editedKicks ("one lane, every stage", 3, everyStage, 96000.0f, 1));
    return cases;
}

/** Keeps the SSE2 build on the baseline while it lives. */
struct BaselineBuild
{
    // The destructor turns wide math back on whatever its state was before construction.
    BaselineBuild() { allowWideMath (false); }
    ~BaselineBuild() { allowWideMath (true); }
};

template <typename V>
void expectEveryLaneEqualsOneLane()
{
    // The seed grows per case, so each case gets different but reproducible block lengths.
    unsigned seed = 1;

    for (const auto& c : laneCases())
        EXPECT_EQ (differencesFromOneLane<V> (c, seed++), "") << c.name;
}
} // namespace

TEST (LaneBuilds, sse2LanesEqualTheOneLaneRenderBitForBit)
{
    const BaselineBuild baseline;
    expectEveryLaneEqualsOneLane<Float4>();
}

TEST (LaneBuilds, portableLanesEqualTheOneLaneRenderBitForBit)
{
    expectEveryLaneEqualsOneLane<PortableFloat4>();
}

namespace
{
/** Four WAV lanes on the default pitch curve (each with other click, grit and
    chain settings), WAV and render at one power-of-two rate: the read
    positions must advance by exactly one sample per sample.
*/
template <typename V>
void expectDefaultCurveWavsAtTheirOwnSpeed (int firstLane = 0)
{
    // 1000 / 32768 = 125/4096 is exact in binary, so the clock's steps add exactly and no rounding
    // drift reaches the read position.
    constexpr float rate = 32768.0f;
    constexpr int lanes = laneCount<V>;
    SourceSettings settings[lanes];
    WaveSamplePtr samples[lanes];
    SourceVoiceState states[lanes];

    for (int lane = 0; lane < lanes; ++lane)
    {
        settings[lane] = test::factorySettings (0); // 51 Hz, 420 Hz, 23 ms
        everyStage (settings[lane], firstLane + lane);
        samples[lane] = test::constantWave (0.5f, 40000, rate);
        startSourceState (states[lane], settings[lane], samples[lane]);
    }

    auto render = std::make_unique<SourceLanes<V>>();
    prepareSourceLanes (*render, settings, states, lanes, rate, 1.0f);
    float t = 0.0f;

    for (int block = 0; block < 800; ++block)
    {
        float times[maxBlockSamples];
        V out[maxBlockSamples];

        for (auto& time : times)
        {
            time = t;
            t = t + 1000.0f / rate;
        }

        renderSourceBlock (*render, states, times, maxBlockSamples, rate, out);

        // After block b every lane's position must equal exactly (b + 1) × maxBlockSamples as a
        // double.
        for (int lane = 0; lane < lanes; ++lane)
            ASSERT_EQ (render->samplePos[lane], (double) ((block + 1) * maxBlockSamples))
                << "lane " << firstLane + lane << " at " << t << " ms";
    }
}
} // namespace

TEST (LaneBuilds, aWavOnTheDefaultPitchCurvePlaysAtItsOwnSpeedInEveryBuild)
{
    // The one-lane type has a single lane, so firstLane walks it through each of everyStage's four
    // lane settings.
    for (int lane = 0; lane < 4; ++lane)
        expectDefaultCurveWavsAtTheirOwnSpeed<float> (lane);

    expectDefaultCurveWavsAtTheirOwnSpeed<PortableFloat4>();

    {
        const BaselineBuild baseline;
        expectDefaultCurveWavsAtTheirOwnSpeed<Float4>();
    }

    // The same Float4 check again with wide math allowed, on processors that offer it.
    if (wideMathAvailable())
        expectDefaultCurveWavsAtTheirOwnSpeed<Float4>();
}
