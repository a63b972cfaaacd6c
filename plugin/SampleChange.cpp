#include "SampleChange.h"

Processor::SampleChange::SampleChange (Processor& owner, int sourceIndex, ombrel::WaveSamplePtr sample)
    : processor (owner), source (sourceIndex), oldSample (owner.loadSourceSample (sourceIndex)), newSample (std::move (sample))
{
}

Processor::SampleChange::~SampleChange() = default;

bool Processor::SampleChange::perform()
{
    processor.installSourceSample (source, newSample);
    return true;
}

bool Processor::SampleChange::undo()
{
    processor.installSourceSample (source, oldSample);
    return true;
}
