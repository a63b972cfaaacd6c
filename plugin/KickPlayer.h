#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "plugin/CaptureBuffer.h"
#include "plugin/KickAudition.h"
#include "plugin/NoteSetup.h"

#include <array>
#include <atomic>

class ParameterReader;
class SourceSamples;

/** The audio side of the instrument: the twelve voices, note starts, the block
    loop, the audition mailbox, the capture buffer and the last note played.

    Audio thread: prepare (the host calls it while no block renders) and process.
    Any thread: postPreview, getLastNote. The editor (message thread) posts the
    auditioned kick (audition.post), switches the capture buffer on and off and takes
    finished blocks from it; nothing else here is touched outside the audio thread.
*/
class KickPlayer
{
public:
    static constexpr int numVoices = 12;

    KickPlayer (const ParameterReader& parameters, const SourceSamples& samples);

    /** Silences every voice and starts the rotation and the last note afresh. */
    void prepare (double sampleRate) noexcept;

    /** Renders one block: previews, MIDI notes at their sample positions, the
        voices, the capture buffer. The same mono signal goes to every channel.
    */
    void process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, float returnBlend) noexcept;

    /** Asks the next block to start an audition note (a PreviewRequest code). */
    void postPreview (int code) noexcept { previewRequest.exchange (code); }

    /** The kick a previewKick request plays (posted on the message thread first). */
    KickAudition audition;

    int getLastNote() const noexcept { return lastNote.load (std::memory_order_relaxed); }
    CaptureBuffer& getCaptureBuffer() noexcept { return capture; }

private:
    friend struct KickPlayerProbe; // tests read the voice pool between blocks

    /** The voices are rendered this many samples at a time at most. */
    static constexpr int maxStretch = 512;

    void startNote (int note, float velocity, int code, const ombrel::GlobalSettings& globals) noexcept;
    void renderStretch (float* const* channels, int numChannels, int start, int numSamples, const ombrel::GlobalSettings& globals,
                        int mask, float returnBlend) noexcept;
    void resetVoices() noexcept;

    const ParameterReader& parameters;
    const SourceSamples& samples;

    std::atomic<int> lastNote{ ombrel::defaultNote };
    std::atomic<int> previewRequest{ -1 };
    std::array<ombrel::VuruVoice, numVoices> voices;
    uint64_t nextVoice = 0;
    CaptureBuffer capture;
    float sampleRate = 48000.0f;
    juce::Random random;
    float mix[maxStretch]{};

    JUCE_DECLARE_NON_COPYABLE (KickPlayer)
};
