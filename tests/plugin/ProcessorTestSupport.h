#pragma once

#include "plugin/Processor.h"

#include <gtest/gtest.h>

/** Reads the audio side's voice pool. Only between blocks: it is the audio thread's data. */
struct KickPlayerProbe
{
    static const ombrel::VuruVoice& voice (const Processor& p, int index) { return p.player.voices[(size_t) index]; }
    static uint64_t nextVoice (const Processor& p) { return p.player.nextVoice; }
    /** The audition request the next block takes, −1 for none. */
    static int pendingPreview (const Processor& p) { return p.player.previewRequest.load(); }
};

namespace vurutest
{
/** Sets a parameter the way the editor and presets do: gesture, host-notified value. */
inline void setParameter (Processor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}

/** A processor prepared at a given rate, with helpers to feed it MIDI and collect output. */
class PreparedProcessor : public testing::Test
{
protected:
    Processor processor;
    double sampleRate = 48000.0;

    void SetUp() override { processor.prepareToPlay (sampleRate, 512); }

    /** Runs `numSamples` samples in blocks of `blockSize`, with MIDI events at absolute positions. */
    std::vector<float> run (int numSamples, const std::vector<std::pair<int, juce::MidiMessage>>& events = {},
                            int blockSize = 512, int channels = 2)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            buffer.setSize (channels, n, false, false, true);
            midi.clear();

            for (const auto& [position, message] : events)
                if (position >= start && position < start + n)
                    midi.addEvent (message, position - start);

            processor.processBlock (buffer, midi);

            for (int j = 0; j < n; ++j)
            {
                for (int ch = 1; ch < channels; ++ch)
                    EXPECT_EQ (buffer.getSample (ch, j), buffer.getSample (0, j));

                out.push_back (buffer.getSample (0, j));
            }
        }

        return out;
    }

    static std::pair<int, juce::MidiMessage> noteOn (int position, int note, int velocity = 127)
    {
        return { position, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
    }

    static std::pair<int, juce::MidiMessage> controller (int position, int number)
    {
        return { position, juce::MidiMessage::controllerEvent (1, number, 0) };
    }

    int soundingVoices() const
    {
        int n = 0;
        for (int v = 0; v < Processor::numVoices; ++v)
            n += KickPlayerProbe::voice (processor, v).isSounding() ? 1 : 0;
        return n;
    }
};

/** Normalised values of all parameters, in host order. */
inline std::vector<float> allParameterValues (const Processor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

/** The 105 raw values of one source. */
inline std::vector<float> sourceValues (const Processor& p, int source)
{
    std::vector<float> values;
    for (int i = 0; i < ombrel::numSourceParameters; ++i)
        values.push_back (p.model.getParameterValue (ombrel::ParameterIds::source (source, i)));
    return values;
}

inline ombrel::WaveSamplePtr makeWave (float value, int frames, float rate = 48000.0f)
{
    auto w = std::make_shared<ombrel::WaveSample>();
    w->sampleRate = rate;
    w->name = "test.wav";
    w->samples.assign ((size_t) frames, value);
    return w;
}
} // namespace vurutest
