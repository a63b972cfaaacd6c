// The host's save and restore of the largest state: four 30 s WAVs at 192 kHz (the
// longest import), a 123 MB chunk. Hosts call both on the message thread, the save on
// every save and autosave. Each is timed beside the codec as it was before the WAV text
// went in bulk (StateCodecBaseline), in the same run.

#include "StateCodecBaseline.h"
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A processor holding four WAVs of the longest length, each a different sound. */
Processor& largestState()
{
    static Processor processor;
    static const bool filled = []
    {
        for (int source = 0; source < ombrel::numSources; ++source)
        {
            auto wave = std::make_shared<ombrel::WaveSample>();
            wave->sampleRate = 192000.0f;
            wave->name = "long " + std::to_string (source) + ".wav";
            wave->samples.resize ((size_t) (192000.0 * ombrel::maxWaveSeconds));

            for (size_t i = 0; i < wave->samples.size(); ++i)
                wave->samples[i] =
                    0.8f * std::sin (0.0001f * (float) (source + 1) * (float) (i % 100000)) * std::exp (-1.0e-6f * (float) i);

            processor.installSourceSample (source, std::move (wave));
        }

        return true;
    }();

    juce::ignoreUnused (filled);
    return processor;
}

const juce::MemoryBlock& largestChunk()
{
    static const auto chunk = []
    {
        juce::MemoryBlock block;
        largestState().getStateInformation (block);
        return block;
    }();

    return chunk;
}

void BM_GetState (benchmark::State& state)
{
    auto& processor = largestState();

    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        benchmark::DoNotOptimize (chunk.getData());
    }

    state.counters["MB"] = (double) largestChunk().getSize() / 1.0e6;
}

void BM_GetState_before (benchmark::State& state)
{
    auto& processor = largestState();

    for (auto _ : state)
    {
        const auto chunk = stateCodecBaseline::stateToChunk (processor.model.currentDocument());
        benchmark::DoNotOptimize (chunk.getData());
    }
}

void BM_SetState (benchmark::State& state)
{
    auto& processor = largestState();
    const auto& chunk = largestChunk();

    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

void BM_SetState_before (benchmark::State& state)
{
    auto& processor = largestState();
    const auto& chunk = largestChunk();

    for (auto _ : state)
        if (const auto document = stateCodecBaseline::stateFromChunk (chunk.getData(), (int) chunk.getSize()))
            processor.model.applyDocument (*document);
}
} // namespace

BENCHMARK (BM_GetState)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_GetState_before)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SetState)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_SetState_before)->Unit (benchmark::kMillisecond)->UseRealTime();
