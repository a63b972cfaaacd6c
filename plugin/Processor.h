#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/VuruVoice.h"
#include "plugin/CaptureBuffer.h"
#include "plugin/ParameterTable.h"
#include "wav/WaveLibrary.h"

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** The kick instrument the host talks to: parameters, notes and voices, the four
    sources' WAV samples, previews and the offline renderer.
*/
class Processor : public juce::AudioProcessor,
                  private juce::Timer
{
public:
    class SampleChange;

    static constexpr int numVoices = 12;
    static constexpr int defaultNote = 36;
    static constexpr float offlineSampleRate = 48000.0f;

    /** Audition codes posted by the editor. */
    enum PreviewRequest : int
    {
        previewMix = 0,
        previewSource = 1,      // + source, 1 … 4
        previewClickSolo = 8,   // + source
        previewGritSolo = 12,   // + source
        previewFactoryPreset = 16 // + preset
    };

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
    /** Asks the next audio block to start an audition note (a PreviewRequest code). */
    void postPreview (int code) noexcept;

    /** Installs a source's WAV sample (or none) for the audio thread. Message thread.
        Every installed sample stays referenced here until no voice can hold it, so
        the audio thread never releases the last reference.
    */
    void installSourceSample (int source, ombrel::WaveSamplePtr sample);

    /** The sample a source currently plays (empty for a synthesised body). Any thread. */
    ombrel::WaveSamplePtr loadSourceSample (int source) const;

    /** Renders one kick offline at 48 kHz into a mono buffer.
        @param target     0 = the current mix, 1 … 4 = source A … D alone
        @param presetRow  ≥ 0 renders that factory preset (no WAV, Output 1) in every lane
        @param maxSamples > 0 limits the length
        @param note       MIDI note; the render always transposes from note 36
    */
    juce::AudioBuffer<float> renderVuru (int target, int presetRow, int maxSamples, int note) const;

    /** Which sources a note plays. */
    ombrel::MorphLayout morphLayout() const noexcept;

    /** Included sources, bit s for source s; never empty (falls back to A). */
    int includedMask() const noexcept;

    /** The current values of a source, with WAV duration as its Duration when
        it holds a sample.
    */
    ombrel::SourceSettings currentSourceSettings (int source) const noexcept;

    /** The current global values g0 … g9. */
    ombrel::GlobalSettings currentGlobals() const noexcept;

    //==============================================================================
    /** Writes pending parameter values into the state tree, so that they are filed
        under the transaction that is current now.
    */
    void flushParameters();

    /** Flushes, then begins a named undo transaction: the start of every named edit. */
    void beginNamedEdit (const juce::String& transactionName);

    /** Sets a parameter from code, as a host-notified gesture. */
    void setParameterValue (const juce::String& parameterId, float value);

    /** The raw value of a parameter by ID (message thread). */
    float getParameterValue (const juce::String& parameterId) const;

    //==============================================================================
    /** The factory preset last loaded into a source (0 … 15); the source's own
        index when none was recorded.
    */
    int presetOfSource (int source) const;

    /** Loads a factory preset into a source as one "Load source" step: removes its
        WAV, records the preset and resets all 105 parameters.
    */
    void loadSource (int source, int preset);

    /** Puts the seven click parameters of a source back to its preset's values. */
    void restorePresetClick (int source);

    /** Sets all 105 parameters of a source: to the WAV defaults when a sample is
        given, otherwise to the source's factory preset. The sample itself is untouched.
    */
    void resetSource (int source, ombrel::WaveSamplePtr sample);

    //==============================================================================
    /** Morph layout selector: 1 = pair A/B, 2 = pair C/D, 3 = four sources. */
    void setMorphLayout (int choice);

    /** Includes or excludes a source from the four-source morph; the last included
        source stays included.
    */
    void toggleIncluded (int source);

    /** Sets the sweep time, using the extended parameter above 60 s. */
    void setSweepSeconds (float seconds);

    void toggleSweep();
    void startSweep();
    void stopSweep();
    bool isSweepRunning() const noexcept { return isTimerRunning(); }

    /** The sweep duration in seconds: the extended time above 60 s, capped by the maximum. */
    float effectiveSweepSeconds() const;

    /** Timeline positions of A–D from the arrival parameters, strictly increasing. */
    std::array<float, ombrel::numSources> computeArrivals() const;

    /** One step of a running sweep; the timer calls it every 30 ms. */
    void sweepStep();

    /** Replaces the sweep's millisecond clock (tests drive the sweep without waiting). */
    void setSweepClock (std::function<double()> clock) { sweepClock = std::move (clock); }

    float getTimelinePosition() const noexcept { return timelinePosition; }
    std::array<float, ombrel::numSources> getArrivals() const noexcept { return arrival; }

    float getReturnBlend() const noexcept { return returnBlend.load (std::memory_order_relaxed); }
    int getLastNote() const noexcept { return lastNote.load (std::memory_order_relaxed); }
    CaptureBuffer& getCaptureBuffer() noexcept { return capture; }

    /** Read-only views of the voice pool, for tests and diagnostics. */
    const ombrel::VuruVoice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    uint64_t getNextVoice() const noexcept { return nextVoice; }

    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState parameters;

    /** The process-wide WAV library, shared with every other instance. */
    const std::shared_ptr<WaveLibrary> waveLibrary;

private:
    void timerCallback() override { sweepStep(); }
    float morphPositionOnTimeline (float u, int mask) const noexcept;
    void startNote (int note, float velocity, int code, const ombrel::GlobalSettings& globals) noexcept;
    void resetVoices() noexcept;
    /** A source's current values and sample, with WAV duration as Duration for a WAV source. */
    ombrel::WaveSamplePtr readLane (int source, ombrel::SourceSettings& destination) const noexcept;

    /** A factory preset's full settings (the row is clamped to 0 … 15). */
    static void readPresetLane (int preset, ombrel::SourceSettings& destination) noexcept;

    std::atomic<int> lastNote { defaultNote };
    std::atomic<int> previewRequest { -1 };
    juce::CriticalSection lock;
    std::array<std::atomic<ombrel::WaveSamplePtr>, ombrel::numSources> sourceSamples;
    std::vector<ombrel::WaveSamplePtr> retainedSamples;

    std::array<std::array<std::atomic<float>*, ombrel::numSourceParameters>, ombrel::numSources> sourceParams {};
    std::array<std::atomic<float>*, ombrel::numSources> includeParams {};
    std::array<std::atomic<float>*, ombrel::numGlobalParameters> globalParams {};
    std::atomic<float>* fourSourceMorphParam = nullptr;
    std::atomic<float>* morphPairParam = nullptr;

    // The sweep: arrivals and duration are frozen when it starts.
    std::array<float, ombrel::numSources> arrival {};
    std::atomic<float> returnBlend { -1.0f };
    float timelinePosition = 0.0f;
    double sweepStartMs = 0.0;
    float sweepSeconds = 4.0f;
    std::function<double()> sweepClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    std::array<ombrel::VuruVoice, numVoices> voices;
    uint64_t nextVoice = 0;
    CaptureBuffer capture;
    float currentSampleRate = 48000.0f;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
