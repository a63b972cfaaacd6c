#pragma once

#include "plugin/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <limits>

/** The host side of the chaos run: an audio thread that plays random blocks with
    random MIDI and automation (the hostile values a host can send included), and
    checks every sample it gets back.
*/
namespace chaos
{
/** A normalised value as a careless or hostile host sends it. */
inline float hostileValue (juce::Random& random)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    static constexpr float odd[] = {
        std::numeric_limits<float>::quiet_NaN(), inf, -inf, -0.5f, 1.5f, 0.0f, 1.0f, -0.0f, 1.0e-40f, 0.23f, 1.0e30f
    };

    return random.nextInt (3) == 0 ? odd[random.nextInt ((int) std::size (odd))] : random.nextFloat();
}

/** A parameter change the way a VST3 wrapper applies one: limited with jlimit (which
    lets NaN through), and sent only when it differs from the current value.
*/
inline void setAsHostDoes (juce::AudioProcessorParameter& parameter, float value)
{
    const auto limited = juce::jlimit (0.0f, 1.0f, value);

    if (parameter.getValue() != limited)
        parameter.setValueNotifyingHost (limited);
}

/** The audio thread: blocks of random length with random notes, controllers and
    automation. It pauses on request (the message thread then calls prepareToPlay).
*/
class AudioThread : public juce::Thread
{
public:
    AudioThread (Processor& p, juce::int64 seed) : juce::Thread ("chaos audio"), processor (p), random (seed)
    {
        midi.ensureSize (4096);
    }

    ~AudioThread() override { stopThread (10000); }

    /** Waits until no block is rendering and none starts until resume(). */
    void pause()
    {
        pauseRequested = true;

        while (isThreadRunning() && ! paused)
            juce::Thread::sleep (1);
    }

    void resume()
    {
        pauseRequested = false;
        paused = false;
    }

    /** Checks made on every sample: the first failure, or empty. */
    juce::String failure() const
    {
        const juce::SpinLock::ScopedLockType sl (failureLock);
        return firstFailure;
    }

    std::atomic<juce::int64> blocks{ 0 }, nonSilentBlocks{ 0 };

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, maxBlock);
        auto& parameters = processor.getParameters();

        while (! threadShouldExit())
        {
            if (pauseRequested)
            {
                paused = true;
                juce::Thread::sleep (1);
                continue;
            }

            const int n = 1 + random.nextInt (random.nextBool() ? 64 : maxBlock);
            buffer.setSize (2, n, false, false, true);
            midi.clear();

            for (int events = random.nextInt (4); --events >= 0;)
            {
                const int position = random.nextInt (n);

                switch (random.nextInt (8))
                {
                    case 0: midi.addEvent (juce::MidiMessage::allNotesOff (1), position); break;
                    case 1: midi.addEvent (juce::MidiMessage::allSoundOff (1), position); break;
                    case 2:
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextInt (128), random.nextInt (128)),
                                       position);
                        break;
                    case 3: midi.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), position); break;
                    default:
                        midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), random.nextInt (128),
                                                                  (juce::uint8) random.nextInt (128)),
                                       position);
                        break;
                }
            }

            // Automation arrives with the block, as a VST3 host delivers it.
            for (int changes = random.nextInt (3); --changes >= 0;)
                setAsHostDoes (*parameters[random.nextInt (parameters.size())], hostileValue (random));

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.clear (ch, 0, n);

            processor.processBlock (buffer, midi);
            check (buffer, n);
            ++blocks;
        }
    }

private:
    static constexpr int maxBlock = 2048;

    void check (const juce::AudioBuffer<float>& buffer, int n)
    {
        bool sounding = false;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto x = buffer.getSample (ch, i);

                if (! std::isfinite (x) || std::abs (x) > 1.0f)
                {
                    fail ("sample " + juce::String (i) + " of block " + juce::String (blocks.load()) + " is " + juce::String (x));
                    return;
                }

                sounding = sounding || x != 0.0f;
            }

        if (sounding)
            ++nonSilentBlocks;
    }

    void fail (const juce::String& what)
    {
        const juce::SpinLock::ScopedLockType sl (failureLock);

        if (firstFailure.isEmpty())
            firstFailure = what;
    }

    Processor& processor;
    juce::Random random;
    juce::MidiBuffer midi;
    std::atomic<bool> pauseRequested{ false }, paused{ false };
    mutable juce::SpinLock failureLock;
    juce::String firstFailure;
};
} // namespace chaos
