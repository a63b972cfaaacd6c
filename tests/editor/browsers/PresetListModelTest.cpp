// The preset browser's list rules as plain functions: search, favourites, sort
// keys, the row kept selected, and the texts of rows and buttons.

#include "editor/browsers/PresetListModel.h"
#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::browsers;

namespace
{
using namespace PresetListModel;

using vurutest::presetNamed;
using vurutest::presetNames;

// Builds a favourites mask with bit p set for the factory preset at index p, which is how
// listedPresets, isFavourite and toggledFavourite read it; for Deep Current (index 0) and Long Arc
// (index 15) it gives 1 | 1 << 15 = 32769.
int maskOf (std::initializer_list<const char*> names)
{
    int mask = 0;

    for (auto* name : names)
        mask |= 1 << presetNamed (name);

    return mask;
}

// The sixteen factory presets in alphabetical order: what the list must show with no search, no
// favourites filter and the name sort.
const juce::StringArray allByName{ "Blue Room",     "Bolt Cutter", "Copper Drum",   "Deep Current", "Dry Concrete", "Dune",
                                   "Glass Edge",    "Long Arc",    "Loose Gravel",  "Low Tide",     "Night Ferry",  "Round Pulse",
                                   "Short Circuit", "Small Hours", "Soft Pressure", "Warehouse" };

// The expected root-note order, lowest fundamental first; it agrees with the note names checked
// below, from Long Arc at D1 up to Round Pulse at C2.
const juce::StringArray allByRootNote{ "Long Arc",      "Low Tide",    "Night Ferry",  "Small Hours",
                                       "Soft Pressure", "Bolt Cutter", "Loose Gravel", "Warehouse",
                                       "Deep Current",  "Glass Edge",  "Blue Room",    "Dry Concrete",
                                       "Short Circuit", "Copper Drum", "Dune",         "Round Pulse" };

// The expected duration order, shortest first: Dune (125 ms) leads, Long Arc (1280 ms) ends, and
// Deep Current (430 ms) sits between them.
const juce::StringArray allByDuration{ "Dune",         "Dry Concrete", "Short Circuit", "Glass Edge",
                                       "Copper Drum",  "Round Pulse",  "Blue Room",     "Deep Current",
                                       "Loose Gravel", "Warehouse",    "Bolt Cutter",   "Soft Pressure",
                                       "Small Hours",  "Night Ferry",  "Low Tide",      "Long Arc" };
} // namespace

TEST (PresetListModel, SearchFavouritesAndSortKeys)
{
    struct Case
    {
        const char* what;
        juce::String search;
        bool favouritesOnly;
        int mask;
        int sortId;
        juce::StringArray expected;
    };

    // Four of the sixteen presets as favourites, used to filter and, with favouritesOnly off, to
    // show that the mask is then ignored.
    const int someFavourites = maskOf ({ "Dune", "Deep Current", "Glass Edge", "Long Arc" });

    // Together the cases show that the search is trimmed, ignores case and matches any part of the
    // name and style joined by one space: "hours soft" finds Small Hours, so its style begins with
    // "soft", while "hours  soft" finds nothing. Matches are then put in the chosen order, and
    // sort id 0 or an unknown id sorts by name.
    const Case cases[] = {
        { "nothing: all sixteen by name", "", false, 0, 0, allByName },
        { "white space only is no search", " \t ", false, 0, 0, allByName },
        { "the Name item", "", false, 0, sortByName, allByName },
        { "an unknown sort id sorts by name", "", false, 0, 42, allByName },
        { "root note: lowest Fundamental first", "", false, 0, sortByRootNote, allByRootNote },
        { "duration: shortest first", "", false, 0, sortByDuration, allByDuration },
        { "style word, lower case, trimmed",
          "  punch ",
          false,
          0,
          0,
          { "Copper Drum", "Dry Concrete", "Dune", "Short Circuit" } },
        { "style word in capitals", "DRIVEN", false, 0, 0, { "Bolt Cutter", "Glass Edge", "Loose Gravel", "Warehouse" } },
        { "name and style together", "deep current deep", false, 0, 0, { "Deep Current" } },
        { "across name and style with one space", "hours soft", false, 0, 0, { "Small Hours" } },
        { "two spaces match nothing", "hours  soft", false, 0, 0, {} },
        { "inner part of a name", "OOSE", false, 0, 0, { "Loose Gravel" } },
        { "no match", "tabla", false, 0, 0, {} },
        { "search, then duration order",
          "deep",
          false,
          0,
          sortByDuration,
          { "Deep Current", "Night Ferry", "Low Tide", "Long Arc" } },
        { "search, then root-note order",
          "soft",
          false,
          0,
          sortByRootNote,
          { "Small Hours", "Soft Pressure", "Blue Room", "Round Pulse" } },
        { "favourites by name", "", true, someFavourites, 0, { "Deep Current", "Dune", "Glass Edge", "Long Arc" } },
        { "favourites by duration",
          "",
          true,
          someFavourites,
          sortByDuration,
          { "Dune", "Glass Edge", "Deep Current", "Long Arc" } },
        { "favourites and a search", "deep", true, someFavourites, 0, { "Deep Current", "Long Arc" } },
        { "no favourites: empty", "", true, 0, 0, {} },
        { "the mask counts only when filtering", "dune", false, 0, 0, { "Dune" } },
        { "bits above the sixteen presets list nothing more", "", true, 1 << 16 | 1 << 20, 0, {} },
    };

    // listedPresets returns preset indices; presetNames turns them into names so that a failure
    // prints readable lists, tagged with the case's description.
    for (const auto& c : cases)
        EXPECT_EQ (presetNames (listedPresets (c.search, c.favouritesOnly, c.mask, c.sortId)), c.expected) << c.what;
}

// rowToSelect takes the listed preset indices and the previously selected preset, and returns a
// row position, not a preset index.
TEST (PresetListModel, SelectionIsKeptOrMovesToTheFirstRow)
{
    struct Case
    {
        std::vector<int> rows;
        int previous;
        int expectedRow;
    };

    // For rows {11, 14, 9, 0} and previous preset 9, preset 9 sits at position 2, so row 2 is
    // kept; a preset no longer listed, or -1, falls back to row 0, and an empty list gives -1.
    const Case cases[] = {
        { { 11, 14, 9, 0 }, 9, 2 },  // still listed: its row
        { { 11, 14, 9, 0 }, 11, 0 }, // still listed in row 0
        { { 11, 14, 0 }, 9, 0 },     // gone: row 0
        { { 11, 14, 0 }, -1, 0 },    // nothing was selected: row 0
        { {}, 9, -1 },               // empty list: no row
        { {}, -1, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rowToSelect (c.rows, c.previous), c.expectedRow) << c.previous << " in " << c.rows.size() << " rows";
}

TEST (PresetListModel, FavouriteBitsAndTheButtonText)
{
    const int mask = maskOf ({ "Deep Current", "Long Arc" }); // bits 0 and 15

    EXPECT_TRUE (isFavourite (mask, 0));
    EXPECT_TRUE (isFavourite (mask, 15));
    EXPECT_FALSE (isFavourite (mask, 1));
    // A mask of -1 has every bit set, so these two false results come from the index being outside
    // 0 to 15, not from the mask.
    EXPECT_FALSE (isFavourite (-1, 16)) << "outside the presets";
    EXPECT_FALSE (isFavourite (-1, -1));

    // Toggling bit 15 of 32769 clears it and leaves bit 0, giving 1; toggling bit 3 adds 8;
    // indices -1 and 16 are outside the presets and return the mask unchanged.
    EXPECT_EQ (toggledFavourite (mask, 15), 1);
    EXPECT_EQ (toggledFavourite (mask, 3), mask | 8);
    EXPECT_EQ (toggledFavourite (mask, -1), mask);
    EXPECT_EQ (toggledFavourite (mask, 16), mask);

    // The text names the action: a selected favourite offers "Unfavourite", and anything else,
    // including no selection (-1), offers "Favourite".
    EXPECT_EQ (favouriteButtonText (15, mask), "Unfavourite");
    EXPECT_EQ (favouriteButtonText (3, mask), "Favourite");
    EXPECT_EQ (favouriteButtonText (-1, mask), "Favourite") << "no selection";
}

TEST (PresetListModel, RootNotesOfAllSixteenKicks)
{
    const std::pair<const char*, const char*> expected[] = {
        { "Deep Current", "G#1" },  { "Short Circuit", "A#1" }, { "Low Tide", "D#1" },   { "Dry Concrete", "A1" },
        { "Soft Pressure", "F#1" }, { "Warehouse", "G1" },      { "Round Pulse", "C2" }, { "Glass Edge", "A1" },
        { "Copper Drum", "B1" },    { "Loose Gravel", "G1" },   { "Blue Room", "A1" },   { "Small Hours", "F1" },
        { "Dune", "B1" },           { "Bolt Cutter", "F#1" },   { "Long Arc", "D1" },    { "Night Ferry", "D#1" },
    };

    // presetFundamentalHz gives each preset's fundamental in hertz, and rootNoteName rounds it to
    // the nearest equal-tempered note.
    for (const auto& [name, note] : expected)
        EXPECT_EQ (rootNoteName (presetFundamentalHz (presetNamed (name))), note) << name;

    // The naming itself around the scale: middle C is C4; a quarter tone rounds to the nearer note.
    EXPECT_EQ (rootNoteName (261.63f), "C4");
    EXPECT_EQ (rootNoteName (440.0f), "A4");
    // 0.49 of a semitone above A4 still names A4 and 0.51 names A#4, so the boundary sits at half
    // a semitone; 8.18 Hz, the lowest MIDI note, names as C-1.
    EXPECT_EQ (rootNoteName (440.0f * std::pow (2.0f, 0.49f / 12.0f)), "A4");
    EXPECT_EQ (rootNoteName (440.0f * std::pow (2.0f, 0.51f / 12.0f)), "A#4");
    EXPECT_EQ (rootNoteName (8.18f), "C-1");
}

TEST (PresetListModel, RowTexts)
{
    // The detail joins style, root note and duration in whole milliseconds, with two spaces on
    // each side of every bar.
    EXPECT_EQ (rowDetail (presetNamed ("Deep Current")), "Deep  |  G#1  |  430 ms");
    EXPECT_EQ (rowDetail (presetNamed ("Long Arc")), "Deep  |  D1  |  1280 ms");
    EXPECT_EQ (rowDetail (presetNamed ("Dune")), "Punch  |  B1  |  125 ms");

    // A favourite's name is prefixed with an asterisk and two spaces, any other name with four
    // spaces.
    EXPECT_EQ (rowName (presetNamed ("Dune"), true), "*  Dune");
    EXPECT_EQ (rowName (presetNamed ("Dune"), false), "    Dune");

    // The second argument is a source index, named by letter: 0 gives A and 3 gives D.
    EXPECT_EQ (rowButtonTitle (presetNamed ("Glass Edge"), 0), "Load Glass Edge into A");
    EXPECT_EQ (rowButtonTitle (presetNamed ("Glass Edge"), 3), "Load Glass Edge into D");
}
