// Where a preset browser row draws its texts: the details (style, root note and
// length) fit in full, measured in the row's font, at every row width the browser
// shows, and never run into the name, the thumbnail or the row's buttons.

#include "editor/browsers/PresetRowLayout.h"
#include "editor/browsers/PresetListModel.h"
#include "plugin/KickList.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel::editor::browsers;

namespace
{
/** The details a row shows for a kick of this style, note and length. */
struct DetailCase
{
    juce::String style;
    float fundamentalHz, durationMs;
};

KickList::Entry userEntry (const DetailCase& c)
{
    KickList::Entry entry;
    entry.key.fileName = "Any.vurukick";
    entry.name = "Any";
    entry.style = c.style;
    entry.fundamentalHz = c.fundamentalHz;
    entry.durationMs = c.durationMs;
    return entry;
}

float widthOf (const juce::String& text)
{
    return PresetRowLayout::textFont().getStringWidthFloat (text);
}

/** The row widths the browser shows: its list (632 px at its one size) with and without a scroll bar. */
constexpr int rowWidths[] = { 632, 624, 620 };
constexpr int rowHeight = 26;

void expectFits (const juce::String& detail, int rowWidth)
{
    const auto areas = PresetRowLayout::compute (rowWidth, rowHeight, widthOf (detail));
    EXPECT_GE ((float) areas.detail.getWidth(), widthOf (detail)) << detail << " in " << rowWidth;
    EXPECT_LE (areas.detail.getRight(), rowWidth - PresetRowLayout::buttonsWidth) << "runs into the buttons";
    EXPECT_LT (areas.name.getRight(), areas.detail.getX()) << "touches the name";
    EXPECT_GE (areas.name.getWidth(), PresetRowLayout::minimumNameWidth);
    EXPECT_LE (areas.thumbnail.getRight(), areas.name.getX());
    EXPECT_EQ (areas.detail.getHeight(), rowHeight);
}
} // namespace

TEST (PresetRowLayout, EveryFactoryKicksDetailsShowInFullAtEveryRowWidth)
{
    for (int w : rowWidths)
        for (const auto& entry : KickList::factoryEntries (0))
        {
            SCOPED_TRACE (entry.name);
            const auto detail = PresetRowLayout::fittedDetail (entry.style, PresetListModel::rowNoteAndLength (entry), w);
            EXPECT_EQ (detail, PresetListModel::rowDetail (entry)) << "shortened";
            EXPECT_TRUE (detail.endsWith (" ms"));
            expectFits (detail, w);
        }
}

TEST (PresetRowLayout, UserKicksKeepTheirNoteAndLengthWhateverTheStyle)
{
    const DetailCase cases[] = {
        { "", 55.0f, 300.0f },                                                // no style
        { "Punch", 8.1758f, 10000.0f },                                       // lowest MIDI note, longest length
        { "Deep", 12543.9f, 9999.0f },                                        // highest note
        { "Industrial", 46.25f, 1500.0f },                                    // a long factory-like word
        { "Distorted boom from the basement rehearsal room", 41.2f, 812.0f }, // longer than any row
        { "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 30.87f, 4321.0f },        // wide glyphs
    };

    for (int w : rowWidths)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style + " at " + juce::String (w));
            const auto entry = userEntry (c);
            const auto tail = PresetListModel::rowNoteAndLength (entry);
            const auto detail = PresetRowLayout::fittedDetail (c.style, tail, w);

            EXPECT_TRUE (detail.endsWith (tail)) << detail;
            expectFits (detail, w);

            const auto full = PresetRowLayout::joinedDetail (c.style, tail);

            if (widthOf (full) <= (float) PresetRowLayout::maximumDetailWidth (w))
            {
                EXPECT_EQ (detail, full);
            }
            else
            {
                // Only the style is shortened, from its end, and it says so.
                const auto shownStyle = detail.upToFirstOccurrenceOf ("...", false, false);
                EXPECT_TRUE (detail.contains ("...  |  ")) << detail;
                EXPECT_TRUE (c.style.startsWith (shownStyle)) << detail;
                EXPECT_FALSE (shownStyle.isEmpty());
            }
        }
}

TEST (PresetRowLayout, TheNameTakesWhatTheDetailsLeave)
{
    // A short detail leaves the name more room than a long one; both end before the buttons.
    const auto shortAreas = PresetRowLayout::compute (632, rowHeight, 80.0f);
    const auto longAreas = PresetRowLayout::compute (632, rowHeight, 200.0f);
    EXPECT_EQ (shortAreas.detail.getRight(), longAreas.detail.getRight());
    EXPECT_EQ (shortAreas.detail.getRight(), 632 - PresetRowLayout::buttonsWidth - PresetRowLayout::detailGap);
    EXPECT_EQ (shortAreas.name.getWidth() - longAreas.name.getWidth(), 120);
    EXPECT_EQ (shortAreas.name.getX(), PresetRowLayout::nameX);

    // A detail wider than the row allows is held to the most it may take.
    const auto tooWide = PresetRowLayout::compute (632, rowHeight, 1000.0f);
    EXPECT_EQ (tooWide.detail.getWidth(), PresetRowLayout::maximumDetailWidth (632));
    EXPECT_EQ (tooWide.name.getWidth(), PresetRowLayout::minimumNameWidth);
}
