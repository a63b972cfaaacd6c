#pragma once

#include <juce_core/juce_core.h>

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"

#include <array>
#include <atomic>
#include <vector>

/** The four sources' WAV samples, shared with the audio thread.

    Message thread: install. Any thread: load (the audio thread at note start).
    Every installed sample stays referenced here until no voice can hold it, so the
    audio thread never releases the last reference to one.
*/
class SourceSamples
{
public:
    SourceSamples() = default;
    ~SourceSamples();

    /** Installs a source's sample (or none). Message thread. */
    void install (int source, ombrel::WaveSamplePtr sample);

    /** The sample a source plays now (empty for a synthesised body). Any thread. */
    ombrel::WaveSamplePtr load (int source) const noexcept { return slots[(size_t) source].load(); }

private:
    juce::CriticalSection lock;
    std::array<std::atomic<ombrel::WaveSamplePtr>, ombrel::numSources> slots;
    std::vector<ombrel::WaveSamplePtr> retained; // guarded by lock

    JUCE_DECLARE_NON_COPYABLE (SourceSamples)
};
