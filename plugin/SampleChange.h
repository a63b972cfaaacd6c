#pragma once

#include "plugin/KickModel.h"

/** The undoable swap of a source's WAV sample. Swaps never merge with each other.
    Each swap, undo and redo tells the host that the state changed (a WAV that leaves
    every parameter as it was shows in no parameter). Message thread.
*/
class KickModel::SampleChange : public juce::UndoableAction
{
public:
    /** Remembers the source's current sample and takes the new one (empty = no WAV). */
    SampleChange (KickModel& owner, int source, ombrel::WaveSamplePtr newSample);
    ~SampleChange() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

private:
    KickModel& model;
    const int source;
    ombrel::WaveSamplePtr oldSample, newSample;
};
