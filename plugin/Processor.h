#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/KickModel.h"
#include "plugin/KickPlayer.h"
#include "plugin/RenderVuru.h"
#include "wav/WaveLibrary.h"

/** The instrument the host talks to. It owns two parts and passes the host's calls on:
    - `model`, the kick as the user edits it (message thread: parameters, undo, the
      named edits, the sweep, WAVs and state documents);
    - `player`, the audio side (audio thread: voices, notes, previews, capture).

    Threads: the host calls processBlock on its audio thread; prepareToPlay and
    releaseResources while no block renders; the state calls, createEditor and
    everything the editor does on the message thread. postPreview, loadSourceSample,
    getLastNote and the capture buffer's flags may be used from any thread.
*/
class Processor : public juce::AudioProcessor
{
public:
    using SampleChange = KickModel::SampleChange;
    using enum ombrel::PreviewRequest;

    static constexpr int numVoices = KickPlayer::numVoices;
    static constexpr int defaultNote = ombrel::defaultNote;

    Processor();
    ~Processor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    KickModel model;
    KickPlayer player{ model.reader, model.samples };

    /** The model's parameter tree and undo history, by their usual names. */
    juce::AudioProcessorValueTreeState& parameters = model.parameters;
    juce::UndoManager& undoManager = model.undoManager;

    /** The process-wide WAV library, shared with every other instance. */
    const std::shared_ptr<WaveLibrary> waveLibrary;

    //==============================================================================
    /** Asks the next audio block to start an audition note (a PreviewRequest code). Any thread. */
    void postPreview (int code) noexcept { player.postPreview (code); }

    /** Auditions a kick that is in no source: the next audio block plays it as a
        source holding it would play alone (previewKick), at the host's rate. Touches
        no source, parameter or undo step. Message thread.
    */
    void postKickAudition (const ombrel::Kick& kick);

    /** Installs a source's WAV sample (or none) for the audio thread. Message thread. */
    void installSourceSample (int source, ombrel::WaveSamplePtr sample) { model.samples.install (source, std::move (sample)); }

    /** The sample a source currently plays (empty for a synthesised body). Any thread. */
    ombrel::WaveSamplePtr loadSourceSample (int source) const { return model.samples.load (source); }

    /** Renders one kick offline at 48 kHz (see the free renderVuru). Message thread. */
    juce::AudioBuffer<float> renderVuru (int target, int presetRow, int maxSamples, int note) const
    {
        return ::renderVuru (model, target, presetRow, maxSamples, note);
    }

    int getLastNote() const noexcept { return player.getLastNote(); }
    CaptureBuffer& getCaptureBuffer() noexcept { return player.getCaptureBuffer(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
