#pragma once

#include <juce_core/juce_core.h>

#include "plugin/KickFile.h"

#include <optional>
#include <vector>

/** The browser's list of factory and user kicks together, worked out without any
    component: which kicks the origin filter, the favourites filter and a search keep,
    in which order, and which kick the previous/next arrows step to. Pure: any thread.

    The rules for factory kicks are the preset browser's: the search looks in
    "name + space + style word" ignoring case, and the sorts are stable, ascending, by
    Fundamental, by Duration or by name (code points, case-sensitive).
*/
namespace KickList
{
/** Which kicks are listed: the factory's, the user's or both. */
enum class Origin
{
    factory,
    user,
    all
};

/** The sort selector's item IDs; the preset browser's SortKey uses the same numbers.
    Nothing selected (0) sorts by name.
*/
enum SortKey : int
{
    sortByName = 1,
    sortByRootNote = 2,
    sortByDuration = 3
};

/** Which kick an entry is: a factory preset (0 … 15) or a user kick file. */
struct Key
{
    int preset = -1;       ///< the factory preset; −1 for a user kick
    juce::String fileName; ///< the user kick's file name (the library folder holds it)

    bool isFactory() const noexcept { return preset >= 0; }
    bool operator== (const Key& other) const { return preset == other.preset && fileName == other.fileName; }
    bool operator!= (const Key& other) const { return ! operator== (other); }
};

struct Entry
{
    Key key;
    juce::String name;
    juce::String style;
    float fundamentalHz = 0.0f;
    float durationMs = 0.0f;
    bool favourite = false;
};

/** The sixteen factory kicks in index order, their favourite bits taken from the mask. */
std::vector<Entry> factoryEntries (int favouriteMask);

/** A user kick's entry: a WAV kick lasts as long as its WAV duration. */
Entry userEntry (const juce::String& fileName, const ombrel::Kick& kick, bool favourite);

/** The entries kept, sorted: of the given origin, favourites only when asked, and
    when the trimmed search text is not empty those whose "name style" holds it
    (ignoring case). The sort is stable over the given order; give the factory kicks
    first, then the user's, so that equal keys list the factory kick first.
*/
std::vector<Entry> listed (const std::vector<Entry>& entries, Origin origin, bool favouritesOnly, const juce::String& searchText,
                           int sortId);

/** The position of an entry in a list, or −1. */
int indexOf (const std::vector<Entry>& list, const Key& key);

/** The entry the previous (step −1) or next (step +1) arrow loads, going round at
    either end. When the current kick is not in the list (a search left it out, or
    the source holds none of them), "next" gives the first entry and "previous" the
    last. Nothing for an empty list, or when the only entry is the current one.
*/
std::optional<Entry> stepFrom (const std::vector<Entry>& list, const Key& current, int step);
} // namespace KickList
