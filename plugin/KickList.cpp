/*
 * Builds the kick browser's rows from factory presets and user kick files, filters and sorts them,
 * and finds the row the arrows step to. factoryEntries and userEntry make Entry values, listed
 * filters and sorts a combined list, and indexOf and stepFrom find rows by Key. No state is kept
 * between calls.
 */
#include "KickList.h"

#include "presets/FactoryPresets.h"

#include <algorithm>
#include <cstring>

namespace KickList
{
std::vector<Entry> factoryEntries (int favouriteMask)
{
    std::vector<Entry> entries;

    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
    {
        const auto& preset = ombrel::factoryPresets[(size_t) p];
        // The assertion checks that preset values 0 and 3 are source parameters 0 and 3, which
        // fill the fundamental and duration fields here.
        static_assert (ombrel::presetParameterIndices[0] == 0 && ombrel::presetParameterIndices[3] == 3);
        entries.push_back (
            { { p, {} }, preset.name, preset.style, preset.values[0], preset.values[3], (favouriteMask & (1 << p)) != 0 });
    }

    return entries;
}

Entry userEntry (const juce::String& fileName, const ombrel::Kick& kick, bool favourite)
{
    namespace sp = ombrel::sp;
    // Preset −1 marks a user kick, and a kick holding a sample reports its WAV duration.
    return { { -1, fileName },
             kick.name,
             kick.style,
             kick.values[sp::fundamental],
             kick.values[kick.sample != nullptr ? sp::wavDuration : sp::duration],
             favourite };
}

std::vector<Entry> listed (const std::vector<Entry>& entries, Origin origin, bool favouritesOnly, const juce::String& searchText,
                           int sortId)
{
    const auto search = searchText.trim();
    std::vector<Entry> rows;

    for (const auto& entry : entries)
    {
        // Origin::all passes both tests.
        if ((origin == Origin::factory && ! entry.key.isFactory()) || (origin == Origin::user && entry.key.isFactory()))
            continue;

        if (favouritesOnly && ! entry.favourite)
            continue;

        // The search runs over the name and the style together, so "sub house" matches a kick
        // named "Deep Sub" whose style is "House".
        if (search.isNotEmpty() && ! (entry.name + " " + entry.style).containsIgnoreCase (search))
            continue;

        rows.push_back (entry);
    }

    // Any other sortId, including 0 and sortByName, sorts by name. strcmp on UTF-8 bytes gives
    // code-point order, so "Zap" comes before "air".
    if (sortId == sortByRootNote)
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Entry& a, const Entry& b) { return a.fundamentalHz < b.fundamentalHz; });
    else if (sortId == sortByDuration)
        std::stable_sort (rows.begin(), rows.end(), [] (const Entry& a, const Entry& b) { return a.durationMs < b.durationMs; });
    else
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Entry& a, const Entry& b)
                          { return std::strcmp (a.name.toRawUTF8(), b.name.toRawUTF8()) < 0; });

    return rows;
}

int indexOf (const std::vector<Entry>& list, const Key& key)
{
    const auto found = std::find_if (list.begin(), list.end(), [&key] (const Entry& e) { return e.key == key; });
    return found == list.end() ? -1 : (int) std::distance (list.begin(), found);
}

std::optional<Entry> stepFrom (const std::vector<Entry>& list, const Key& current, int step)
{
    const auto size = (int) list.size();

    if (size == 0)
        return std::nullopt;

    const int at = indexOf (list, current);

    // A current kick absent from the list gives the first row for next and the last row for
    // previous.
    if (at < 0)
        return list[(size_t) (step > 0 ? 0 : size - 1)];

    if (size == 1)
        return std::nullopt;

    // Any positive step moves one forward, and any other step moves one back. Adding size before
    // the second % wraps negatives: with 4 rows at 0 and step −1, ((−1 % 4) + 4) % 4 = 3.
    return list[(size_t) (((at + (step > 0 ? 1 : -1)) % size + size) % size)];
}
} // namespace KickList
