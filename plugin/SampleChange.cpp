/*
 * Swaps a source's WAV as an undo step: construction captures the installed sample, perform
 * installs the new one and undo the old, each reporting a state change outside parameters.
 */
#include "SampleChange.h"

KickModel::SampleChange::SampleChange (KickModel& owner, int sourceIndex, ombrel::WaveSamplePtr sample) :
    model (owner), source (sourceIndex), oldSample (owner.samples.load (sourceIndex)), newSample (std::move (sample))
{
}

KickModel::SampleChange::~SampleChange() = default;

bool KickModel::SampleChange::perform()
{
    model.samples.install (source, newSample);
    model.stateChangedOutsideParameters();
    return true;
}

bool KickModel::SampleChange::undo()
{
    model.samples.install (source, oldSample);
    model.stateChangedOutsideParameters();
    return true;
}
