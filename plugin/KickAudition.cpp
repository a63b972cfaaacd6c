#include "KickAudition.h"

#include "plugin/SourceSamples.h"

KickAudition::KickAudition()
{
    for (auto& value : values)
        value.store (0.0f, std::memory_order_relaxed);
}

void KickAudition::post (const ombrel::SourceSettings& newValues, ombrel::WaveSamplePtr sample, SourceSamples& samples)
{
    const auto start = version.load (std::memory_order_relaxed) | 1u; // odd: writing
    version.store (start);
    std::atomic_thread_fence (std::memory_order_release); // the values below are not written before it

    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (newValues[i], std::memory_order_relaxed);

    samples.install (SourceSamples::auditionSlot, std::move (sample));
    version.store (start + 1); // even and never 0 again: a kick is there
}

bool KickAudition::read (ombrel::SourceSettings& destination, ombrel::WaveSamplePtr& sample,
                         const SourceSamples& samples) const noexcept
{
    const auto before = version.load();

    if (before == 0 || before % 2 != 0)
        return false;

    {
        // Read after the version, so an install that a changed version does not show is not seen either.
        const SourceSamples::NoteStart reading (samples);

        for (size_t i = 0; i < values.size(); ++i)
            destination[i] = values[i].load (std::memory_order_relaxed);

        const auto* reference = reading.audition();
        sample = reference != nullptr ? *reference : nullptr;
    }

    std::atomic_thread_fence (std::memory_order_acquire);
    return version.load (std::memory_order_relaxed) == before;
}
