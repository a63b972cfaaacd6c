#include "engine/FactorySettings.h"
#include "engine/ReferenceRender.h"

#include "VuruVoice.h"
#include "WideMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

/*  Cost of sounding kicks as a fraction of one core in real time at 48 kHz
    (the "realtime" counter: seconds of CPU per second of audio).

    DefaultKick: one voice of the fresh instrument (sources A–D morphed, four
    lanes, default settings), over the whole kick or over its first 180 ms,
    where all four lanes sound.
    WorstCase: twelve voices of four lanes each with every stage on (three drive
    stages, EQ, four gain bands, click, grit), with the default shapers or with
    four different shapers per stage.
    IdleVoices: twelve silent voices over a block of 512 samples.

    Each comes in two forms: sample by sample, every voice's voiceSample summed
    for each sample (the straightforward form the processor used), and the
    "Stretch" form, where renderVoice adds each voice to the mix over stretches
    of 512 samples (a block without MIDI events). The "Reference" variants run
    the straightforward per-sample form of the same lanes' formulas (no morph)
    for comparison. The last argument of DefaultKick and WorstCase picks the
    lanes' build: 0 the baseline (SSE2), 1 the AVX2 + FMA one (skipped where the
    processor lacks it).
*/

using namespace ombrel;
using test::setBand;
using test::setStage;

namespace
{
constexpr float rate = 48000.0f;

GlobalSettings defaultGlobals()
{
    return { 0.25f, 0.65f, 150.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.0f };
}

std::vector<SourceSettings> defaultLanes()
{
    return { test::factorySettings (0), test::factorySettings (1), test::factorySettings (2), test::factorySettings (3) };
}

/** Every stage on. With `mixedStyles` each stage's lanes use four different
    shapers and two clip characters, so every stage evaluates four curves.
*/
std::vector<SourceSettings> worstCaseLanes (bool mixedStyles)
{
    std::vector<SourceSettings> lanes;
    const int mixed[4][3] = { { 0, 3, 11 }, { 4, 5, 8 }, { 11, 0, 3 }, { 3, 11, 4 } };
    const int plain[4][3] = {};
    const auto& styles = mixedStyles ? mixed : plain;

    for (int lane = 0; lane < 4; ++lane)
    {
        auto p = test::factorySettings (lane);
        setStage (p, 0, 0.7f, 200.0f, styles[lane][0]);
        setStage (p, 1, 0.5f, 400.0f, styles[lane][1]);
        setStage (p, 2, 0.4f, 800.0f, styles[lane][2]);
        p[sp::eqGain] = 6.0f;
        p[sp::clipCharacter] = (float) (mixedStyles && lane == 1 ? 3 : 0);

        const float bandTimes[] = { 20.0f, 80.0f, 160.0f, 300.0f };
        for (int band = 0; band < 4; ++band)
            setBand (p, band, bandTimes[band], band % 2 == 0 ? 6.0f : -4.0f, 60.0f);

        p[sp::gritDuration] = 600.0f;
        lanes.push_back (p);
    }

    return lanes;
}

void setRealtimeCounter (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["realtime"] = benchmark::Counter (audioSecondsPerIteration,
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr int stretchLength = 512;

/** Adds the voices' next `numSamples` samples to mix: sample by sample through
    voiceSample, or (`inStretches`) each voice over stretches of up to 512 samples.
*/
void mixVoices (std::vector<std::unique_ptr<VuruVoice>>& voices, const GlobalSettings& globals, float* mix, int numSamples,
                bool inStretches)
{
    if (! inStretches)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            float sum = 0.0f;

            for (auto& voice : voices)
                sum += voiceSample (*voice, globals, rate, 15, -1.0f);

            mix[j] = sum;
        }

        return;
    }

    for (int j = 0; j < numSamples; j += stretchLength)
    {
        const int n = std::min (stretchLength, numSamples - j);
        std::fill (mix + j, mix + j + n, 0.0f);

        for (auto& voice : voices)
            renderVoice (*voice, globals, rate, 15, -1.0f, mix + j, n);
    }
}

/** Renders `numVoices` voices of the given lanes for `maxMs` (or until silent). */
void renderVoices (benchmark::State& state, const std::vector<SourceSettings>& lanes, int numVoices, float maxMs,
                   bool inStretches)
{
    const bool wide = state.range (1) != 0;

    if (wide && ! wideMathAvailable())
    {
        state.SkipWithError ("this processor has no AVX2 + FMA");
        return;
    }

    allowWideMath (wide);

    std::vector<std::unique_ptr<VuruVoice>> voices;
    for (int v = 0; v < numVoices; ++v)
        voices.push_back (std::make_unique<VuruVoice>());

    const auto globals = defaultGlobals();
    long long numSamples = 0;
    std::vector<float> mix;

    for (auto _ : state)
    {
        for (auto& voice : voices)
        {
            WaveSamplePtr samples[VuruVoice::maxLanes];
            startVoice (*voice, lanes.data(), samples, (int) lanes.size(), 1.0f, 1.0f);
        }

        const int length = (int) (std::min (voices[0]->lengthMs, maxMs) * rate / 1000.0f);
        mix.resize ((size_t) length);
        mixVoices (voices, globals, mix.data(), length, inStretches);
        benchmark::DoNotOptimize (mix.data());
        benchmark::ClobberMemory();
        numSamples = length;
    }

    allowWideMath (true);
    setRealtimeCounter (state, (double) numSamples / rate);
}

void renderReference (benchmark::State& state, const std::vector<SourceSettings>& lanes, int numVoices, float maxMs)
{
    std::vector<test::reference::Source> sources ((size_t) numVoices * lanes.size());
    float lengthMs = 0.0f;

    for (const auto& p : lanes)
        lengthMs = std::max (lengthMs, test::reference::sourceEnd (p));

    const int length = (int) (std::min (lengthMs, maxMs) * rate / 1000.0f);

    for (auto _ : state)
    {
        for (size_t s = 0; s < sources.size(); ++s)
            test::reference::start (sources[s], lanes[s % lanes.size()], nullptr);

        float sum = 0.0f;
        float t = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            for (size_t s = 0; s < sources.size(); ++s)
                sum += test::reference::sample (sources[s], lanes[s % lanes.size()], t, rate, 1.0f);

            t += 1000.0f / rate;
        }

        benchmark::DoNotOptimize (sum);
    }

    setRealtimeCounter (state, (double) length / rate);
}

void DefaultKick (benchmark::State& state)
{
    renderVoices (state, defaultLanes(), 1, (float) state.range (0), false);
}

void DefaultKickStretch (benchmark::State& state)
{
    renderVoices (state, defaultLanes(), 1, (float) state.range (0), true);
}

void DefaultKickReference (benchmark::State& state)
{
    renderReference (state, defaultLanes(), 1, (float) state.range (0));
}

void WorstCase (benchmark::State& state)
{
    renderVoices (state, worstCaseLanes (state.range (0) != 0), 12, 1.0e6f, false);
}

void WorstCaseStretch (benchmark::State& state)
{
    renderVoices (state, worstCaseLanes (state.range (0) != 0), 12, 1.0e6f, true);
}

void WorstCaseReference (benchmark::State& state)
{
    renderReference (state, worstCaseLanes (state.range (0) != 0), 12, 1.0e6f);
}

/** Twelve voices that play nothing, over one block. */
void idleVoices (benchmark::State& state, bool inStretches)
{
    std::vector<std::unique_ptr<VuruVoice>> voices;
    for (int v = 0; v < 12; ++v)
        voices.push_back (std::make_unique<VuruVoice>());

    const auto globals = defaultGlobals();
    std::vector<float> mix (stretchLength);

    for (auto _ : state)
    {
        mixVoices (voices, globals, mix.data(), stretchLength, inStretches);
        benchmark::DoNotOptimize (mix.data());
        benchmark::ClobberMemory();
    }

    setRealtimeCounter (state, (double) stretchLength / rate);
}

void IdleVoices (benchmark::State& state)
{
    idleVoices (state, false);
}

void IdleVoicesStretch (benchmark::State& state)
{
    idleVoices (state, true);
}
} // namespace

// First argument: the longest stretch rendered per kick, in ms (1000000 = the whole kick);
// second: the lanes' build (0 baseline, 1 AVX2 + FMA).
BENCHMARK (DefaultKick)->ArgsProduct ({ { 1000000, 180 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (DefaultKickStretch)->ArgsProduct ({ { 1000000, 180 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (DefaultKickReference)->Arg (1000000)->Arg (180)->Unit (benchmark::kMillisecond);
// First argument: 0 = the default shapers ("Smooth", clip "Soft"), 1 = four shapers per stage;
// second: the lanes' build.
BENCHMARK (WorstCase)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (WorstCaseStretch)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (WorstCaseReference)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (IdleVoices)->Unit (benchmark::kMicrosecond);
BENCHMARK (IdleVoicesStretch)->Unit (benchmark::kMicrosecond);
