/*
 * Keeps each slot's sample alive for the audio thread. install swaps a slot's entry under the
 * lock, then prunes entries that canRelease allows to go. NoteStart makes the note-start count odd
 * while it copies the slot pointers, and even again when it is destroyed; canRelease reads that
 * count.
 */
#include "SourceSamples.h"

#include <algorithm>

SourceSamples::~SourceSamples()
{
    // Slots are emptied before the entries go, so no slot ever points at a deleted entry.
    const juce::ScopedLock sl (lock);

    for (auto& slot : slots)
        slot.store (nullptr);

    entries.clear();
}

void SourceSamples::install (int source, ombrel::WaveSamplePtr sample)
{
    const juce::ScopedLock sl (lock);
    const Entry* entry = nullptr;

    if (sample != nullptr)
    {
        // An already installed sample reuses its entry, so one sample never gets two entries.
        auto found = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e->sample == sample; });

        if (found == entries.end())
        {
            entries.push_back (std::make_unique<Entry>());
            entries.back()->sample = std::move (sample);
            found = std::prev (entries.end());
        }

        entry = found->get();
    }

    // Sequentially consistent, as are the note start's accesses: a note start that the
    // count below does not show as running or finished reads this store.
    slots[(size_t) source].store (entry);
    // The count is read after the store. An odd value, say 7, means a note start may still hold
    // the old entry, which stays until the count moves past 7.
    const auto countAfterStore = noteStarts.load();

    for (auto it = entries.begin(); it != entries.end();)
    {
        if (canRelease (**it, countAfterStore))
            it = entries.erase (it);
        else
            ++it;
    }
}

bool SourceSamples::canRelease (Entry& entry, uint64_t countAfterStore) const noexcept
{
    if (std::any_of (slots.begin(), slots.end(), [&] (const Slot& s) { return s.load (std::memory_order_relaxed) == &entry; }))
    {
        // Back in a slot, the recorded leave is forgotten, so a later leave is timed afresh.
        entry.leftSlots = false;
        return false;
    }

    if (! entry.leftSlots)
    {
        entry.leftSlots = true;
        // Only the first install that finds the entry in no slot records the count; later installs
        // compare against it.
        entry.leftSlotsAt = countAfterStore;
    }

    // Even: no note start was reading when the entry left. Changed since: the one that was has ended.
    const bool noReaderLeft = entry.leftSlotsAt % 2 == 0 || noteStarts.load() != entry.leftSlotsAt;
    return noReaderLeft && entry.sample.use_count() == 1;
}

ombrel::WaveSamplePtr SourceSamples::load (int source) const
{
    const juce::ScopedLock sl (lock);
    const auto* entry = slots[(size_t) source].load (std::memory_order_relaxed);
    return entry != nullptr ? entry->sample : nullptr;
}

int SourceSamples::numRetained() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

SourceSamples::NoteStart::NoteStart (const SourceSamples& samples) noexcept :
    owner (samples), count (samples.noteStarts.load (std::memory_order_relaxed))
{
    // Only this thread writes the count.
    owner.noteStarts.store (count + 1);

    for (size_t source = 0; source < references.size(); ++source)
    {
        const auto* entry = owner.slots[source].load();
        references[source] = entry != nullptr ? &entry->sample : nullptr;
    }

    const auto* entry = owner.slots[auditionSlot].load();
    auditionReference = entry != nullptr ? &entry->sample : nullptr;
}

SourceSamples::NoteStart::~NoteStart()
{
    // count + 2 is even and differs from any count an earlier install read, which tells canRelease
    // this start has finished.
    owner.noteStarts.store (count + 2);
}
