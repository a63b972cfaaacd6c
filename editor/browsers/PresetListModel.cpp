/*
 * Pure functions that turn factory presets and kick list entries into what the browser's rows
 * show. These cover names with a favourite mark, style with root note and length, load-button
 * titles, and favourite bitmask helpers. listedPresets keeps the factory presets that pass the
 * favourites mask and the search text, then stable-sorts them by root note, duration or name.
 * rowToSelect then maps the previous selection onto the new rows.
 */
#include "PresetListModel.h"

#include "PresetRowLayout.h"

#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ombrel::editor::browsers::PresetListModel
{
namespace
{
    constexpr int fundamentalPosition = 0; // the positions in a preset's eight values
    constexpr int durationPosition = 3;

    bool isPreset (int preset) noexcept
    {
        return preset >= 0 && preset < ombrel::numFactoryPresets;
    }

    const ombrel::FactoryPreset& presetAt (int preset) noexcept
    {
        return ombrel::factoryPresets[(size_t) preset];
    }

    juce::String searchedText (int preset)
    {
        const auto& p = presetAt (preset);
        // The search matches the name, the style, or text that spans both across the joining
        // space.
        return juce::String (p.name) + " " + p.style;
    }

    /** "G#1  |  430 ms": the root note and whole milliseconds. */
    juce::String noteAndLength (float fundamentalHz, float durationMs)
    {
        // Durations are rounded to whole milliseconds, so 429.6 shows as "430 ms".
        return rootNoteName (fundamentalHz) + "  |  " + juce::String (juce::roundToInt (durationMs)) + " ms";
    }
} // namespace

juce::String rowName (const KickList::Entry& entry)
{
    // A favourite gets a leading star; any other row gets blank padding in its place.
    return juce::String (entry.favourite ? "*  " : "    ") + entry.name;
}

juce::String rowNoteAndLength (const KickList::Entry& entry)
{
    return noteAndLength (entry.fundamentalHz, entry.durationMs);
}

juce::String rowDetail (const KickList::Entry& entry)
{
    // Factory entries are described from the factory table, not from the entry's own fields.
    if (entry.key.isFactory())
        return rowDetail (entry.key.preset);

    return PresetRowLayout::joinedDetail (entry.style.trim(), rowNoteAndLength (entry));
}

juce::String rowButtonTitle (const KickList::Entry& entry, int source)
{
    return "Load " + entry.name + " into " + juce::String (ombrel::sourceLetterOf (source));
}

KickList::Origin originOf (int originId) noexcept
{
    // Any id other than the factory or user id, including an unknown one, gives all.
    switch (originId)
    {
        case originFactory: return KickList::Origin::factory;
        case originUser: return KickList::Origin::user;
        default: return KickList::Origin::all;
    }
}

float presetFundamentalHz (int preset) noexcept
{
    // If the catalogue's parameter order changes, the build fails here instead of reading the
    // wrong value.
    static_assert (ombrel::presetParameterIndices[fundamentalPosition] == 0);
    return presetAt (preset).values[fundamentalPosition];
}

float presetDurationMs (int preset) noexcept
{
    static_assert (ombrel::presetParameterIndices[durationPosition] == 3);
    return presetAt (preset).values[durationPosition];
}

std::vector<int> listedPresets (const juce::String& searchText, bool favouritesOnly, int favouriteMask, int sortId)
{
    const auto search = searchText.trim();
    std::vector<int> rows;

    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
    {
        if (favouritesOnly && ! isFavourite (favouriteMask, p))
            continue;

        // Text that is empty after trimming lists every preset; otherwise matching ignores case.
        if (search.isNotEmpty() && ! searchedText (p).containsIgnoreCase (search))
            continue;

        rows.push_back (p);
    }

    // Stable sorting keeps equal keys in preset order. The default sort by name uses strcmp, which
    // orders by byte value and so is case-sensitive.
    if (sortId == sortByRootNote)
        std::stable_sort (rows.begin(), rows.end(),
                          [] (int a, int b) { return presetFundamentalHz (a) < presetFundamentalHz (b); });
    else if (sortId == sortByDuration)
        std::stable_sort (rows.begin(), rows.end(), [] (int a, int b) { return presetDurationMs (a) < presetDurationMs (b); });
    else
        std::stable_sort (rows.begin(), rows.end(),
                          [] (int a, int b) { return std::strcmp (presetAt (a).name, presetAt (b).name) < 0; });

    return rows;
}

int rowToSelect (const std::vector<int>& rows, int previouslySelectedPreset)
{
    if (rows.empty())
        return -1;

    const auto found = std::find (rows.begin(), rows.end(), previouslySelectedPreset);
    // A previous preset that is not listed, or −1, selects row 0. For rows {5, 2, 9}, a previous 2
    // gives row 1 and a previous 7 gives row 0.
    return found == rows.end() ? 0 : (int) std::distance (rows.begin(), found);
}

bool isFavourite (int favouriteMask, int preset) noexcept
{
    // Bit p marks preset p, so a mask of 5 marks presets 0 and 2. The range check comes first, so
    // an out-of-range preset is never shifted.
    return isPreset (preset) && (favouriteMask & (1 << preset)) != 0;
}

int toggledFavourite (int favouriteMask, int preset) noexcept
{
    // XOR flips just that preset's bit, so mask 5 with preset 0 gives 4. An out-of-range preset
    // leaves the mask unchanged.
    return isPreset (preset) ? favouriteMask ^ (1 << preset) : favouriteMask;
}

juce::String rootNoteName (float fundamentalHz)
{
    // A hand-edited kick file may hold any number; such a note has no name.
    if (! (fundamentalHz > 0.0f && fundamentalHz < 1.0e6f))
        return "-";

    // The MIDI note is 69 + 12·log2(f/440). For 55 Hz, log2(0.125) = −3, giving note 33, which is
    // named "A1".
    const auto note = (int) std::lround (12.0 * std::log2 ((double) fundamentalHz / 440.0) + 69.0);
    const auto name = juce::MidiMessage::getMidiNoteName (note, true, true, 4);
    // A note outside 0…127 gets an empty name and shows "-". For example, 1 MHz would give note
    // 203.
    return name.isNotEmpty() ? name : juce::String ("-");
}

juce::String rowName (int preset, bool favourite)
{
    return juce::String (favourite ? "*  " : "    ") + presetAt (preset).name;
}

juce::String rowDetail (int preset)
{
    return PresetRowLayout::joinedDetail (presetAt (preset).style,
                                          noteAndLength (presetFundamentalHz (preset), presetDurationMs (preset)));
}

juce::String favouriteButtonText (int selectedPreset, int favouriteMask)
{
    // Selected −1 (nothing selected, or a user kick) is never a favourite, so the button reads
    // "Favourite".
    return isFavourite (favouriteMask, selectedPreset) ? "Unfavourite" : "Favourite";
}

juce::String rowButtonTitle (int preset, int source)
{
    return "Load " + juce::String (presetAt (preset).name) + " into " + juce::String (ombrel::sourceLetterOf (source));
}
} // namespace ombrel::editor::browsers::PresetListModel
