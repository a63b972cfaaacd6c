/*
 * Builds the theme popup menu from theme lists parsed out of XML text, flattens it into comparable
 * rows, and checks the rows whole or one by one. It also maps item ids back to themes and zoom
 * percentages, and runs a table of form inputs through the template field validator. Every list
 * read here starts with the four built-ins, so the first template gets id 6.
 */
#include "theme/ThemeMenu.h"
#include "theme/ThemeDialog.h"
#include "theme/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
// One menu row cut down to the properties these tests compare; id 0 marks separators and the Zoom
// row, which opens a submenu instead of returning a result.
struct MenuLine
{
    int id;
    juce::String text;
    bool separator, enabled, ticked;

    // Comparing all five fields through std::tie lets EXPECT_EQ compare whole vectors of rows at
    // once.
    bool operator== (const MenuLine& other) const
    {
        return std::tie (id, text, separator, enabled, ticked)
               == std::tie (other.id, other.text, other.separator, other.enabled, other.ticked);
    }
};

// Lets gtest print differing rows readably; each flag is printed only when it departs from a plain
// enabled, unticked item.
std::ostream& operator<< (std::ostream& out, const MenuLine& line)
{
    return out << "{" << line.id << " \"" << line.text << "\"" << (line.separator ? " separator" : "")
               << (line.enabled ? "" : " disabled") << (line.ticked ? " ticked" : "") << "}";
}

// The iterator walks only the top level, so a submenu shows up as one row; its items are read by
// calling this again on the submenu, as the zoom test does.
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        lines.push_back ({ item.itemID, item.text, item.isSeparator, item.isEnabled, item.isTicked });
    }

    return lines;
}

// The text must parse, because the root is dereferenced without a check.
std::vector<studio::ThemeColours> listFrom (const char* xml)
{
    auto root = juce::parseXML (xml);
    return studio::readThemeList (*root);
}
} // namespace

TEST (ThemeMenu, WithoutTemplatesOffersCreateThenTheBuiltInsWithTheCurrentTicked)
{
    // An empty root gives only the built-ins: id 1 creates a template, ids 2 to 5 are the
    // built-ins in their fixed order, and only the row matching the current name is ticked.
    const auto themes = listFrom ("<OmbrelVuruThemes/>");
    const std::vector<MenuLine> expected{
        { 1, "Create colour template...", false, true, false },
        { 0, "", true, true, false },
        { 2, "Vesk Green", false, true, true },
        { 3, "Ocean", false, true, false },
        { 4, "Violet", false, true, false },
        { 5, "Copper", false, true, false },
        { 0, "", true, true, false },
        { 0, "Zoom", false, true, false },
    };

    EXPECT_EQ (linesOf (studio::ThemeMenu::build (themes, "Vesk Green")), expected);
}

TEST (ThemeMenu, TemplatesFollowTheBuiltInsAndEveryRecordOfTheCurrentNameIsTicked)
{
    // A template named like a built-in (only by editing the file) is listed twice, both ticked.
    const auto themes = listFrom ("<OmbrelVuruThemes>"
                                  "<Theme name=\"Night\" background=\"101010\" accent=\"FF8800\" secondary=\"AABBCC\"/>"
                                  "<Theme name=\"Ocean\" background=\"000000\" accent=\"FFFFFF\" secondary=\"808080\"/>"
                                  "</OmbrelVuruThemes>");
    // Ticking is by name, so both the built-in Ocean and the template Ocean are ticked.
    const auto lines = linesOf (studio::ThemeMenu::build (themes, "Ocean"));

    // Ten rows: create, separator, four built-ins, the two templates with no separator before
    // them, then the closing separator and Zoom; template ids go on from the built-ins, so Night
    // at row 6 has id 6.
    ASSERT_EQ (lines.size(), 10u); // then a separator and the Zoom submenu
    EXPECT_EQ (lines[6], (MenuLine{ 6, "Night", false, true, false }));
    EXPECT_EQ (lines[7], (MenuLine{ 7, "Ocean", false, true, true }));
    EXPECT_TRUE (lines[3].ticked) << "the built-in Ocean";

    // A lower-case current name ticks nothing.
    EXPECT_EQ (linesOf (studio::ThemeMenu::build (themes, "night"))[6].ticked, false) << "names compare case-sensitively";

    // themeForItem indexes the combined list from id 2: id 2 gives entry 0 and id 6 gives entry 4;
    // id 8 lies past the six entries and gives null, as do the create id 1 and the dismissed 0.
    EXPECT_EQ (studio::ThemeMenu::themeForItem (themes, 6)->name, "Night");
    EXPECT_EQ (studio::ThemeMenu::themeForItem (themes, 2)->name, "Vesk Green");
    EXPECT_EQ (studio::ThemeMenu::themeForItem (themes, 1), nullptr) << "the create item";
    EXPECT_EQ (studio::ThemeMenu::themeForItem (themes, 0), nullptr) << "dismissed";
    EXPECT_EQ (studio::ThemeMenu::themeForItem (themes, 8), nullptr);
}

TEST (ThemeMenu, TheZoomSubmenuOffersEveryZoomWithTheCurrentTicked)
{
    const auto themes = listFrom ("<OmbrelVuruThemes/>");

    // 125 is never the current zoom in this loop, yet it is always listed, unticked.
    for (int current : { 75, 100, 150, 200 })
    {
        SCOPED_TRACE (current);
        // The third argument is the current zoom in percent, which decides the ticked submenu row.
        const auto menu = studio::ThemeMenu::build (themes, "Ocean", current);
        std::vector<MenuLine> zoom;

        // The submenu is found by its text and by having a submenu attached.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Zoom" && it.getItem().subMenu != nullptr)
                zoom = linesOf (*it.getItem().subMenu);

        // The five zoom items take consecutive ids from firstZoomItemId, smallest zoom first.
        const int first = studio::ThemeMenu::firstZoomItemId;
        const std::vector<MenuLine> expected{
            { first, "75 %", false, true, current == 75 },       { first + 1, "100 %", false, true, current == 100 },
            { first + 2, "125 %", false, true, current == 125 }, { first + 3, "150 %", false, true, current == 150 },
            { first + 4, "200 %", false, true, current == 200 },
        };
        EXPECT_EQ (zoom, expected);
    }

    // zoomForItem returns 0 for any id outside the five-id zoom run, on both sides of it, for
    // theme ids and for the dismissed 0.
    const std::pair<int, int> items[] = { { studio::ThemeMenu::firstZoomItemId, 75 },
                                          { studio::ThemeMenu::firstZoomItemId + 4, 200 },
                                          { studio::ThemeMenu::firstZoomItemId + 5, 0 },
                                          { studio::ThemeMenu::firstZoomItemId - 1, 0 },
                                          { 2, 0 },
                                          { 0, 0 } };

    for (auto [item, zoom] : items)
        EXPECT_EQ (studio::ThemeMenu::zoomForItem (item), zoom) << item;
}

TEST (ThemeDialogFields, NamesAndColoursAreValidatedAsTheFormPromises)
{
    struct Case
    {
        const char* name;
        const char* background;
        const char* accent;
        const char* secondary;
        bool accepted;
    };

    // Names are trimmed and compared case-sensitively against the built-ins; colours are accepted
    // after trimming spaces and leading # signs, in either case, only as exactly six hex digits.
    const Case table[] = {
        { "Night", "#101010", " ff8800 ", "  #AABBCC  ", true }, { "  Night  ", "101010", "FF8800", "AABBCC", true },
        { "ocean", "101010", "FF8800", "AABBCC", true }, // built-in names compare case-sensitively
        { "##Deep", "##101010", "FF8800", "AABBCC", true },      { "", "101010", "FF8800", "AABBCC", false },
        { "   ", "101010", "FF8800", "AABBCC", false },          { "Ocean", "101010", "FF8800", "AABBCC", false },
        { "Vesk Green", "101010", "FF8800", "AABBCC", false },   { "Night", "#FFF", "FF8800", "AABBCC", false }, // three digits
        { "Night", "101010", "FF8800AA", "AABBCC", false },                                                      // eight digits
        { "Night", "101010", "FF8800", "AABBCG", false },                                                        // not hex
        { "Night", "101010", "FF 880", "AABBCC", false },        { "Night", "", "FF8800", "AABBCC", false },
    };

    for (auto& row : table)
    {
        const auto result = studio::templateFromFields ({ row.name, row.background, row.accent, row.secondary });
        EXPECT_EQ (result.has_value(), row.accepted)
            << "\"" << row.name << "\" " << row.background << " " << row.accent << " " << row.secondary;
    }

    // Accepted colours come back fully opaque, so 101010 becomes 0xFF101010; the name loses its
    // surrounding spaces.
    const auto night = studio::templateFromFields ({ "  Night ", "#101010", " ff8800 ", "  #AABBCC  " });
    ASSERT_TRUE (night.has_value());
    EXPECT_EQ (night->name, "Night");
    EXPECT_EQ (night->background, juce::Colour (0xFF101010));
    EXPECT_EQ (night->accent, juce::Colour (0xFFFF8800));
    EXPECT_EQ (night->secondary, juce::Colour (0xFFAABBCC));
}
