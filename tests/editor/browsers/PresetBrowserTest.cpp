// The preset browser driven through its controls over a real processor: the list
// after searches, sorts and favourites, the buttons, previews, loads, the
// thumbnails (rendered once) and a picture of it.

#include "editor/browsers/PresetBrowser.h"
#include "PresetTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/PresetListModel.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"
#include "theme/Theme.h"

#include <numeric>

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;

// One call of the browser's load callback as the fixture records it: the source index (0 to 3 for
// the buttons A to D) and the preset index. Equality lets whole vectors of loads be compared with
// EXPECT_EQ.
struct Load
{
    int source, preset;
    bool operator== (const Load& other) const { return source == other.source && preset == other.preset; }
};

// Prints a load as (source, preset), so a failed comparison of load vectors shows readable values
// in the gtest message.
std::ostream& operator<< (std::ostream& out, const Load& l)
{
    return out << "(" << l.source << ", " << l.preset << ")";
}

using vurutest::presetNamed;

// Owns a real processor and theme, builds the browser on demand through make(), and records every
// thumbnail render and every load the browser requests. Tests can then check both what the browser
// shows and what it asks of the processor.
struct PresetBrowserFixture : testing::Test
{
    Processor processor;
    studio::Theme theme;
    std::vector<int> renders; // the presets rendered, in order
    // Each load callback in call order. The browser built by make() appends here instead of
    // loading anything into the processor.
    std::vector<Load> loads;
    std::unique_ptr<PresetBrowser> browser;

    // Wraps the processor's render so each call is logged in renders before the real buffer is
    // returned. The thumbnail test takes its reference render with the same arguments, so its
    // samples match what the browser summarised.
    PresetBrowser::RenderFunction countedRender()
    {
        return [this] (int preset)
        {
            renders.push_back (preset);
            return processor.renderVuru (1, preset, 0, 36);
        };
    }

    // Builds a fresh browser, replacing any earlier one, and gives it the theme. It then pumps the
    // message loop so anything the constructor posted has run before the test looks.
    PresetBrowser& make()
    {
        browser = std::make_unique<PresetBrowser> (
            processor,
            [this] (int source, int preset) {
                loads.push_back ({ source, preset });
            },
            countedRender());
        browser->setLookAndFeel (&theme);
        pumpMessages();
        return *browser;
    }

    // Closes the browser through the shared helper even when a test fails part way. Tests that
    // assign browser themselves also get it closed here.
    void TearDown() override { vurutest::closeBrowser (browser); }

    juce::StringArray listedNames() const { return vurutest::presetNames (browser->getRows()); }

    // Maps a negative selectedPreset to the sentinel (none), which the step table in the search
    // test and its enable checks compare against.
    juce::String selectedName() const
    {
        const auto p = browser->selectedPreset();
        return p < 0 ? juce::String ("(none)") : juce::String (ombrel::factoryPresets[(size_t) p].name);
    }

    // Sets the text with notification on, so the browser's change listener refilters. Messages are
    // then pumped so any update it posts has landed.
    void search (const juce::String& text)
    {
        browser->getSearchField().setText (text, true);
        pumpMessages();
    }

    // Looks up the row showing the named preset in the current filtered and sorted list, and fails
    // if the filter has hidden it. The row index, not the preset index, goes to selectRow.
    void selectNamed (const juce::String& name)
    {
        const auto& rows = browser->getRows();
        const auto found = std::find (rows.begin(), rows.end(), presetNamed (name));
        ASSERT_NE (found, rows.end()) << name;
        browser->getList().selectRow ((int) std::distance (rows.begin(), found));
        pumpMessages();
    }

    // The six bottom controls in on-screen order: preview, favourite, then loads A to D. The label
    // and layout tests index into this order.
    std::vector<juce::Button*> bottomButtons()
    {
        return { &browser->getPreviewButton(), &browser->getFavouriteButton(), &browser->getLoadButton (0),
                 &browser->getLoadButton (1),  &browser->getLoadButton (2),    &browser->getLoadButton (3) };
    }

    // Each check names the button's text, so a failure says which control is wrong.
    void expectBottomButtonsEnabled (bool enabled)
    {
        for (auto* button : bottomButtons())
            EXPECT_EQ (button->isEnabled(), enabled) << button->getButtonText();
    }
};
} // namespace

// A new browser lists all 16 factory kicks in name order with nothing chosen in the sort box. It
// selects the first row and enables every bottom control.
TEST_F (PresetBrowserFixture, StartsWithAllKicksByNameAndTheFirstSelected)
{
    make();
    auto& b = *browser;

    EXPECT_EQ (b.getWidth(), 660);
    EXPECT_EQ (b.getHeight(), 601);
    EXPECT_EQ (b.getList().getName(), "Vuru presets");
    EXPECT_EQ (b.getList().getRowHeight(), 26);

    auto& sort = b.getSortSelector();
    EXPECT_EQ (sort.getSelectedId(), 0);
    EXPECT_EQ (sort.getTextWhenNothingSelected(), "Sort by");
    // Sort ids run 1 Name, 2 Root note, 3 Duration; the other tests choose sorts by these ids.
    ASSERT_EQ (sort.getNumItems(), 3);
    EXPECT_EQ (sort.getItemText (0), "Name");
    EXPECT_EQ (sort.getItemText (1), "Root note");
    EXPECT_EQ (sort.getItemText (2), "Duration");
    EXPECT_EQ (sort.getItemId (0), 1);
    EXPECT_EQ (sort.getItemId (1), 2);
    EXPECT_EQ (sort.getItemId (2), 3);

    EXPECT_EQ (b.getFavouritesFilter().getButtonText(), "Favourites");
    EXPECT_FALSE (b.getFavouritesFilter().getToggleState());
    EXPECT_EQ (b.getSearchField().getTitle(), "Search presets by name or style");
    EXPECT_EQ (b.getSearchField().getTextToShowWhenEmpty(), "Search name or style");

    const juce::StringArray texts{ "Preview", "Favourite", "Load A", "Load B", "Load C", "Load D" };
    const auto buttons = bottomButtons();

    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ (buttons[i]->getButtonText(), texts[(int) i]);

    EXPECT_EQ (b.getNumRows(), 16);
    EXPECT_EQ (listedNames()[0], "Blue Room");
    EXPECT_EQ (listedNames()[15], "Warehouse");
    EXPECT_EQ (selectedName(), "Blue Room");
    expectBottomButtonsEnabled (true);

    // Row text separates its fields with bars and gives the length in ms. Indices past either end
    // (16 and -1) give an empty string instead of failing.
    EXPECT_EQ (b.getNameForRow (0), "Blue Room, Soft  |  A1  |  390 ms");
    EXPECT_EQ (b.getNameForRow (16), "");
    EXPECT_EQ (b.getNameForRow (-1), "");
}

// Drives one browser through a scripted sequence and checks the outcome after each step. The
// checks cover the listed rows, the selection and the favourite button text. The bottom controls
// must be enabled exactly when something is selected.
TEST_F (PresetBrowserFixture, SearchSortAndFavouritesKeepOrMoveTheSelection)
{
    make();

    // One scripted action with what it should leave behind. An empty expectedRows means the rows
    // are not checked, unless the expected selection is (none).
    struct Step
    {
        const char* what;
        std::function<void (PresetBrowserFixture&)> act;
        juce::StringArray expectedRows;
        juce::String expectedSelection;
        juce::String favouriteText;
    };

    // Steps run in order on shared state: each starts from the search, sort and favourites the
    // previous one left. The padded upper-case PUNCH shows the search is trimmed and ignores case.
    // A selection survives any change that keeps it listed; otherwise row 0 becomes selected.
    const Step steps[] = {
        { "pick Dune", [] (PresetBrowserFixture& f) { f.selectNamed ("Dune"); }, {}, "Dune", "Favourite" },
        { "a search that keeps Dune keeps it selected",
          [] (PresetBrowserFixture& f) { f.search ("  PUNCH "); },
          { "Copper Drum", "Dry Concrete", "Dune", "Short Circuit" },
          "Dune",
          "Favourite" },
        { "a sort keeps it too",
          [] (PresetBrowserFixture& f) { vurutest::choose (f.browser->getSortSelector(), 3); },
          { "Dune", "Dry Concrete", "Short Circuit", "Copper Drum" },
          "Dune",
          "Favourite" },
        { "a search without Dune selects row 0",
          [] (PresetBrowserFixture& f) { f.search ("deep"); },
          { "Deep Current", "Night Ferry", "Low Tide", "Long Arc" },
          "Deep Current",
          "Favourite" },
        { "favourite Long Arc",
          [] (PresetBrowserFixture& f)
          {
              // Selecting first matters: the favourite button toggles the selected preset, and its
              // text flips to Unfavourite.
              f.selectNamed ("Long Arc");
              click (f.browser->getFavouriteButton());
          },
          { "Deep Current", "Night Ferry", "Low Tide", "Long Arc" },
          "Long Arc",
          "Unfavourite" },
        { "favourite Low Tide",
          [] (PresetBrowserFixture& f)
          {
              f.selectNamed ("Low Tide");
              click (f.browser->getFavouriteButton());
          },
          { "Deep Current", "Night Ferry", "Low Tide", "Long Arc" },
          "Low Tide",
          "Unfavourite" },
        { "root-note order",
          [] (PresetBrowserFixture& f) { vurutest::choose (f.browser->getSortSelector(), 2); },
          { "Long Arc", "Low Tide", "Night Ferry", "Deep Current" },
          "Low Tide",
          "Unfavourite" },
        { "the favourites filter",
          [] (PresetBrowserFixture& f) { click (f.browser->getFavouritesFilter()); },
          { "Long Arc", "Low Tide" },
          "Low Tide",
          "Unfavourite" },
        { "unfavouriting the selection while filtering: gone, row 0 selected",
          [] (PresetBrowserFixture& f) { click (f.browser->getFavouriteButton()); },
          { "Long Arc" },
          "Long Arc",
          "Unfavourite" },
        { "name order",
          [] (PresetBrowserFixture& f) { vurutest::choose (f.browser->getSortSelector(), 1); },
          { "Long Arc" },
          "Long Arc",
          "Unfavourite" },
        { "unfavouriting the last one: empty",
          [] (PresetBrowserFixture& f) { click (f.browser->getFavouriteButton()); },
          {},
          "(none)",
          "Favourite" },
        { "filter off again",
          [] (PresetBrowserFixture& f) { click (f.browser->getFavouritesFilter()); },
          { "Deep Current", "Long Arc", "Low Tide", "Night Ferry" },
          "Deep Current",
          "Favourite" },
        { "clearing the search", [] (PresetBrowserFixture& f) { f.search (""); }, {}, "Deep Current", "Favourite" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act (*this);

        // The first and last steps leave the rows unchecked. The (none) step, with its empty list,
        // really expects no rows.
        if (! step.expectedRows.isEmpty() || step.expectedSelection == "(none)")
            EXPECT_EQ (listedNames(), step.expectedRows);

        EXPECT_EQ (selectedName(), step.expectedSelection);
        EXPECT_EQ (browser->getFavouriteButton().getButtonText(), step.favouriteText);
        // With no selection every bottom control must be disabled and the list must report zero
        // selected rows; otherwise exactly one.
        expectBottomButtonsEnabled (step.expectedSelection != "(none)");
        EXPECT_EQ (browser->getList().getNumSelectedRows(), step.expectedSelection == "(none)" ? 0 : 1);
    }

    // Both favourites end up removed and the search cleared, so the whole list is back and the
    // mask is 0. Browsing alone never loads, and pendingPreview -1 means nothing was queued.
    EXPECT_EQ (browser->getNumRows(), 16);
    EXPECT_EQ (processor.model.favouriteKicks(), 0);
    EXPECT_TRUE (loads.empty());
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), -1) << "nothing auditioned";
}

// Favourites are a bit mask with one bit per preset index, stored as a property of the parameter
// state tree. Changing them adds no undo step. They survive a host save and restore, but a setup
// document applied as an edit does not change them.
TEST_F (PresetBrowserFixture, FavouritesLiveInTheStateRootOutsideTheUndoHistory)
{
    make();
    // Copying state and clearing the history first means any undo step found later came from the
    // favourite clicks.
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();

    selectNamed ("Glass Edge");
    click (browser->getFavouriteButton());
    selectNamed ("Dune");
    click (browser->getFavouriteButton());

    // Bit n stands for preset n, so favouriting two presets sets exactly their two bits.
    const int expected = (1 << presetNamed ("Glass Edge")) | (1 << presetNamed ("Dune"));
    EXPECT_EQ (processor.model.favouriteKicks(), expected);
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("favouriteKicks"), expected);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor)) << "favourites are not undoable";

    // The row shows the star; the state goes with the host chunk.
    EXPECT_EQ (PresetListModel::rowName (presetNamed ("Dune"),
                                         PresetListModel::isFavourite (processor.model.favouriteKicks(), presetNamed ("Dune"))),
               "*  Dune");
    // A full host round trip: write the chunk, load it into a second processor, and the mask must
    // match.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    Processor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.model.favouriteKicks(), expected);

    // A setup file leaves them as they are, and undoing it too.
    auto document = processor.model.currentDocument();
    // The document is given a different mask (1). After applying it as an edit, and again after
    // undoing that edit, the live mask must still be the one the buttons set.
    document.tree.setProperty ("favouriteKicks", 1, nullptr);
    processor.model.applyDocumentAsEdit (document, "Load setup");
    EXPECT_EQ (processor.model.favouriteKicks(), expected);
    processor.undoManager.undo();
    EXPECT_EQ (processor.model.favouriteKicks(), expected);

    // Unfavouriting through the button clears the bit again.
    selectNamed ("Dune");
    // Dune is still a favourite, so its button offers removal. Clicking clears only Dune's bit and
    // leaves Glass Edge's.
    EXPECT_EQ (browser->getFavouriteButton().getButtonText(), "Unfavourite");
    click (browser->getFavouriteButton());
    EXPECT_EQ (processor.model.favouriteKicks(), 1 << presetNamed ("Glass Edge"));
    EXPECT_EQ (browser->getFavouriteButton().getButtonText(), "Favourite");
}

// Previewing the selected preset queues 16 plus its preset index on the processor and leaves every
// parameter value unchanged.
TEST_F (PresetBrowserFixture, PreviewPostsTheFactoryPresetCode)
{
    make();

    for (const char* name : { "Warehouse", "Deep Current", "Long Arc" })
    {
        SCOPED_TRACE (name);
        selectNamed (name);
        // Snapshot of all parameters, compared after the click to show a preview loads nothing
        // into any source.
        const auto before = vurutest::allParameterValues (processor);
        click (browser->getPreviewButton());
        EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), 16 + presetNamed (name));
        EXPECT_EQ (vurutest::allParameterValues (processor), before) << "a preview changes no source";
    }

    // A double-click on a row auditions that row (the click arrives posted).
    processor.postPreview (-1);
    // With the queue reset to -1 just above, select row 4 and build a double-click event (click
    // count 2) aimed at the browser itself.
    browser->getList().selectRow (4);
    browser->listBoxItemDoubleClicked (4, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, browser.get(),
                                                            browser.get(), juce::Time::getCurrentTime(), {},
                                                            juce::Time::getCurrentTime(), 2, false));
    // The double-click handler posts the preview rather than queuing it at once, so the queue
    // changes only after pumpMessages.
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), -1) << "not before the message loop runs";
    pumpMessages();
    // Row 4's preset comes from the rows list, since row and preset indices differ once sorted or
    // filtered.
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), 16 + browser->getRows()[4]);

    // Without a selection nothing is auditioned, even by a forced click.
    processor.postPreview (-1);
    // No favourites exist, so turning the filter on empties the list and clears the selection.
    // Forcing the preview button on then shows that the click handler itself checks for a
    // selection.
    click (browser->getFavouritesFilter());
    ASSERT_EQ (browser->getNumRows(), 0);
    browser->getPreviewButton().setEnabled (true);
    click (browser->getPreviewButton());
    EXPECT_EQ (KickPlayerProbe::pendingPreview (processor), -1);
}

// Each load button sends the selected preset to its own source. Each row's A to D buttons send
// that row's preset, whatever is selected, without moving the selection.
TEST_F (PresetBrowserFixture, LoadButtonsAndRowButtonsLoadThePresetIntoTheirSource)
{
    make();
    // A fixed size gives the rows real widths for the button positions computed below.
    browser->setBounds (0, 0, 660, 570);
    // Searching soft leaves exactly four rows, which the loop below asserts.
    search ("soft");
    selectNamed ("Round Pulse");

    for (int s = 0; s < 4; ++s)
        click (browser->getLoadButton (s));

    const int round = presetNamed ("Round Pulse");
    EXPECT_EQ (loads, (std::vector<Load>{ { 0, round }, { 1, round }, { 2, round }, { 3, round } }));
    loads.clear();

    // Row buttons load their own row's preset, selected or not, and carry an accessible title.
    const auto& rows = browser->getRows();
    ASSERT_EQ (rows.size(), 4u);

    for (int row = 0; row < 4; ++row)
    {
        auto* component = dynamic_cast<PresetBrowser::RowButtons*> (browser->getList().getComponentForRowNumber (row));
        ASSERT_NE (component, nullptr) << row;
        auto* rowButtons = dynamic_cast<PresetBrowser::RowButtons*> (component);
        ASSERT_NE (rowButtons, nullptr);
        EXPECT_EQ (rowButtons->getPreset(), rows[(size_t) row]);
        // Both flags start opposite to what is expected, so the call must overwrite them. The row
        // component ignores clicks itself but passes them to its buttons, so a click between
        // buttons still selects the row.
        bool takesClicks = true, childrenTakeClicks = false;
        rowButtons->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_FALSE (takesClicks) << "a click between the buttons selects the row";
        EXPECT_TRUE (childrenTakeClicks);

        // The four buttons sit in the rightmost 128 pixels, so the row must be wider than that for
        // the position formula below.
        const int width = rowButtons->getWidth();
        ASSERT_GT (width, 128);

        for (int s = 0; s < 4; ++s)
        {
            auto& button = rowButtons->getButton (s);
            EXPECT_EQ (button.getButtonText(), juce::String::charToString ((juce::juce_wchar) ('A' + s)));
            EXPECT_EQ (button.getTitle(), PresetListModel::rowButtonTitle (rows[(size_t) row], s));
            // Worked example: in a row 600 wide, button 1 sits at x = 600 - 128 + 4 + 31 = 507.
            // Buttons are 27 wide with 4 pixels between them, and 22 high from y 2.
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (width - 128 + 4 + 31 * s, 2, 27, 22));
        }

        // Row r clicks button (r + 1) % 4, so rows 0 to 3 load into B, C, D and A and each source
        // gets a different row.
        click (rowButtons->getButton ((row + 1) % 4));
    }

    EXPECT_EQ (loads, (std::vector<Load>{ { 1, rows[0] }, { 2, rows[1] }, { 3, rows[2] }, { 0, rows[3] } }));
    EXPECT_EQ (selectedName(), "Round Pulse") << "a row button does not move the selection";

    // A narrower row puts the four buttons from its left edge.
    PresetBrowser::RowButtons narrow (*browser);
    // A standalone row component 100 wide, narrower than 128, so its buttons start at x 4 and step
    // by 31. Button 3 lands at 4 + 93 = 97, past the right edge. Preset 3 is Dry Concrete, as its
    // title shows.
    narrow.setPreset (3);
    narrow.setSize (100, 26);
    EXPECT_EQ (narrow.getButton (0).getBounds(), juce::Rectangle<int> (4, 2, 27, 22));
    EXPECT_EQ (narrow.getButton (3).getBounds(), juce::Rectangle<int> (97, 2, 27, 22));
    EXPECT_EQ (narrow.getButton (2).getTitle(), "Load Dry Concrete into C");

    // Rows beyond the list have no component, and a stale one is deleted.
    EXPECT_EQ (browser->refreshComponentForRow (4, false, new PresetBrowser::RowButtons (*browser)), nullptr);
}

// Through the window's own loader, loading a preset into source C is one undo step named Load
// source. It sets C's parameters to the preset defaults, drops C's sample and changes nothing
// outside C. One undo restores everything.
TEST_F (PresetBrowserFixture, LoadingIsOneLoadSourceStepThatUndoRestores)
{
    // The window's own loader: the processor's named edit.
    auto window = std::make_unique<PresetBrowserWindow> (processor, theme);
    auto& b = window->getBrowser();
    // Gives source 2 a sample, so the test can see the load remove it and the undo bring the same
    // buffer back.
    processor.installSourceSample (2, vurutest::makeWave (0.25f, 480));
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();

    const auto before = vurutest::allParameterValues (processor);
    const auto presetBefore = processor.model.presetOfSource (2);
    const auto wav = processor.loadSourceSample (2);

    // Searching gravel leaves one match, which the browser selects as row 0 without any click.
    b.getSearchField().setText ("gravel", true);
    pumpMessages();
    ASSERT_EQ (b.selectedPreset(), presetNamed ("Loose Gravel"));
    click (b.getLoadButton (2));

    processor.parameters.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("Load source"));
    EXPECT_EQ (processor.model.presetOfSource (2), presetNamed ("Loose Gravel"));
    // Loading a factory preset empties the source's sample slot.
    EXPECT_EQ (processor.loadSourceSample (2), nullptr);
    const auto values = vurutest::sourceValues (processor, 2);

    // The tolerance is 1e-4 absolute for values up to 1 in size, and relative to the value beyond
    // that.
    for (int i = 0; i < ombrel::numSourceParameters; ++i)
        EXPECT_NEAR (values[(size_t) i], ombrel::defaultParameterValue (presetNamed ("Loose Gravel"), i),
                     1e-4f * std::max (1.0f, std::abs (values[(size_t) i])))
            << i;

    // Every changed parameter id must start with c, the prefix of source C's parameters.
    const auto changed = vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor));
    for (const auto& id : changed)
        EXPECT_TRUE (id.startsWith ("c")) << id << " is not source C's";

    // The undo must restore every parameter, the preset of the source and the very same sample
    // pointer, and leave nothing further to undo.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_EQ (processor.model.presetOfSource (2), presetBefore);
    EXPECT_EQ (processor.loadSourceSample (2), wav);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

// Building the browser renders each of the 16 presets once, in index order. Searches, sorts,
// favourites, parameter edits, snapshots and theme changes render nothing more. Each thumbnail
// holds 160 columns of the render's minimum and maximum.
TEST_F (PresetBrowserFixture, ThumbnailsAreRenderedOnceAndSummariseTheRenders)
{
    make();
    std::vector<int> expectedOrder (16);
    std::iota (expectedOrder.begin(), expectedOrder.end(), 0);
    EXPECT_EQ (renders, expectedOrder);

    // Nothing the user does renders again.
    browser->setBounds (0, 0, 660, 570);
    search ("e");
    vurutest::choose (browser->getSortSelector(), 2);
    selectNamed ("Night Ferry");
    click (browser->getFavouriteButton());
    click (browser->getFavouritesFilter());
    // Editing a source parameter does not re-render thumbnails either.
    vurutest::setParameter (processor, ombrel::ParameterIds::source (0, 0), 70.0f);
    browser->createComponentSnapshot (browser->getLocalBounds());
    browser->sendLookAndFeelChange();
    pumpMessages();
    EXPECT_EQ (renders.size(), 16u);

    for (int p = 0; p < 16; ++p)
    {
        SCOPED_TRACE (p);
        const auto render = processor.renderVuru (1, p, 0, 36);
        const int n = render.getNumSamples();
        ASSERT_GT (n, 160);
        const auto& thumbnail = browser->getThumbnail (p);

        for (int k = 0; k < 160; ++k)
        {
            float lowest = 1.0e9f, highest = -1.0e9f;

            // Column k covers samples k*n/160 up to (k+1)*n/160 with integer division. For
            // example, n = 1600 gives column 3 the samples 30 to 39.
            for (int i = k * n / 160; i < (k + 1) * n / 160; ++i)
            {
                lowest = std::min (lowest, render.getSample (0, i));
                highest = std::max (highest, render.getSample (0, i));
            }

            // Exact equality holds because both sides summarise identical samples.
            ASSERT_EQ (thumbnail[(size_t) k].minimum, lowest) << "column " << k;
            ASSERT_EQ (thumbnail[(size_t) k].maximum, highest) << "column " << k;
        }

        // Column 2 lies near the start of the render; a maximum above 0.1 there shows the kick's
        // onset is kept.
        EXPECT_GT (thumbnail[2].maximum, 0.1f) << "the attack shows";
    }
}

// A render shorter than 160 samples spreads its few samples across the columns. Empty and
// channel-less renders give flat zero columns instead of failing.
TEST_F (PresetBrowserFixture, ShortAndEmptyRendersGiveSoundThumbnails)
{
    // Renders of 3 samples (preset 5), none (preset 6) and no channel (preset 7).
    browser = std::make_unique<PresetBrowser> (
        processor, [] (int, int) {},
        [] (int preset)
        {
            if (preset == 5)
            {
                juce::AudioBuffer<float> b (1, 3);
                b.setSample (0, 0, -0.5f);
                b.setSample (0, 1, 0.25f);
                b.setSample (0, 2, 0.75f);
                return b;
            }

            if (preset == 6)
                return juce::AudioBuffer<float> (1, 0);

            if (preset == 7)
                return juce::AudioBuffer<float>();

            // Every other preset gets 320 silent samples, so it builds normally but plays no part
            // in the checks.
            juce::AudioBuffer<float> b (1, 320);
            b.clear();
            return b;
        });

    for (int k = 0; k < 160; ++k)
    {
        // Column k shows sample floor(k * 3 / 160). Columns 0 to 53 show -0.5, 54 to 106 show 0.25
        // and 107 onward show 0.75.
        const float expected = k < 54 ? -0.5f : (k < 107 ? 0.25f : 0.75f);
        EXPECT_EQ (browser->getThumbnail (5)[(size_t) k].maximum, expected) << k;
        EXPECT_EQ (browser->getThumbnail (6)[(size_t) k].maximum, 0.0f) << k;
        EXPECT_EQ (browser->getThumbnail (7)[(size_t) k].minimum, 0.0f) << k;
    }
}

// At 660 by 601 the controls fall into bands. The search, sort and filter sit on top, then the
// list and the waveform strip. Two button bars below divide 636 pixels into equal slots.
TEST_F (PresetBrowserFixture, LayoutOfTheControls)
{
    make();
    browser->setBounds (0, 0, 660, 601);
    auto& b = *browser;

    EXPECT_EQ (b.getSearchField().getBounds(), juce::Rectangle<int> (14, 14, 361, 26));
    EXPECT_EQ (b.getSortSelector().getBounds(), juce::Rectangle<int> (379, 14, 126, 26));
    EXPECT_EQ (b.getFavouritesFilter().getBounds(), juce::Rectangle<int> (509, 14, 137, 26));

    // Button i is inset 2 pixels each side of its slot, so it sits at 12 + 106 i + 2 and is 102
    // wide; button 5 starts at 546.
    const int slot = 636 / 6; // 106
    const auto buttons = bottomButtons();

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (buttons[(size_t) i]->getBounds(), juce::Rectangle<int> (12 + i * slot + 2, 527 + 2, slot - 4, 27)) << i;

    EXPECT_EQ (b.getWaveformStrip(), juce::Rectangle<int> (15, 470, 630, 54));
    EXPECT_EQ (b.getList().getBounds(), juce::Rectangle<int> (14, 44, 632, 421));

    // Below them, the bar of the user's own kicks.
    const int librarySlot = 636 / 5; // 127
    // The second bar uses five slots of 127 with the same insets, one row lower at y 558.
    const std::vector<juce::Component*> library{ &b.getOriginSelector(), &b.getSaveButton(), &b.getRenameButton(),
                                                 &b.getDeleteButton(), &b.getShowFolderButton() };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (library[(size_t) i]->getBounds(),
                   juce::Rectangle<int> (12 + i * librarySlot + 2, 558 + 2, librarySlot - 4, 27))
            << i;
}

// Draws the browser with two favourites, a search, the duration sort and Low Tide selected. It
// checks the browser and row fills, and that tall waveform lines are drawn in the right colours.
// The picture is saved as an artefact.
TEST_F (PresetBrowserFixture, PictureWithFavouritesAndASearch)
{
    make();
    browser->setBounds (0, 0, 660, 570);
    processor.model.setFavouriteKicks ((1 << presetNamed ("Deep Current")) | (1 << presetNamed ("Long Arc")));
    search ("deep");
    vurutest::choose (browser->getSortSelector(), 3);
    selectNamed ("Low Tide");
    // Low Tide is row 2 in this order, which the pixel probes below rely on.
    ASSERT_EQ (listedNames(), juce::StringArray ({ "Deep Current", "Night Ferry", "Low Tide", "Long Arc" }));

    const auto image = browser->createComponentSnapshot (browser->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (4, 4), theme.mix (0.07f)) << "browser fill";

    // Rows: probe the fill between the detail text and the row buttons (x = 520 … 530 of
    // the row is clear of text in a 632-wide list less its scroll bar).
    const auto list = browser->getList().getBounds();
    const int rowX = list.getX() + 8; // left of the thumbnail
    // Row 2 starts at list y + 52, and 5 pixels in lands in the selected fill. Row 0's last pixel
    // line, y + 25, is its separator.
    EXPECT_EQ (image.getPixelAt (rowX, list.getY() + 2 * 26 + 5), theme.mix (0.26f)) << "selected row";
    EXPECT_EQ (image.getPixelAt (rowX, list.getY() + 5), theme.mix (0.025f)) << "plain row";
    EXPECT_EQ (image.getPixelAt (rowX, list.getY() + 26 - 1), theme.mix (0.14f)) << "row separator";

    // The large waveform of Low Tide in accent, the row thumbnail of Deep Current in secondary.
    auto probeTallLine = [&] (const auto& summary, juce::Rectangle<int> area, juce::Colour colour, const char* what)
    {
        // Probes the middle pixel of the first five lines taller than 6 pixels. Finding fewer than
        // five such lines fails.
        int probed = 0;

        for (const auto& line : PresetThumbnail::linesIn (summary, area))
            if (line.bottom - line.top > 6.0f && probed < 5)
            {
                const int y = (int) std::floor ((line.top + line.bottom) * 0.5f);
                EXPECT_EQ (image.getPixelAt (line.x, y), colour) << what << " at " << line.x << "," << y;
                ++probed;
            }

        EXPECT_EQ (probed, 5) << what;
    };

    // The strip shows the selected preset in accent. Deep Current's thumbnail in row 0 is
    // secondary, and the selected row's thumbnail is accent; both sit 12 pixels into the row, 145
    // by 22.
    probeTallLine (browser->getStripColumns(), browser->getWaveformStrip(), theme.getColours().accent, "strip");
    probeTallLine (browser->getThumbnail (presetNamed ("Deep Current")), { list.getX() + 12, list.getY() + 2, 145, 22 },
                   theme.getColours().secondary, "row thumbnail");
    probeTallLine (browser->getThumbnail (presetNamed ("Low Tide")), { list.getX() + 12, list.getY() + 2 * 26 + 2, 145, 22 },
                   theme.getColours().accent, "selected row thumbnail");

    ASSERT_TRUE (vuru::test::saveArtefact (image, "preset-browser.png").existsAsFile());
}

TEST_F (PresetBrowserFixture, TheLargeWaveformIsTheRenderAtTheStripsOwnWidth)
{
    // Every preset renders as a comb of 630 teeth, 40 samples each, tall and short
    // in turn (each tooth a ramp from 0): at the strip's 630 px each pixel column
    // shows one tooth, which a stretched 160-column summary (four teeth per column)
    // cannot.
    constexpr int teeth = 630, toothSamples = 40;

    // Tooth t covers samples 40t to 40t + 39, rising from 0 to its peak. Even teeth peak at 0.8
    // and odd ones at 0.1, scaled down 2 percent per preset index so each preset's comb differs.
    auto combOf = [] (int preset)
    {
        juce::AudioBuffer<float> b (1, teeth * toothSamples);
        const float scale = 1.0f - 0.02f * (float) preset;

        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, scale * ((i / toothSamples) % 2 == 0 ? 0.8f : 0.1f) * (float) (i % toothSamples) / 39.0f);

        return b;
    };

    browser = std::make_unique<PresetBrowser> (
        processor, [] (int, int) {}, combOf);
    browser->setLookAndFeel (&theme);
    browser->setBounds (0, 0, 660, 601);
    pumpMessages();

    // Compares the strip with columnsFor on the same render at the strip's current width, so a
    // stale or stretched summary fails.
    auto expectStripOf = [&] (int preset)
    {
        SCOPED_TRACE (preset);
        const auto render = combOf (preset);
        const auto expected = PresetThumbnail::columnsFor (render.getReadPointer (0), render.getNumSamples(),
                                                           browser->getWaveformStrip().getWidth());
        const auto& columns = browser->getStripColumns();
        ASSERT_EQ (columns.size(), expected.size());

        for (size_t k = 0; k < columns.size(); ++k)
        {
            EXPECT_EQ (columns[k].minimum, expected[k].minimum) << k;
            EXPECT_EQ (columns[k].maximum, expected[k].maximum) << k;
        }
    };

    // At 660 wide the strip is 630 pixels, one column per tooth.
    ASSERT_EQ ((int) browser->getStripColumns().size(), 630);
    expectStripOf (browser->selectedPreset());

    // Another selection, then another size: made again each time.
    selectNamed ("Low Tide");
    expectStripOf (presetNamed ("Low Tide"));

    // A narrower browser shrinks the strip to 470, and the columns must be rebuilt at that width,
    // then again when it grows back.
    browser->setBounds (0, 0, 500, 601);
    EXPECT_EQ (browser->getWaveformStrip().getWidth(), 470);
    expectStripOf (presetNamed ("Low Tide"));

    browser->setBounds (0, 0, 660, 601);
    expectStripOf (presetNamed ("Low Tide"));

    // The picture: halfway up a tall tooth, even pixel columns are drawn and odd ones are not.
    const auto image = browser->createComponentSnapshot (browser->getLocalBounds());
    const auto strip = browser->getWaveformStrip();
    const float tall = (1.0f - 0.02f * (float) presetNamed ("Low Tide")) * 0.8f;
    // Halfway up a tall tooth when full scale spans half the strip's height. Tall even teeth reach
    // past this row and short odd teeth do not.
    const int y = strip.getY() + strip.getHeight() / 2 - juce::roundToInt ((float) strip.getHeight() * 0.5f * tall * 0.5f);
    const auto accent = theme.getColours().accent;
    int drawn = 0, clear = 0;

    for (int i = 0; i < teeth; ++i)
    {
        const bool isDrawn = image.getPixelAt (strip.getX() + i, y) == accent;
        EXPECT_EQ (isDrawn, i % 2 == 0) << "pixel column " << i;
        (isDrawn ? drawn : clear)++;
    }

    // 630 alternating columns give 315 of each.
    EXPECT_EQ (drawn, 315);
    EXPECT_EQ (clear, 315);
    ASSERT_TRUE (vuru::test::saveArtefact (image, "preset-browser-strip.png").existsAsFile());
}

// The window takes its background from the theme and repaints the browser after themeChanged.
// Themes 2 and 0 are checked to differ, so an unchanged fill would be caught.
TEST_F (PresetBrowserFixture, TheWindowFollowsATheme)
{
    PresetBrowserWindow window (processor, theme);
    EXPECT_EQ (window.getName(), "Ombrel Vuru Presets");
    EXPECT_FALSE (window.isOnDesktop()) << "on the desktop only when first shown";
    EXPECT_EQ (window.getBackgroundColour(), studio::builtInThemes()[0].background);
    EXPECT_EQ (&window.getBrowser().getLookAndFeel(), &theme);

    theme.applyColours (studio::builtInThemes()[2]);
    window.themeChanged();
    pumpMessages();

    EXPECT_EQ (window.getBackgroundColour(), studio::builtInThemes()[2].background);
    const auto image = window.getBrowser().createComponentSnapshot ({ 0, 0, 20, 20 });
    EXPECT_EQ (image.getPixelAt (4, 4), studio::builtInThemes()[2].mix (0.07f)) << "browser fill in the new colours";
    EXPECT_NE (studio::builtInThemes()[2].mix (0.07f), studio::builtInThemes()[0].mix (0.07f));
}

TEST_F (PresetBrowserFixture, ShowingWithoutAScreenCentresOnTheComponent)
{
    // The editor's "Browse presets" click in a test without a display.
    juce::Component editorStandIn;
    editorStandIn.setBounds (100, 50, 920, 722);
    PresetBrowserWindow window (processor, theme);
    window.showCentredOn (editorStandIn);
    pumpMessages();

    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getBounds().getCentre(), editorStandIn.getBounds().getCentre());
    // Closing only hides the window, so the same object can be shown again.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    window.showCentredOn (editorStandIn);
    EXPECT_TRUE (window.isVisible());
}
