#include "SourceSamples.h"

#include <algorithm>

SourceSamples::~SourceSamples()
{
    for (auto& slot : slots)
        slot.store (nullptr);

    const juce::ScopedLock sl (lock);
    retained.clear();
}

void SourceSamples::install (int source, ombrel::WaveSamplePtr sample)
{
    const juce::ScopedLock sl (lock);

    if (sample != nullptr && std::find (retained.begin(), retained.end(), sample) == retained.end())
        retained.push_back (sample);

    slots[(size_t) source].store (std::move (sample));

    // Anything only this list still holds can no longer be reached by a voice.
    retained.erase (std::remove_if (retained.begin(), retained.end(), [] (const ombrel::WaveSamplePtr& p) { return p.use_count() == 1; }),
                    retained.end());
}
