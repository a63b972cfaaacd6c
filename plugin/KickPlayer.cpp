#include "KickPlayer.h"

#include "plugin/ParameterReader.h"
#include "plugin/SourceSamples.h"

#include <algorithm>

using namespace ombrel;

KickPlayer::KickPlayer (const ParameterReader& parameterReader, const SourceSamples& sourceSamples) :
    parameters (parameterReader), samples (sourceSamples)
{
    random.setSeedRandomly();
}

void KickPlayer::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    resetVoices();
    nextVoice = 0;
    lastNote.store (defaultNote, std::memory_order_relaxed);
    capture.writePos = 0;
}

void KickPlayer::resetVoices() noexcept
{
    for (auto& voice : voices)
        voice.reset();
}

void KickPlayer::startNote (int note, float velocity, int code, const GlobalSettings& globals) noexcept
{
    NoteRequest request;
    request.code = code;
    request.note = note;
    request.velocity = velocity;
    // Drawn for every note, so the sequence does not depend on the jitter amount.
    request.jitterDraw = random.nextFloat();

    NoteSetup setup;
    SourceSettings kickValues;
    WaveSamplePtr kickSample;

    if (code == previewKick)
    {
        // Dropped when a newer kick was being posted meanwhile: its own request follows.
        if (! audition.read (kickValues, kickSample, samples))
            return;

        request.kickValues = &kickValues;
        request.kickSample = &kickSample;
    }

    {
        const SourceSamples::NoteStart reading (samples);
        setUpNote (setup, request, parameters, reading.samples(), globals);
    }

    setup.startOn (voices[(size_t) (nextVoice % numVoices)]);
    nextVoice = (nextVoice + 1) % numVoices;
}

void KickPlayer::renderStretch (float* const* channels, int numChannels, int start, int numSamples, const GlobalSettings& globals,
                                int mask, float returnBlend) noexcept
{
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, maxStretch);
        std::fill (mix, mix + n, 0.0f);

        // Voices add into the mix one after the other, as a per-sample sum of voices
        // 0 … 11 would; a silent voice returns at once.
        for (auto& voice : voices)
            renderVoice (voice, globals, sampleRate, mask, returnBlend, mix, n);

        // Limited to ±1; a sample that is not a number leaves as silence, whatever
        // produced it.
        for (int k = 0; k < n; ++k)
            mix[k] = limitToFullScale (mix[k]);

        if (capture.enabled.load (std::memory_order_relaxed))
            for (int k = 0; k < n; ++k)
                capture.push (mix[k], sampleRate);

        for (int ch = 0; ch < numChannels; ++ch)
            std::copy (mix, mix + n, channels[ch] + start);

        start += n;
        numSamples -= n;
    }
}

void KickPlayer::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, float returnBlend) noexcept
{
    const auto globals = parameters.globals();
    const int mask = parameters.includedMask();

    if (const int preview = previewRequest.exchange (-1); preview >= 0)
    {
        // A source, and a kick played as a source would play it, at the last note; the rest at note 36.
        const bool atLastNote = preview <= 4 || preview == previewKick;
        startNote (atLastNote ? lastNote.load (std::memory_order_relaxed) : defaultNote, 1.0f, preview, globals);
    }

    if (! capture.enabled.load (std::memory_order_relaxed))
        capture.writePos = 0;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    auto* const* channels = buffer.getArrayOfWritePointers();
    int position = 0;

    // The voices render in stretches between the MIDI events; an event takes effect
    // at its sample. The raw bytes are read directly so that no message object is built.
    for (const auto metadata : midi)
    {
        const int eventPosition = std::max (metadata.samplePosition, 0);

        if (eventPosition >= numSamples)
            break;

        if (eventPosition > position)
        {
            renderStretch (channels, numChannels, position, eventPosition - position, globals, mask, returnBlend);
            position = eventPosition;
        }

        if (metadata.numBytes < 3)
            continue;

        const auto* bytes = metadata.data;
        const int status = bytes[0] & 0xf0;

        if (status == 0x90 && bytes[2] > 0)
        {
            lastNote.store (bytes[1], std::memory_order_relaxed);
            startNote (bytes[1], (float) bytes[2] / 127.0f, previewMix, globals);
        }
        else if (status == 0xb0 && (bytes[1] == 120 || bytes[1] == 123))
        {
            resetVoices();
        }
    }

    renderStretch (channels, numChannels, position, numSamples - position, globals, mask, returnBlend);
}
