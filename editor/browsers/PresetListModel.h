#pragma once

#include <juce_core/juce_core.h>

#include "plugin/KickList.h"

#include <vector>

/** The preset browser's list, worked out without any component: which factory
    kicks a search and the favourites filter keep, in which order, which row stays
    selected, and the texts of rows and buttons. Pure: any thread.
*/
namespace ombrel::editor::browsers::PresetListModel
{
/** Item IDs of the sort selector. Nothing selected (0) sorts by name. */
enum SortKey : int
{
    sortByName = 1,
    sortByRootNote = 2,
    sortByDuration = 3
};

/** The presets a search keeps, sorted. A preset is dropped when favouritesOnly is
    set and its bit in favouriteMask is clear. The search text is trimmed; when
    anything is left, a preset is kept only if "name + space + style word" contains
    it, ignoring case. The kept presets are then sorted stably, ascending, by
    Fundamental (sortByRootNote), Duration (sortByDuration) or otherwise by name
    (code points, case-sensitive); equal keys keep index order.
*/
std::vector<int> listedPresets (const juce::String& searchText, bool favouritesOnly, int favouriteMask, int sortId);

/** The row to select after the list changed: the row holding the preset that was
    selected before, row 0 when it is gone (or there was none), −1 for an empty list.
*/
int rowToSelect (const std::vector<int>& rows, int previouslySelectedPreset);

/** Whether bit p of the mask is set (false for a preset outside 0 … 15). */
bool isFavourite (int favouriteMask, int preset) noexcept;

/** The mask with the preset's bit flipped. */
int toggledFavourite (int favouriteMask, int preset) noexcept;

/** The nearest MIDI note to a frequency, named with sharps, middle C (60) as "C4";
    "-" for a frequency that is no positive number or lies outside the MIDI notes.
*/
juce::String rootNoteName (float fundamentalHz);

/** A row's name text: "*  " before a favourite's name, four spaces otherwise. */
juce::String rowName (int preset, bool favourite);

/** A row's detail text: style, root note and whole milliseconds, e.g. "Deep  |  G#1  |  430 ms". */
juce::String rowDetail (int preset);

/** The favourite button's text for the selected preset (−1 for none). */
juce::String favouriteButtonText (int selectedPreset, int favouriteMask);

/** "Load Deep Current into B": the accessible title of a row's load button. */
juce::String rowButtonTitle (int preset, int source);

/** The same texts for any listed kick, factory or user: a factory entry reads as
    the preset's row does; a user kick's detail starts with its style word (left
    out when it has none).
*/
juce::String rowName (const KickList::Entry& entry);
juce::String rowDetail (const KickList::Entry& entry);
juce::String rowButtonTitle (const KickList::Entry& entry, int source);

/** The end of a row's detail text, root note and whole milliseconds: "G#1  |  430 ms". */
juce::String rowNoteAndLength (const KickList::Entry& entry);

/** The origin selector's item IDs (item text "Factory", "User", "All"). */
enum OriginId : int
{
    originFactory = 1,
    originUser = 2,
    originAll = 3
};

/** The origin an item ID stands for; nothing selected lists all kicks. */
KickList::Origin originOf (int originId) noexcept;

/** The factory preset's Fundamental (Hz) and Duration (ms). */
float presetFundamentalHz (int preset) noexcept;
float presetDurationMs (int preset) noexcept;
} // namespace ombrel::editor::browsers::PresetListModel
