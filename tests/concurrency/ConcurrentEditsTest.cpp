// The audio thread keeps rendering while the message side restores whole states,
// swaps WAV samples, posts previews and moves parameters. Run under ThreadSanitizer
// in CI; in a plain build it still checks that the output stays finite and in range.

#include "plugin/Processor.h"
#include "plugin/SampleChange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
ombrel::WaveSamplePtr makeWave (int frames, float value)
{
    auto w = std::make_shared<ombrel::WaveSample>();
    w->sampleRate = 44100.0f;
    w->name = "stress.wav";
    w->samples.assign ((size_t) frames, value);
    return w;
}

/** Saved states to restore in turn: with and without WAVs, different parameters. */
std::vector<juce::MemoryBlock> makeStates()
{
    std::vector<juce::MemoryBlock> states;

    for (int variant = 0; variant < 3; ++variant)
    {
        Processor p;
        p.model.setParameterValue ("g0", 0.3f * (float) variant);
        p.model.setParameterValue ("fourSourceMorph", (float) (variant % 2));

        if (variant > 0)
            p.installSourceSample (variant, makeWave (2000 * variant, 0.1f * (float) variant));

        states.emplace_back();
        p.getStateInformation (states.back());
    }

    return states;
}
} // namespace

TEST (ConcurrentEdits, RenderingSurvivesRestoresSampleSwapsPreviewsAndParameterMoves)
{
    Processor processor;
    processor.getCaptureBuffer().enabled = true;
    processor.prepareToPlay (48000.0, 256);
    const auto states = makeStates();

    std::atomic<bool> stop{ false };
    std::atomic<int> badSamples{ 0 };
    std::atomic<int> blocks{ 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            midi.ensureSize (1024);

            for (int block = 0; ! stop.load(); ++block)
            {
                midi.clear();
                if (block % 7 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 24, (juce::uint8) 110), block % 256);
                if (block % 97 == 0)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 100);

                processor.processBlock (buffer, midi);

                for (int j = 0; j < buffer.getNumSamples(); ++j)
                {
                    const float v = buffer.getSample (0, j);
                    if (! std::isfinite (v) || std::abs (v) > 1.0f)
                        badSamples.fetch_add (1);
                }

                blocks.fetch_add (1);
            }
        });

    std::array<float, CaptureBuffer::size> captured;
    float capturedRate = 0.0f;

    for (int i = 0; i < 3000; ++i)
    {
        switch (i % 6)
        {
            case 0:
                processor.setStateInformation (states[(size_t) (i / 6) % states.size()].getData(),
                                               (int) states[(size_t) (i / 6) % states.size()].getSize());
                break;
            case 1: processor.installSourceSample (i % 4, makeWave (500 + i % 1000, 0.2f)); break;
            case 2: processor.undoManager.perform (new Processor::SampleChange (processor.model, (i / 6) % 4, nullptr)); break;
            case 3: processor.postPreview (i % 32); break;
            case 4: processor.model.setParameterValue ("g0", (float) (i % 100) / 100.0f); break;
            default:
                processor.model.setParameterValue (ombrel::ParameterIds::source (i % 4, ombrel::sp::duration),
                                                   40.0f + (float) (i % 500));
                processor.getCaptureBuffer().takeIfReady (captured, capturedRate);
                break;
        }

        if (i % 100 == 0)
            std::this_thread::yield();
    }

    // Let the audio thread run at least a little after the last edit.
    const int seen = blocks.load();
    while (blocks.load() < seen + 20)
        std::this_thread::yield();

    stop = true;
    audio.join();

    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_GT (blocks.load(), 20);
}

TEST (ConcurrentEdits, NoteStartsRaceInstallsAndTheEditorsReadsOfTheSamples)
{
    // Every block starts notes on all four sources while one thread installs samples in
    // a tight loop (fresh ones, shared ones and none) and another reads them as the
    // editor and the display worker do. A sample freed while a note start or a voice
    // still reads it is a race ThreadSanitizer reports (and a crash or garbage here).
    Processor processor;
    processor.model.setParameterValue (ombrel::ParameterIds::fourSourceMorph, 1.0f);
    processor.prepareToPlay (48000.0, 128);

    std::vector<ombrel::WaveSamplePtr> shared;

    for (int i = 0; i < 4; ++i)
        shared.push_back (makeWave (300 + 50 * i, 0.1f * (float) (i + 1)));

    std::atomic<bool> stop{ false };
    std::atomic<int> badSamples{ 0 }, blocks{ 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;

            for (int n = 0; n < 4; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 120), n * 30);

            while (! stop.load())
            {
                processor.postPreview (blocks.load() % 5);
                processor.processBlock (buffer, midi);

                for (int j = 0; j < buffer.getNumSamples(); ++j)
                    if (const float v = buffer.getSample (0, j); ! std::isfinite (v) || std::abs (v) > 1.0f)
                        badSamples.fetch_add (1);

                blocks.fetch_add (1);
            }
        });

    std::thread reader (
        [&]
        {
            float sum = 0.0f;

            for (int i = 0; ! stop.load(); ++i)
                if (const auto sample = processor.loadSourceSample (i % 4))
                    sum += sample->samples.back();

            EXPECT_TRUE (std::isfinite (sum));
        });

    // At least a few hundred blocks of note starts race the installs.
    for (int i = 0; i < 20000 || blocks.load() < 300; ++i)
    {
        const int source = i % 4;

        switch ((i / 4) % 3)
        {
            case 0: processor.installSourceSample (source, makeWave (200 + i % 300, 0.3f)); break;
            case 1: processor.installSourceSample (source, shared[(size_t) ((i / 12) % 4)]); break;
            default: processor.installSourceSample (source, nullptr); break;
        }

        if (i % 500 == 0)
            std::this_thread::yield();
    }

    const int seen = blocks.load();
    while (blocks.load() < seen + 20)
        std::this_thread::yield();

    stop = true;
    audio.join();
    reader.join();

    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_GT (blocks.load(), 20);

    // What the voices no longer hold goes at the next install: at most the four slots,
    // the twelve voices' four lanes and the note set-up in between are kept.
    for (int source = 0; source < 4; ++source)
        processor.installSourceSample (source, nullptr);

    EXPECT_LE (processor.model.samples.numRetained(), 12 * 4);
}
