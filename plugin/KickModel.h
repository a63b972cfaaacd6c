#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/KickFile.h"
#include "plugin/ParameterHistory.h"
#include "plugin/ParameterReader.h"
#include "plugin/ParameterTable.h"
#include "plugin/SourceSamples.h"
#include "plugin/StateCodec.h"

#include <array>
#include <functional>

/** The kick as the user edits it: the parameter tree and its undo manager, the
    sources' WAV samples, the morph sweep, and every named edit.

    Message thread: everything here, unless a function says otherwise (the editor,
    the sweep timer, WAV import, setup files and the host's state calls all run
    there). The audio thread reads only the parameter atomics (through `reader`),
    the samples (through `samples`) and getReturnBlend().
*/
class KickModel : private juce::Timer, private juce::ValueTree::Listener
{
public:
    class SampleChange;

    explicit KickModel (juce::AudioProcessor& processor);
    ~KickModel() override;

    /** The undo history keeps at least this many steps, and drops older ones while it
        holds more than historyBytes (a parameter change takes 16 bytes, and a step holds
        one per parameter at most: about 7 KB; a WAV swap counts 10 whatever its length).
    */
    static constexpr int minimumUndoSteps = 30;
    static constexpr int historyBytes = 256 * 1024;

    /** The undo history. The parameter tree has none of its own: it would file every
        value it writes into the tree, the host's automation included. `history` files
        the user's changes here instead.
    */
    juce::UndoManager undoManager{ historyBytes, minimumUndoSteps };
    juce::AudioProcessorValueTreeState parameters;
    const ParameterReader reader{ parameters };
    SourceSamples samples;

    //==============================================================================
    /** The current values of a source, with its WAV's duration as Duration when it
        holds a sample. Any thread.
    */
    ombrel::SourceSettings currentSourceSettings (int source) const noexcept;

    /** The longest a note can ring now: at least 2 s. Any thread. */
    double tailLengthSeconds() const noexcept;

    /** Files what open gestures (a drag in progress) have changed so far under the
        transaction that is current now, and writes every parameter's value into the
        state tree.
    */
    void flushParameters();

    /** Flushes, then begins a named undo transaction: the start of every named edit. */
    void beginNamedEdit (const juce::String& transactionName);

    /** Sets a parameter from code, as a host-notified gesture: filed at once under the
        transaction that is current.
    */
    void setParameterValue (const juce::String& parameterId, float value);

    /** The raw value of a parameter by ID. */
    float getParameterValue (const juce::String& parameterId) const;

    /** Binds an editor control to a parameter: each drag, click or typed value opens
        an undo step of its own.
    */
    std::unique_ptr<juce::SliderParameterAttachment> attachControl (const juce::String& parameterId, juce::Slider& slider);
    std::unique_ptr<juce::ButtonParameterAttachment> attachControl (const juce::String& parameterId, juce::Button& button);

    //==============================================================================
    /** The factory preset last loaded into a source (0 … 15); the source's own
        index when none was recorded.
    */
    int presetOfSource (int source) const;

    /** The favourite factory presets, bit p for preset p (never undoable; the host is
        told that the state changed).
    */
    int favouriteKicks() const;
    void setFavouriteKicks (int mask);

    /** Loads a factory preset into a source as one "Load source" step: removes its
        WAV, records the preset and resets all 105 parameters.
    */
    void loadSource (int source, int preset);

    /** Puts the seven click parameters of a source back to its preset click: the
        user kick's, when one was loaded into it, otherwise its factory preset's.
    */
    void restorePresetClick (int source);

    /** The seven values restorePresetClick sets, in presetClickIndices order. */
    std::array<float, ombrel::presetClickIndices.size()> presetClickOfSource (int source) const;

    /** The name of the user kick last loaded into a source; empty when the source
        holds a factory kick (presetOfSource names it).
    */
    juce::String kickNameOfSource (int source) const;

    /** The source's whole kick under a name and a style word: every per-source
        parameter, its WAV and its preset click.
    */
    ombrel::Kick kickOfSource (int source, const juce::String& name, const juce::String& style) const;

    /** Loads a user kick into a source as one "Load source" step: its WAV (or none,
        clearing the one the source had), all 105 parameters (each limited to its
        range), its preset click and its name.
    */
    void loadKick (int source, const ombrel::Kick& kick);

    /** The 105 values a source holds, as the parameters read them, after loadKick of a
        kick with these values: each restored and limited to its parameter's range
        exactly as the parameter stores it. Changes nothing. Message thread.
    */
    ombrel::SourceSettings heldValues (const ombrel::SourceSettings& kickValues) const;

    /** Sets all 105 parameters of a source: to the WAV defaults when a sample is
        given, otherwise to the source's factory preset. The sample itself is untouched.
    */
    void resetSource (int source, ombrel::WaveSamplePtr sample);

    /** Puts a decoded WAV into a source as one "Load WAV" step, with the WAV defaults. */
    void loadWav (int source, ombrel::WaveSamplePtr sample);

    //==============================================================================
    /** The whole state as a document: the parameter tree and the four samples. */
    ombrel::StateDocument currentDocument();

    /** A host restore: the samples are installed and the tree replaced, outside the
        undo history (which a replaced tree clears).
    */
    void applyDocument (const ombrel::StateDocument& document);

    /** A setup file: one undoable step under the given name. Samples are swapped
        undoably; values are snapped to their ranges; parameters the document does
        not mention, the favourites and the preset records stay as they are; each
        source's kick name and preset click are the document's (none when it has
        none). The host is told that the state changed.
    */
    void applyDocumentAsEdit (const ombrel::StateDocument& document, const juce::String& transactionName);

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

    /** The direct return's blend while a looping sweep runs back, else −1. Any thread. */
    float getReturnBlend() const noexcept { return returnBlend.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Tells the host that the saved state changed where no parameter shows it (the
        favourites, the preset records, a WAV), so that it offers to save the project.
    */
    void stateChangedOutsideParameters();

private:
    void timerCallback() override { sweepStep(); }
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    float morphPositionOnTimeline (float u, int mask) const noexcept;
    void setSourceValues (int source, const ombrel::SourceSettings& values);
    void setUserKickRecord (int source, const juce::var& name, const juce::var& presetClick);

    juce::AudioProcessor& audioProcessor;
    ParameterHistory history;

    // The sweep: arrivals and duration are frozen when it starts.
    std::array<float, ombrel::numSources> arrival{};
    std::atomic<float> returnBlend{ -1.0f };
    float timelinePosition = 0.0f;
    double sweepStartMs = 0.0;
    float sweepSeconds = 4.0f;
    std::function<double()> sweepClock{ [] { return juce::Time::getMillisecondCounterHiRes(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickModel)
};
