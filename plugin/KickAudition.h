#pragma once

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"

#include <array>
#include <atomic>

class SourceSamples;

/** The kick the preset window auditions without loading it: its per-source values
    and its WAV, handed from the message thread to the audio thread.

    Threads: post on the message thread (one poster at a time); read on the audio
    thread only.

    The values live in preallocated atomics and the WAV in SourceSamples' audition
    slot, so the audio thread copies floats and one sample reference: no allocation,
    lock, wait or free (the reference it may drop is still backed by the slot's entry,
    as SourceSamples explains). `version` is odd while a post writes; a reading that
    saw it odd, or changed between its start and its end, may mix two kicks and is
    dropped: the post that changed it asks for its own audition when it is done, so
    the next block plays the newer kick instead. The audio thread never retries.
*/
class KickAudition
{
public:
    KickAudition();

    /** Hands over a kick: its values as a source holds them (see KickModel::heldValues)
        and its WAV (null for a synthesised kick). The caller asks for the audition
        note afterwards (previewKick). Message thread.
    */
    void post (const ombrel::SourceSettings& values, ombrel::WaveSamplePtr sample, SourceSamples& samples);

    /** Copies the kick last posted into `values` and `sample`; false (and nothing to
        play) when a post was writing meanwhile, or nothing was posted yet. Audio thread.
    */
    bool read (ombrel::SourceSettings& values, ombrel::WaveSamplePtr& sample, const SourceSamples& samples) const noexcept;

private:
    std::array<std::atomic<float>, ombrel::numSourceParameters> values;
    std::atomic<uint32_t> version{ 0 }; // 0: nothing posted; odd while a post writes
    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free,
                   "the audio thread reads the kick without a lock");
};
