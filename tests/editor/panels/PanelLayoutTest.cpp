// Each panel lays out its own controls: at every size and on every page, the
// controls a panel shows stay inside it and do not overlap each other, and each
// panel's layout function keeps inside any size the window can give it.

#include "editor/EditorTestSupport.h"

#include "editor/PageModel.h"
#include "editor/panels/EditorPanels.h"
#include "editor/window/EditorLayout.h"

using namespace ombrel::editor;
using namespace ombrel::editor::panels;

using vurutest::EditorFixture;
using R = juce::Rectangle<int>;

namespace
{
// A visible control's name, used in fault messages, and its bounds in the panel's coordinates.
struct Placed
{
    juce::String name;
    R bounds;
};

/** What is wrong with a panel's controls: one line per control outside the area and
    per pair that overlaps, except pairs the panel stacks on purpose.
*/
juce::StringArray layoutFaults (const std::vector<Placed>& controls, R area,
                                const std::function<bool (const Placed&, const Placed&)>& stacked)
{
    juce::StringArray faults;

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& a = controls[i];

        // An empty rectangle counts as a fault even though contains() would accept it, so a
        // control laid out with zero size is caught.
        if (a.bounds.isEmpty() || ! area.contains (a.bounds))
            faults.add (a.name + " " + a.bounds.toString() + " lies outside " + area.toString());

        // Each pair is checked once (j > i), and pairs the stacked predicate allows are not
        // reported.
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (const auto& b = controls[j]; a.bounds.intersects (b.bounds) && ! stacked (a, b))
                faults.add (a.name + " " + a.bounds.toString() + " overlaps " + b.name + " " + b.bounds.toString());
    }

    return faults;
}

/** The page sliders' rows are 27 px high every 22 px: neighbouring rows share 5 px. */
bool pageRowsStacked (const Placed& a, const Placed& b)
{
    // Reads the single character after "row " as the row number. Non-row controls get −10, which
    // keeps them from counting as a neighbour of any row 0–9.
    const auto rowOf = [] (const Placed& p) { return p.name.startsWith ("row ") ? p.name.substring (4, 5).getIntValue() : -10; };
    const int rowA = rowOf (a), rowB = rowOf (b);
    // Only adjacent rows may overlap, and by at most 5 px: a row at y 0 and the next at y 22, each
    // 27 px high, share exactly 5. A label and slider of the same row differ by 0 and must stay
    // apart.
    return std::abs (rowA - rowB) == 1 && a.bounds.getIntersection (b.bounds).getHeight() <= 5;
}

bool nothingStacked (const Placed&, const Placed&)
{
    return false;
}

/** The visible controls of a panel, in its own coordinates, named for the messages. */
std::vector<Placed> visibleControls (Panel& panel, PagePanel* pages)
{
    std::vector<Placed> list;

    for (auto* child : panel.getChildren())
    {
        if (! child->isVisible())
            continue;

        // Unnamed children fall back to their type name so messages still identify them.
        juce::String name = child->getName().isNotEmpty() ? child->getName() : juce::String (typeid (*child).name());

        if (auto* button = dynamic_cast<juce::Button*> (child))
            name = "\"" + button->getButtonText() + "\"";

        // Page slider parts are renamed "row k label" or "row k slider" so pageRowsStacked can
        // find their row.
        if (pages != nullptr)
            for (size_t k = 0; k < pages->pageSliders.size(); ++k)
                if (child == &pages->pageSliders[k].label || child == &pages->pageSliders[k].slider)
                    name = "row " + juce::String ((int) k) + (child == &pages->pageSliders[k].label ? " label" : " slider");

        // getBounds is relative to the parent, so these bounds are in the panel's own coordinates,
        // matching area.
        list.push_back ({ name, child->getBounds() });
    }

    return list;
}
} // namespace

TEST_F (EditorFixture, EveryPanelKeepsItsVisibleControlsInsideItAndApartAtEverySizeOnEveryPage)
{
    // The smallest and largest sizes that the layout-function test below also sweeps.
    const std::pair<int, int> sizes[] = { { 920, 722 }, { 1800, 1100 } };

    // With a WAV in the edit source too: the Body page then shows other rows.
    for (bool wav : { false, true })
    {
        // The WAV is loaded once before the second pass and stays for every size and page after
        // it.
        if (wav)
            processor.model.loadWav (0, vurutest::makeWave (0.2f, 9600));

        for (auto [width, height] : sizes)
        {
            editor->setSize (width, height);

            for (int page = 0; page < numPages; ++page)
            {
                vurutest::click (panels().pages.pageButtons[(size_t) page]);
                // Clicking a page button must actually switch the page before its layout is
                // checked.
                ASSERT_EQ (editor->getCurrentPage(), page);

                for (auto* panel : panels().all())
                {
                    SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + ", page " + juce::String (page)
                                  + (wav ? ", WAV" : "") + ", " + typeid (*panel).name());

                    // The panel itself lies inside the editor.
                    EXPECT_TRUE (editor->getLocalBounds().contains (panel->getBounds())) << panel->getBounds().toString();

                    auto* pages = dynamic_cast<PagePanel*> (panel);
                    const auto controls = visibleControls (*panel, pages);
                    // A panel showing nothing would pass the fault check trivially, so each panel
                    // must show at least one control.
                    EXPECT_FALSE (controls.empty());
                    const auto faults =
                        layoutFaults (controls, panel->getLocalBounds(), pages != nullptr ? pageRowsStacked : nothingStacked);
                    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
                }
            }
        }
    }
}

TEST (PanelLayout, EveryLayoutFunctionKeepsInsideItsPanelAtEverySize)
{
    using ombrel::editor::window::EditorLayout::compute;

    // Layout functions return rectangles relative to their panel, so each is tested against a
    // rectangle at the origin with the panel's size.
    const auto expectInside = [] (R panel, std::initializer_list<R> rects, const char* what)
    {
        for (auto r : rects)
            EXPECT_TRUE (R (panel.getWidth(), panel.getHeight()).contains (r))
                << what << ": " << r.toString() << " in " << panel.toString();
    };

    // Both ends of each range, the values one step inside them, and a size in between.
    for (int width : { 920, 921, 1313, 1799, 1800 })
    {
        for (int height : { 722, 723, 911, 1100 })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
            const auto b = compute (width, height);

            const auto header = HeaderBar::layout (b.headerBar.getWidth());
            expectInside (b.headerBar,
                          { header.browsePresetsButton, header.wavLibraryButton, header.themeButton, header.historySlot },
                          "header");
            // The history slot and theme button share the header's right end and must not overlap.
            EXPECT_FALSE (header.historySlot.intersects (header.themeButton));

            // The source column is laid out from its height alone, unlike the bars, which take
            // their width.
            const auto sources = SourceColumn::layout (b.sourceColumn.getHeight());
            expectInside (b.sourceColumn,
                          { sources.sourceBoxes[0], sources.sourceBoxes[3], sources.morphLayoutBox, sources.morphFieldArea,
                            sources.globalRows[4].slider, sources.sweepMax.slider, sources.saveSetupButton,
                            sources.loadSetupButton },
                          "source column");
            // The setup buttons are anchored to the column's bottom edge at every height.
            EXPECT_EQ (sources.loadSetupButton.getBottom(), b.sourceColumn.getHeight()) << "the setup buttons keep to the bottom";

            const auto auditions = AuditionBar::layout (b.auditionBar.getWidth());
            expectInside (b.auditionBar,
                          { auditions.auditionButtons[0], auditions.randomButton, auditions.saveWavButton, auditions.dragWave },
                          "audition bar");
            EXPECT_LT (auditions.randomButton.getRight(), auditions.saveWavButton.getX());

            const auto edit = EditBar::layout (b.editBar.getWidth());
            expectInside (b.editBar, { edit.editSourceBox, edit.zoomBox, edit.undoButton, edit.redoButton, edit.rightSlot },
                          "edit bar");
            EXPECT_LT (edit.redoButton.getRight(), edit.rightSlot.getX());

            const auto page = PagePanel::layout (b.pagePanel.getWidth());
            expectInside (b.pagePanel,
                          { page.pageButtons[0], page.pageButtons[8], page.pageRows[0].slider, page.pageRows[4].slider,
                            page.presetClickButton, page.resetSourceButton },
                          "page panel");
            EXPECT_LT (page.presetClickButton.getRight(), page.resetSourceButton.getX());

            // The bars that sit on the displays stay inside their display's panel.
            EXPECT_TRUE (b.spectrumArea.contains (b.frequencyBar));
            EXPECT_TRUE (b.timelineArea.contains (b.timelineBar));
            EXPECT_TRUE (b.sourceColumn.contains (b.morphFieldArea));
            EXPECT_FALSE (b.waveformArea.intersects (b.auditionBar));
            EXPECT_FALSE (b.spectrumArea.intersects (b.editBar));
            EXPECT_FALSE (b.editBar.intersects (b.pagePanel));
            EXPECT_FALSE (b.pagePanel.intersects (b.timelineArea));
            EXPECT_FALSE (b.sourceColumn.intersects (b.timelineArea));
        }
    }
}
