#pragma once

#include "plugin/Processor.h"

/** The undoable swap of a source's WAV sample. Swaps never merge with each other. */
class Processor::SampleChange : public juce::UndoableAction
{
public:
    /** Remembers the source's current sample and takes the new one (empty = no WAV). */
    SampleChange (Processor& owner, int source, ombrel::WaveSamplePtr newSample);
    ~SampleChange() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction*) override { return nullptr; }

private:
    Processor& processor;
    const int source;
    ombrel::WaveSamplePtr oldSample, newSample;
};
