// Cost of the audio callback, reported as the fraction of real time it takes:
// "realtime" = CPU seconds spent per second of audio produced.

#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

void runBlocks (benchmark::State& state, Processor& processor, int notesAtStart)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int64_t samples = 0;
    int blocksSinceNotes = 0;
    const int blocksPerKick = (int) (0.25 * sampleRate / blockSize); // restart well inside the shortest kick

    for (auto _ : state)
    {
        if (blocksSinceNotes == 0)
            for (int n = 0; n < notesAtStart; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 100), 0);

        processor.processBlock (buffer, midi);
        midi.clear();
        samples += blockSize;
        blocksSinceNotes = (blocksSinceNotes + 1) % blocksPerKick;
    }

    state.counters["realtime"] = benchmark::Counter ((double) samples / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setParameter (Processor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void BM_DefaultKick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    runBlocks (state, processor, 1);
}

void BM_TwelveVoicesFourLanes (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;

    // Every source long enough that all twelve kicks overlap.
    for (int s = 0; s < ombrel::numSources; ++s)
        setParameter (processor, ombrel::ParameterIds::source (s, ombrel::sp::duration), 2000.0f);

    processor.prepareToPlay (sampleRate, blockSize);
    runBlocks (state, processor, Processor::numVoices);
}

/** No note sounds: what an instrument costs while it waits, 512-sample blocks. */
void BM_Idle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    processor.prepareToPlay (sampleRate, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int64_t samples = 0;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        samples += 512;
    }

    state.counters["realtime"] = benchmark::Counter ((double) samples / sampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_Idle)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
BENCHMARK (BM_DefaultKick)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (BM_TwelveVoicesFourLanes)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
} // namespace
