#pragma once

#include <juce_core/juce_core.h>

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The four sources' WAV samples, and the audition's, shared with the audio thread.

    Threads: install on the message thread; load on any thread but the audio thread
    (it takes a lock); NoteStart on the audio thread only, one at a time (a host never
    runs processBlock twice at once).

    How the audio thread reads a sample without waiting for anyone:
    - Every installed sample has an entry here that holds a reference to it. A source's
      slot is a plain atomic pointer to its entry, which every processor reads and
      writes without a lock. (std::atomic<std::shared_ptr> is no such thing in the
      standard library we build with: each load sets a lock bit that every other load
      and store of the same pointer spins on, so a note start could wait for the
      editor, the display worker or an install, however long that thread is held up.)
    - A note start (NoteStart) makes `noteStarts` odd, reads the slots, copies the
      references its lanes play into the note (the voice keeps those copies until it
      starts its next note: an engine voice owns what it plays) and makes the count
      even again. It never waits, retries or allocates; a copy is one atomic increment.
    - install replaces a slot's entry and then reads the count. An entry in no slot is
      released (reference dropped, entry deleted) only when both
        (a) no note start that could have read it from a slot is still running: the
            count was even when the entry left its last slot, or it has changed since
            (a note start that begins later reads the new slot); and
        (b) its reference is the only one left (use_count 1): no voice, no note being
            set up, no editor, render or undo step holds the sample.
      Once (a) holds nothing can reach the entry any more, so (b) cannot turn false
      again. The audio thread therefore only ever drops references an entry still
      backs: it never frees a sample, and no voice reads a freed one. An entry that
      fails the test stays until a later install, or until this object goes.
    - A fifth slot, auditionSlot, holds the WAV of the kick the preset window auditions
      (KickAudition): no source plays it, only an audition note does, and it is read
      and released by the same rules.

    Why reference counts and not per-voice published pointers: the voices already own
    their samples by reference, so "no voice holds it" is exactly a use count of 1,
    whichever voice or copy held it; only the short stretch between reading a slot and
    copying the reference needs guarding, and the count guards it without the audio
    thread ever waiting (a published pointer would have to be checked again after
    publishing, and retried when an install came in between).
*/
class SourceSamples
{
public:
    SourceSamples() = default;
    ~SourceSamples();

    /** The slot of the auditioned kick's WAV, after the four sources'. */
    static constexpr int auditionSlot = ombrel::numSources;

    /** Installs a source's sample (or none) or the audition's (auditionSlot), and
        releases what nothing can reach any more. Message thread.
    */
    void install (int source, ombrel::WaveSamplePtr sample);

    /** The sample a source plays now (empty for a synthesised body). Any thread but the
        audio thread: it waits for an install in progress.
    */
    ombrel::WaveSamplePtr load (int source) const;

    /** The samples kept for the audio thread: the installed ones and the ones a voice,
        a note being set up or another holder may still play. Any thread.
    */
    int numRetained() const;

    /** Each source's sample reference (nullptr for none). */
    using References = std::array<const ombrel::WaveSamplePtr*, ombrel::numSources>;

    /** The audio thread's reading of the slots for one note start: the references
        stay valid while this object lives, long enough to copy the ones the note plays.
        No lock, no allocation, no retry.
    */
    class NoteStart
    {
    public:
        explicit NoteStart (const SourceSamples& owner) noexcept;
        ~NoteStart();

        const References& samples() const noexcept { return references; }

        /** The auditioned kick's sample reference (nullptr for none). */
        const ombrel::WaveSamplePtr* audition() const noexcept { return auditionReference; }

    private:
        const SourceSamples& owner;
        uint64_t count;
        References references{};
        const ombrel::WaveSamplePtr* auditionReference = nullptr;

        JUCE_DECLARE_NON_COPYABLE (NoteStart)
    };

private:
    struct Entry
    {
        ombrel::WaveSamplePtr sample;
        bool leftSlots = false; // in no slot since the install that read leftSlotsAt
        uint64_t leftSlotsAt = 0;
    };

    using Slot = std::atomic<const Entry*>;
    static_assert (Slot::is_always_lock_free, "the audio thread reads the slots without a lock");
    static_assert (std::atomic<uint64_t>::is_always_lock_free, "the audio thread counts note starts without a lock");

    /** Whether an entry can go, by the rule above; notes when it left its last slot. */
    bool canRelease (Entry& entry, uint64_t countAfterStore) const noexcept;

    juce::CriticalSection lock;                       // install and load; never the audio thread
    std::array<Slot, ombrel::numSources + 1> slots{}; // the sources', then the audition's
    mutable std::atomic<uint64_t> noteStarts{ 0 };    // odd while a note start reads the slots
    std::vector<std::unique_ptr<Entry>> entries;      // guarded by lock

    JUCE_DECLARE_NON_COPYABLE (SourceSamples)
};
