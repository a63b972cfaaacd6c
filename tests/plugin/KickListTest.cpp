// The browser's list of factory and user kicks: origin filter, favourites, search,
// sorts, and where the previous/next arrows go at both ends and under a search.

#include "plugin/KickList.h"

#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"

#include <gtest/gtest.h>

using namespace KickList;

namespace
{
// Builds a user entry. A preset index of -1 with a file name is the key form this test expects for
// user kicks. Factory keys instead carry a preset index and an empty file name.
Entry user (const char* fileName, const char* name, const char* style, float fundamentalHz, float durationMs,
            bool favourite = false)
{
    return { { -1, fileName }, name, style, fundamentalHz, durationMs, favourite };
}

/** Factory kicks first (as the browser gives them), then three user kicks. */
std::vector<Entry> library (int factoryFavourites = 0)
{
    // The argument is a bit mask of factory favourites: bit p set marks preset p. The mask
    // 0b1000000000000101 therefore marks presets 0, 2 and 15.
    auto entries = factoryEntries (factoryFavourites);
    // Zest is the only user favourite. It has the lowest fundamental (30 Hz) and the shortest
    // duration (100 ms), so it leads both the root-note and the duration sorts among user kicks.
    entries.push_back (user ("zz.vurukick", "Zest", "Punch", 30.0f, 100.0f, true));
    // Shares its name with a factory kick so the cases below can check ties. The factory entry
    // must come first under equal names and equal root notes, and the step arrows must still tell
    // the two apart.
    entries.push_back (user ("deep.vurukick", "Deep Current", "Mine", 51.0f, 430.0f)); // the factory kick's name and keys
    // The lower-case name sorts after every capitalised one, because the name sort compares code
    // points.
    entries.push_back (user ("b.vurukick", "bright", "Soft", 149.0f, 1999.0f));
    return entries;
}

// Prefixes user entries with "user:" so that an expected list tells a user kick from the factory
// kick of the same name.
juce::StringArray namesOf (const std::vector<Entry>& list)
{
    juce::StringArray names;

    for (const auto& e : list)
        names.add (e.key.isFactory() ? e.name : "user:" + e.name);

    return names;
}

// Looks a factory preset up by name so cases need no hard-coded indices. Returns -1 when no preset
// has that name.
int presetNamed (const char* name)
{
    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
        if (juce::String (ombrel::factoryPresets[(size_t) p].name) == name)
            return p;

    return -1;
}
} // namespace

TEST (KickList, FactoryEntriesCarryThePresetsKeysAndFavourites)
{
    const auto entries = factoryEntries (0b1000000000000101);
    ASSERT_EQ (entries.size(), (size_t) ombrel::numFactoryPresets);

    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
    {
        const auto& preset = ombrel::factoryPresets[(size_t) p];
        // A factory key is its preset index with an empty file name.
        EXPECT_EQ (entries[(size_t) p].key, (Key{ p, {} }));
        EXPECT_EQ (entries[(size_t) p].name, preset.name);
        EXPECT_EQ (entries[(size_t) p].style, preset.style);
        // Root note and duration come from the preset's own settings, at the fundamental and
        // duration slots.
        EXPECT_EQ (entries[(size_t) p].fundamentalHz, ombrel::presetSettings (p)[ombrel::sp::fundamental]);
        EXPECT_EQ (entries[(size_t) p].durationMs, ombrel::presetSettings (p)[ombrel::sp::duration]);
        EXPECT_EQ (entries[(size_t) p].favourite, p == 0 || p == 2 || p == 15) << p;
    }
}

TEST (KickList, UserEntriesTakeTheWavDurationOfAWavKick)
{
    ombrel::Kick kick;
    kick.name = "W";
    kick.values[ombrel::sp::fundamental] = 44.0f;
    kick.values[ombrel::sp::duration] = 300.0f;
    kick.values[ombrel::sp::wavDuration] = 1234.0f;
    // Without a sample the entry ignores the WAV duration (1234) and shows the synthesised
    // duration, 300 ms.
    EXPECT_EQ (userEntry ("w.vurukick", kick, true).durationMs, 300.0f);
    EXPECT_TRUE (userEntry ("w.vurukick", kick, true).favourite);
    EXPECT_EQ (userEntry ("w.vurukick", kick, false).key, (Key{ -1, "w.vurukick" }));

    // Once the kick holds a sample, the entry's duration switches to the WAV duration, 1234 ms.
    // The fundamental stays 44 Hz.
    kick.sample = std::make_shared<ombrel::WaveSample> (ombrel::WaveSample{ 8000.0f, "w.wav", { 0.1f } });
    EXPECT_EQ (userEntry ("w.vurukick", kick, false).durationMs, 1234.0f);
    EXPECT_EQ (userEntry ("w.vurukick", kick, false).fundamentalHz, 44.0f);
}

TEST (KickList, FilterSearchAndSortFollowThePresetBrowsersRules)
{
    struct Case
    {
        const char* name;
        Origin origin;
        bool favouritesOnly;
        const char* search;
        int sort;
        juce::StringArray expected;
    };

    // Each case sets the origin filter, the favourites switch, the search text and the sort, then
    // gives the expected names in order. The cases expect the search to ignore case and
    // surrounding spaces, to match style words as well as names, and a sort of 0 to behave as the
    // name sort.
    const Case cases[] = {
        { "user kicks by name (code points: capitals first)",
          Origin::user,
          false,
          "",
          sortByName,
          { "user:Deep Current", "user:Zest", "user:bright" } },
        { "no sort chosen sorts by name", Origin::user, false, "", 0, { "user:Deep Current", "user:Zest", "user:bright" } },
        { "user kicks by root note",
          Origin::user,
          false,
          "",
          sortByRootNote,
          { "user:Zest", "user:Deep Current", "user:bright" } },
        { "user kicks by duration",
          Origin::user,
          false,
          "",
          sortByDuration,
          { "user:Zest", "user:Deep Current", "user:bright" } },
        { "all, a search in the style word",
          Origin::all,
          false,
          "  punch ",
          sortByName,
          { "Copper Drum", "Dry Concrete", "Dune", "Short Circuit", "user:Zest" } },
        { "all, equal names list the factory kick first",
          Origin::all,
          false,
          "deep current",
          sortByName,
          { "Deep Current", "user:Deep Current" } },
        { "all, equal root notes list the factory kick first",
          Origin::all,
          false,
          "current",
          sortByRootNote,
          { "Deep Current", "user:Deep Current" } },
        { "a search in a user kick's own style word", Origin::all, false, "MINE", sortByName, { "user:Deep Current" } },
        { "factory only hides the user's", Origin::factory, false, "deep current", sortByName, { "Deep Current" } },
        { "user only hides the factory's", Origin::user, false, "Low", sortByName, {} },
        { "favourites of both", Origin::all, true, "", sortByName, { "Low Tide", "user:Zest" } },
        { "favourites of the user's", Origin::user, true, "", sortByName, { "user:Zest" } },
        { "a search nothing matches", Origin::all, false, "xylophone", sortByName, {} },
    };

    // Only Low Tide is a factory favourite. With the user's Zest, the favourites-only listing of
    // both origins holds exactly those two.
    const auto entries = library (1 << presetNamed ("Low Tide"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (namesOf (listed (entries, c.origin, c.favouritesOnly, c.search, c.sort)), c.expected);
    }

    // The factory list alone is the preset browser's, in every sort.
    for (const int sort : { 0, (int) sortByName, (int) sortByRootNote, (int) sortByDuration })
    {
        // The factory-only listing must hold every preset in every sort; filtering never drops
        // any.
        const auto factory = listed (entries, Origin::factory, false, "", sort);
        ASSERT_EQ (factory.size(), (size_t) ombrel::numFactoryPresets);

        for (size_t i = 1; i < factory.size(); ++i)
        {
            const auto& a = factory[i - 1];
            const auto& b = factory[i];

            // Root-note and duration sorts ascend, with ties broken by preset index. The name sort
            // must be strictly increasing by byte comparison, which also requires that no two
            // factory names are equal.
            if (sort == sortByRootNote)
                EXPECT_TRUE (a.fundamentalHz < b.fundamentalHz
                             || (a.fundamentalHz == b.fundamentalHz && a.key.preset < b.key.preset));
            else if (sort == sortByDuration)
                EXPECT_TRUE (a.durationMs < b.durationMs || (a.durationMs == b.durationMs && a.key.preset < b.key.preset));
            else
                EXPECT_LT (std::strcmp (a.name.toRawUTF8(), b.name.toRawUTF8()), 0);
        }
    }
}

TEST (KickList, ArrowsStepRoundAtBothEndsAndFromOutsideASearch)
{
    // With no filter and no search, the list holds every factory kick plus the three user kicks,
    // 19 in all. That count implies 16 factory presets.
    const auto all = listed (library(), Origin::all, false, "", sortByName);
    const auto first = all.front().key;
    const auto last = all.back().key;
    ASSERT_EQ (all.size(), 19u);
    ASSERT_EQ (namesOf (all)[0], "Blue Room");
    ASSERT_EQ (namesOf (all)[18], "user:bright");

    // Under the duration sort the search "deep" finds five kicks. The factory Deep Current
    // precedes the user one that shares its values.
    const auto searched = listed (library(), Origin::all, false, "deep", sortByDuration);
    ASSERT_EQ (namesOf (searched),
               juce::StringArray ("Deep Current", "user:Deep Current", "Night Ferry", "Low Tide", "Long Arc"));
    // The user Deep Current is identified by its file name alone, not by its display name.
    const Key userDeep{ -1, "deep.vurukick" };

    struct Case
    {
        const char* name;
        const std::vector<Entry>* list;
        Key current;
        int step;
        std::optional<Key> expected;
    };

    const std::vector<Entry> empty;
    // One-entry list for the cases where the only entry is, or is not, the current kick.
    const std::vector<Entry> single{ all.front() };

    // The arrows wrap at both ends. A current kick missing from the list steps to the first entry
    // going forward and to the last going back. A list holding nothing but the current kick, or
    // nothing at all, gives no step.
    const Case cases[] = {
        { "next in the middle", &all, all[4].key, +1, all[5].key },
        { "previous in the middle", &all, all[4].key, -1, all[3].key },
        { "next at the end goes round to the first", &all, last, +1, first },
        { "previous at the start goes round to the last", &all, first, -1, last },
        { "next from a factory kick to a user kick of the same name", &searched, Key{ presetNamed ("Deep Current"), {} }, +1,
          userDeep },
        { "next at the end of a search", &searched, Key{ presetNamed ("Long Arc"), {} }, +1,
          Key{ presetNamed ("Deep Current"), {} } },
        { "previous at the start of a search", &searched, Key{ presetNamed ("Deep Current"), {} }, -1,
          Key{ presetNamed ("Long Arc"), {} } },
        { "next from a kick the search hides: the first", &searched, Key{ presetNamed ("Warehouse"), {} }, +1,
          Key{ presetNamed ("Deep Current"), {} } },
        { "previous from a kick the search hides: the last", &searched, Key{ -1, "zz.vurukick" }, -1,
          Key{ presetNamed ("Long Arc"), {} } },
        { "a user kick is told from the factory kick of its name", &searched, userDeep, +1,
          Key{ presetNamed ("Night Ferry"), {} } },
        { "an empty list", &empty, first, +1, std::nullopt },
        { "only the current kick", &single, first, +1, std::nullopt },
        { "only the current kick, backwards", &single, first, -1, std::nullopt },
        { "only another kick", &single, last, -1, first },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // stepFrom returns an optional entry. It is compared by key, so factory and user kicks of
        // the same name stay distinct.
        const auto stepped = stepFrom (*c.list, c.current, c.step);
        // Presence is asserted first so the dereference below never touches an empty optional.
        ASSERT_EQ (stepped.has_value(), c.expected.has_value());

        if (stepped.has_value())
            EXPECT_EQ (stepped->key, *c.expected) << stepped->name;
    }

    // indexOf matches the whole key. The user Deep Current is therefore at 1, not at the factory
    // entry's 0, and an unknown file gives -1.
    EXPECT_EQ (indexOf (searched, userDeep), 1);
    EXPECT_EQ (indexOf (searched, Key{ -1, "missing.vurukick" }), -1);
}
