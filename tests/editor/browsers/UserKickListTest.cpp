// The preset window's list with factory and user kicks together: the origin choice,
// search, sorts and favourites (the user's in their own file), the selection kept
// across rescans, kicks added by hand, damaged files named once, and the thumbnails.

#include "PresetTestSupport.h"
#include "UserKicksTestSupport.h"
#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/PresetListModel.h"

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;
using vurutest::userKick;

// Adds to the shared user-kick fixture three hand-saved kicks and a helper that picks a list
// origin by combo-box id; `make()` builds the browser afterwards, so kicks saved before it are in
// the first scan.
struct UserKickList : vurutest::UserKicksFixture
{
    // Attic at 70 Hz and Zinc at 31 Hz give the lowest and highest root notes. Mud has an empty
    // style and the same root and length as a factory kick, which forces ties in the sorts.
    void addThree()
    {
        saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
        saveByHand (userKick ("Zinc", "Deep", 31.0f, 1500.0f));
        saveByHand (userKick ("Mud", "", 51.0f, 430.0f)); // Deep Current's root and length
    }

    // The ids follow the item order shown in the first test: 1 lists factory kicks, 2 user kicks,
    // 3 both.
    void chooseOrigin (int id) { vurutest::choose (browser->getOriginSelector(), id); }
};

// The 16 factory kicks and the three user kicks, 19 rows in all, sorted by name. User rows carry a
// "user:" prefix in `listed()`, but they sort by their own name, so "user:Attic" comes first and
// "user:Zinc" last.
const juce::StringArray allByName{ "user:Attic",   "Blue Room",     "Bolt Cutter", "Copper Drum", "Deep Current",
                                   "Dry Concrete", "Dune",          "Glass Edge",  "Long Arc",    "Loose Gravel",
                                   "Low Tide",     "user:Mud",      "Night Ferry", "Round Pulse", "Short Circuit",
                                   "Small Hours",  "Soft Pressure", "Warehouse",   "user:Zinc" };
} // namespace

// Walks one browser through a chain of steps. Each step starts from the state the previous one
// left, so the order of the table matters.
TEST_F (UserKickList, OriginSearchSortAndFavouritesOverBothKindsOfKick)
{
    addThree();
    make();

    auto& origin = browser->getOriginSelector();
    ASSERT_EQ (origin.getNumItems(), 3);
    EXPECT_EQ (origin.getItemText (0), "Factory");
    EXPECT_EQ (origin.getItemText (1), "User");
    EXPECT_EQ (origin.getItemText (2), "All");
    EXPECT_EQ (origin.getSelectedId(), PresetListModel::originAll);

    // One step holds an action, then the expected rows, the selected label and the favourite
    // button's text. An empty `rows` means the rows are not checked for that step.
    struct Step
    {
        const char* what;
        std::function<void (UserKickList&)> act;
        juce::StringArray rows;
        juce::String selection, favouriteText;
    };

    // The sort chosen in step two stays in force until "duration order". The origin and favourites
    // filter also persist between steps. For example, "search cleared" lists the user kicks by
    // root note: Zinc 31 Hz, Mud 51 Hz, Attic 70 Hz.
    const Step steps[] = {
        { "all kicks by name", [] (UserKickList&) {}, allByName, "user:Attic", "Favourite" },
        { "root-note order keeps Deep Current; on equal keys the factory kick first",
          [] (UserKickList& f)
          {
              // Deep Current is selected before sorting so that the next step can show the
              // selection surviving a reorder. In root-note order, Deep Current and Mud share 51
              // Hz, and the factory kick precedes Mud.
              f.select ("Deep Current");
              vurutest::choose (f.browser->getSortSelector(), 2);
          },
          { "user:Zinc", "Long Arc", "Low Tide", "Night Ferry", "Small Hours", "Soft Pressure", "Bolt Cutter", "Loose Gravel",
            "Warehouse", "Deep Current", "user:Mud", "Glass Edge", "Blue Room", "Dry Concrete", "Short Circuit", "Copper Drum",
            "Dune", "Round Pulse", "user:Attic" },
          "Deep Current",
          "Favourite" },
        { "a search finds user kicks by their style word",
          [] (UserKickList& f) { f.search ("deep"); },
          { "user:Zinc", "Long Arc", "Low Tide", "Night Ferry", "Deep Current" },
          "Deep Current",
          "Favourite" },
        { "User only", [] (UserKickList& f) { f.chooseOrigin (2); }, { "user:Zinc" }, "user:Zinc", "Favourite" },
        { "a user favourite",
          [] (UserKickList& f) { click (f.browser->getFavouriteButton()); },
          { "user:Zinc" },
          "user:Zinc",
          "Unfavourite" },
        { "search cleared",
          [] (UserKickList& f) { f.search (""); },
          { "user:Zinc", "user:Mud", "user:Attic" },
          "user:Zinc",
          "Unfavourite" },
        { "Factory only",
          [] (UserKickList& f) { f.chooseOrigin (1); },
          { "Long Arc", "Low Tide", "Night Ferry", "Small Hours", "Soft Pressure", "Bolt Cutter", "Loose Gravel", "Warehouse",
            "Deep Current", "Glass Edge", "Blue Room", "Dry Concrete", "Short Circuit", "Copper Drum", "Dune", "Round Pulse" },
          "Long Arc",
          "Favourite" },
        { "a factory favourite",
          [] (UserKickList& f)
          {
              // Back to All, because Dune is a factory kick and is not listed under User. This
              // step's rows are left unchecked.
              f.chooseOrigin (3);
              f.select ("Dune");
              click (f.browser->getFavouriteButton());
          },
          {},
          "Dune",
          "Unfavourite" },
        { "the favourites filter keeps both kinds",
          [] (UserKickList& f) { click (f.browser->getFavouritesFilter()); },
          { "user:Zinc", "Dune" },
          "Dune",
          "Unfavourite" },
        { "duration order",
          [] (UserKickList& f) { vurutest::choose (f.browser->getSortSelector(), 3); },
          { "Dune", "user:Zinc" },
          "Dune",
          "Unfavourite" },
        { "unfavouriting Zinc while filtering",
          [] (UserKickList& f)
          {
              // Zinc is still listed because the favourites filter is on. Unfavouriting it removes
              // its row, and the selection falls on Dune, the only row left.
              f.select ("user:Zinc");
              click (f.browser->getFavouriteButton());
          },
          { "Dune" },
          "Dune",
          "Unfavourite" },
    };

    // SCOPED_TRACE tags any failure with the step's text, so a broken expectation names the step
    // rather than the loop.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act (*this);

        // Some steps change only the selection or a favourite and give no rows to compare.
        if (! step.rows.isEmpty())
        {
            EXPECT_EQ (listed(), step.rows);
        }

        EXPECT_EQ (selected(), step.selection);
        EXPECT_EQ (browser->getFavouriteButton().getButtonText(), step.favouriteText);
    }

    // Factory favourites stay in the state; the user's in their own file; neither is undoable.
    EXPECT_EQ (processor.model.favouriteKicks(), 1 << vurutest::presetNamed ("Dune"));
    // Zinc was unfavourited in the last step, so no user kick is named in the library's favourites
    // file.
    EXPECT_TRUE (library().favouriteFileNames().isEmpty());
    // Neither the factory favourite bit nor the user favourites may add an undo step.
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
    // None of these actions may raise a desktop warning.
    EXPECT_TRUE (desktop.warnings.empty());
}

// Checks each row's accessible name, which is the name, the style if any, the root note and the
// length in ms. The root note comes from the fundamental: 70 Hz is C#2, 31 Hz is B0, 55 Hz is A1
// and 51 Hz is G#1. Mud's empty style drops that field entirely.
TEST_F (UserKickList, UserRowsShowTheirStyleRootNoteAndLength)
{
    addThree();
    saveByHand (
        []
        {
            // The kick's own 300 ms length is overridden below: with a WAV attached, the listed
            // length is the WAV duration value, 812 ms.
            auto wav = userKick ("Sampled", "Found", 55.0f, 300.0f);
            wav.sample = vurutest::makeWave (0.25f, 4800);
            wav.values[ombrel::sp::wavDuration] = 812.0f;
            return wav;
        }());
    make();

    struct Case
    {
        juce::String label, accessibleName;
    };

    const Case cases[] = {
        { "user:Attic", "Attic, Punch  |  C#2  |  200 ms" },
        { "user:Mud", "Mud, G#1  |  430 ms" },
        { "user:Zinc", "Zinc, Deep  |  B0  |  1500 ms" },
        { "user:Sampled", "Sampled, Found  |  A1  |  812 ms" }, // a WAV kick lasts as long as its WAV duration
        { "Deep Current", "Deep Current, Deep  |  G#1  |  430 ms" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Rows are found by label because the name sort fixes their positions; a label that is not
        // listed fails through ASSERT_GE.
        const int row = listed().indexOf (c.label);
        ASSERT_GE (row, 0);
        EXPECT_EQ (browser->getNameForRow (row), c.accessibleName);

        const auto entry = browser->entryForRow (row);
        ASSERT_TRUE (entry.has_value());
        // `getRows()` holds the factory preset index for factory rows and -1 for user rows.
        EXPECT_EQ (browser->getRows()[(size_t) row], entry->key.isFactory() ? entry->key.preset : -1);

        // The row's load buttons carry the kick's name.
        auto* buttons = dynamic_cast<PresetBrowser::RowButtons*> (browser->getList().getComponentForRowNumber (row));

        if (buttons != nullptr) // rows scrolled out of view have none
        {
            // Button index 1 is the one titled for loading into B.
            EXPECT_EQ (buttons->getButton (1).getTitle(), "Load " + entry->name + " into B");
        }
    }

    // A user kick's row carries a bar at its left edge: accent when selected, else secondary.
    const auto image = browser->createComponentSnapshot (browser->getLocalBounds());
    const auto list = browser->getList().getBounds();
    // One pixel inside the bar at the row's left edge, where factory rows show the plain row
    // background `mix (0.025f)`.
    const int markX = list.getX() + PresetBrowser::userMarkX + 1;

    struct Probe
    {
        juce::String label;
        juce::Colour colour;
    };

    const Probe probes[] = {
        { "user:Attic", theme.getColours().accent }, // row 0, selected
        { "Blue Room", theme.mix (0.025f) },
        { "user:Mud", theme.getColours().secondary },
        { "Deep Current", theme.mix (0.025f) },
    };

    for (const auto& probe : probes)
    {
        const int row = listed().indexOf (probe.label);
        ASSERT_GE (row, 0) << probe.label;
        // Each probe reads at a fixed offset inside its row, at `row * rowHeight` below the list's
        // top. Row 0 is Attic, which is the selection after `make()`.
        EXPECT_EQ (image.getPixelAt (markX, list.getY() + row * PresetBrowser::rowHeight + 13), probe.colour) << probe.label;
    }
}

// Each user kick's thumbnail must equal a render of the file's kick at 4800 samples and the
// default note, summarised into columns. The renders are counted in `kickRenders`.
TEST_F (UserKickList, ThumbnailsAreTheKicksOwnRendersMadeOncePerFile)
{
    const auto atticFile = saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    saveByHand (userKick ("Zinc", "Deep", 31.0f, 1500.0f));
    make();
    // One render per user file, in scan order; factory thumbnails are not recorded here.
    EXPECT_EQ (kickRenders, juce::StringArray ({ "Attic", "Zinc" }));

    for (const auto& entry : browser->getEntries())
    {
        if (entry.key.isFactory())
            continue;

        SCOPED_TRACE (entry.name);
        const auto kick = ombrel::readKickFile (browser->fileOf (entry.key)).kick;
        ASSERT_TRUE (kick.has_value());
        // The expected values are computed independently, from the file re-read through `fileOf`,
        // not from the browser's cache.
        const auto render = renderKick (processor.model, *kick, 4800, ombrel::defaultNote);
        const auto expected = PresetThumbnail::summarise (render.getReadPointer (0), render.getNumSamples());
        const auto& thumbnail = browser->getThumbnail (entry.key);

        for (int k = 0; k < PresetThumbnail::numColumns; ++k)
        {
            ASSERT_EQ (thumbnail[(size_t) k].minimum, expected[(size_t) k].minimum) << k;
            ASSERT_EQ (thumbnail[(size_t) k].maximum, expected[(size_t) k].maximum) << k;
        }

        // Column 2 of the summary must already show signal.
        EXPECT_GT (thumbnail[2].maximum, 0.05f) << "the attack shows";
    }

    // Rescans, searches and sorts render nothing again; a kick replaced on disk is rendered anew.
    browser->rescan();
    search ("i");
    vurutest::choose (browser->getSortSelector(), 3);
    // Rescan, search and sort all reuse the cached thumbnails, so the count stays at the two first
    // renders.
    EXPECT_EQ (kickRenders.size(), 2);

    juce::Thread::sleep (1100); // a later modification time on every file system
    ASSERT_EQ (library().overwrite (userKick ("Attic", "Punch", 90.0f, 250.0f)).outcome, KickLibrary::Outcome::done);
    browser->rescan();
    // Only the rewritten Attic file is rendered again; Zinc's unchanged file is not.
    EXPECT_EQ (kickRenders, juce::StringArray ({ "Attic", "Zinc", "Attic" }));
    // The overwrite keeps the file name, so the key of -1 plus that file name still maps to the
    // same file.
    EXPECT_EQ (browser->fileOf ({ -1, atticFile.getFileName() }), atticFile);
}

// The large waveform strip uses one column per pixel of the strip's width, computed by
// `columnsFor` from the same 4800-sample render.
TEST_F (UserKickList, TheLargeWaveformOfAUserKickIsItsRenderAtTheStripsWidth)
{
    const auto atticFile = saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    saveByHand (userKick ("Zinc", "Deep", 31.0f, 1500.0f));
    make();

    auto expectStripOf = [&] (const juce::String& label)
    {
        SCOPED_TRACE (label);
        select (label);
        const auto entry = browser->selectedEntry();
        ASSERT_TRUE (entry.has_value());
        const auto kick = ombrel::readKickFile (browser->fileOf (entry->key)).kick;
        ASSERT_TRUE (kick.has_value());
        const auto render = renderKick (processor.model, *kick, 4800, ombrel::defaultNote);
        const auto expected = PresetThumbnail::columnsFor (render.getReadPointer (0), render.getNumSamples(),
                                                           browser->getWaveformStrip().getWidth());
        const auto& columns = browser->getStripColumns();
        ASSERT_EQ (columns.size(), expected.size());
        // With this fixture's layout the strip is 630 pixels wide.
        ASSERT_EQ ((int) columns.size(), 630);

        for (size_t k = 0; k < columns.size(); ++k)
        {
            ASSERT_EQ (columns[k].minimum, expected[k].minimum) << k;
            ASSERT_EQ (columns[k].maximum, expected[k].maximum) << k;
        }
    };

    expectStripOf ("user:Zinc");
    expectStripOf ("user:Attic");

    // A kick replaced on disk under the same name shows its new render once read again.
    juce::Thread::sleep (1100);
    ASSERT_EQ (library().overwrite (userKick ("Attic", "Punch", 90.0f, 900.0f)).outcome, KickLibrary::Outcome::done);
    browser->rescan();
    // After the overwrite and rescan, the strip must match the new file's render, not the one
    // cached when Attic was first selected.
    expectStripOf ("user:Attic");
    EXPECT_EQ (browser->fileOf ({ -1, atticFile.getFileName() }), atticFile);
}

TEST_F (UserKickList, ShowingTheWindowRescansAndKeepsTheSelection)
{
    saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    const auto zinc = saveByHand (userKick ("Zinc", "Deep", 31.0f, 1500.0f));
    make();
    select ("user:Zinc");

    // The window around this browser, shown without a display as the editor would.
    browser->setLookAndFeel (nullptr);
    // The window takes ownership of the browser, leaving the fixture's pointer empty; from here on
    // the browser is reached through `b`.
    PresetBrowserWindow window (std::move (browser), theme);
    auto& b = window.getBrowser();
    juce::Component editorStandIn;
    editorStandIn.setBounds (0, 0, 900, 700);

    // Another copy saves a kick, and one is copied in by hand.
    saveByHand (userKick ("Brass", "Driven", 66.0f, 300.0f));
    ASSERT_TRUE (zinc.copyFileTo (library().folder().getChildFile ("Copied.vurukick")));
    // 16 factory kicks plus Attic and Zinc. Files added on disk are not seen until the window is
    // shown.
    ASSERT_EQ (b.getEntries().size(), 18u) << "nothing is read until the window shows";

    window.showCentredOn (editorStandIn);
    pumpMessages();
    // Brass and the hand-copied file bring the total to 20.
    ASSERT_EQ (b.getEntries().size(), 20u);
    // The selection is kept by key, a preset of -1 plus the file name, so it survives the rescan
    // even though rows shift.
    EXPECT_EQ (b.selectedEntry()->key, (KickList::Key{ -1, "Zinc.vurukick" })) << "the selection stays";
    EXPECT_GE (KickList::indexOf (b.getEntries(), { -1, "Brass.vurukick" }), 0);
    EXPECT_GE (KickList::indexOf (b.getEntries(), { -1, "Copied.vurukick" }), 0);

    // The selected kick removed by hand: row 0 is selected at the next showing.
    window.closeButtonPressed();
    ASSERT_TRUE (zinc.deleteFile());
    window.showCentredOn (editorStandIn);
    pumpMessages();
    // Zinc is gone, leaving the 16 factory kicks plus Attic, Brass and Copied. In name order row 0
    // is Attic.
    EXPECT_EQ (b.getEntries().size(), 19u);
    EXPECT_EQ (b.getList().getSelectedRow(), 0);
    EXPECT_EQ (b.selectedEntry()->name, "Attic");
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (UserKickList, ADamagedKickFileIsNamedOnceAndTheRestStillListed)
{
    addThree();
    const auto kicks = library().folder();
    // XML cut off mid-attribute, so the file cannot be read as a kick.
    kicks.getChildFile ("Broken.vurukick").replaceWithText ("<OmbrelVuruKick formatVersion=\"1\" name=\"Cut");
    make();

    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Kick library");
    EXPECT_TRUE (desktop.warnings[0].message.contains ("Broken.vurukick")) << desktop.warnings[0].message;
    // The damaged file adds no row and is not counted.
    EXPECT_EQ (browser->getEntries().size(), 19u) << "the three good kicks and the factory's";
    EXPECT_EQ (listed(), allByName);

    // Not again while it stays damaged; a newly damaged file is named alone.
    browser->rescan();
    EXPECT_EQ (desktop.warnings.size(), 1u);
    // A zero-length file is also unreadable, and so is reported by the next rescan.
    kicks.getChildFile ("Empty.vurukick").create();
    browser->rescan();
    ASSERT_EQ (desktop.warnings.size(), 2u);
    EXPECT_TRUE (desktop.warnings[1].message.contains ("Empty.vurukick"));
    // Each warning names only the files newly found damaged in that scan.
    EXPECT_FALSE (desktop.warnings[1].message.contains ("Broken.vurukick"));
    EXPECT_EQ (browser->getEntries().size(), 19u);
    // Attic, Zinc and Mud are rendered; the two damaged files never reach the renderer.
    EXPECT_EQ (kickRenders.size(), 3) << "only readable kicks are rendered";
}

// Exercises the row detail text with no browser, straight on a list entry.
TEST (UserKickRowTexts, HandEditedNumbersAndTheOriginChoice)
{
    struct Case
    {
        float fundamentalHz, durationMs;
        juce::String style, detail;
    };

    // A kick file may hold any finite number (loading limits it, listing shows it).
    const Case cases[] = {
        { 55.0f, 300.4f, "Deep", "Deep  |  A1  |  300 ms" },
        { 55.0f, 300.6f, "  ", "A1  |  301 ms" },
        { 0.0f, 100.0f, "Soft", "Soft  |  -  |  100 ms" },
        { -40.0f, 100.0f, "Soft", "Soft  |  -  |  100 ms" },
        { 3.0e30f, 100.0f, "Soft", "Soft  |  -  |  100 ms" },
        { 20000.0f, 0.0f, "", "-  |  0 ms" }, // above MIDI note 127: no name
    };

    for (const auto& c : cases)
    {
        // The entry has a preset of -1, a file name, a display name, a style, a fundamental, a
        // length and a false flag.
        const KickList::Entry entry{ { -1, "x.vurukick" }, "X", c.style, c.fundamentalHz, c.durationMs, false };
        EXPECT_EQ (PresetListModel::rowDetail (entry), c.detail) << c.fundamentalHz;
    }

    EXPECT_EQ (PresetListModel::originOf (PresetListModel::originFactory), KickList::Origin::factory);
    EXPECT_EQ (PresetListModel::originOf (PresetListModel::originUser), KickList::Origin::user);
    EXPECT_EQ (PresetListModel::originOf (PresetListModel::originAll), KickList::Origin::all);
    // An id of 0, meaning no item chosen, falls back to listing all kicks.
    EXPECT_EQ (PresetListModel::originOf (0), KickList::Origin::all) << "nothing chosen lists all";
}
