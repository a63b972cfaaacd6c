/*
 * Checks the editor's layout against a table of bounds. The left column is fixed. The right column
 * widens by dx and moves down by dy, the width and height above the 920 x 722 default. The
 * waveform takes gy of the extra height and the spectrum the rest. The bottom band hangs from the
 * right edge. expectedBounds builds the table for one size and page, and the first test compares
 * it with every component. The other tests check spot values in plain numbers, the size limits,
 * and the history button's move between pages.
 */
#include "editor/EditorTestSupport.h"

using namespace ombrel::editor::window;

using vurutest::EditorFixture;
using R = juce::Rectangle<int>;

namespace
{
struct Size
{
    int width, height;
};

/** The growth shares of a size, worked out as the layout table states them. */
struct Growth
{
    // dx and dy never go below zero. gy is 55 % of dy rounded down: at height 911, dy is 189 and
    // gy is 189 * 55 / 100 = 103.
    int W, H, dx, dy, gy;

    explicit Growth (Size s) :
        W (s.width), H (s.height), dx (std::max (0, s.width - 920)), dy (std::max (0, s.height - 722)), gy (dy * 55 / 100)
    {
    }
};

// The name labels failures. The component is pointed to, not owned. The bounds are in editor
// coordinates.
struct Expected
{
    std::string name;
    juce::Component* component;
    R bounds;
};

/** Every control and area with the bounds the layout table gives it, for one size and page. */
std::vector<Expected> expectedBounds (Editor& e, Size size, int page)
{
    auto& c = e.getPanels();
    const Growth g (size);
    const int dx = g.dx, dy = g.dy, gy = g.gy, W = g.W;
    std::vector<Expected> list;

    const auto add = [&list] (std::string name, juce::Component& component, R bounds) {
        list.push_back ({ std::move (name), &component, bounds });
    };

    // Left column: fixed.
    // Each source box leaves the right 15 px of its 135 to its previous/next arrows.
    const R slots[] = { { 22, 63, 135, 28 }, { 164, 63, 135, 28 }, { 22, 95, 135, 28 }, { 164, 95, 135, 28 } };
    // A box ends at x + 120 and its arrows start at x + 135 - 14 = x + 121, leaving a 1 px gap.
    // The previous arrow is on top and the next arrow 14 px below it.
    for (int s = 0; s < 4; ++s)
    {
        const auto slot = slots[s];
        const auto letter = std::string (1, (char) ('A' + s));
        add ("source " + letter, c.sources.sourceBoxes[(size_t) s], slot.withWidth (120));
        add ("previous " + letter, c.sources.previousArrows[(size_t) s], { slot.getRight() - 14, slot.getY(), 14, 14 });
        add ("next " + letter, c.sources.nextArrows[(size_t) s], { slot.getRight() - 14, slot.getY() + 14, 14, 14 });
    }
    add ("morph layout", c.sources.morphLayoutBox, { 22, 129, 277, 25 });

    // Only global sliders 0, 1, 2, 8 and 9 get rows, 31 px apart from y 274 (the fifth at 398).
    // The others have no expected bounds here.
    const int shown[] = { 0, 1, 2, 8, 9 };
    for (int k = 0; k < 5; ++k)
    {
        const int y = 274 + 31 * k;
        add ("global label " + std::to_string (shown[k]), c.sources.globalSliders[(size_t) shown[k]].label, { 22, y, 109, 27 });
        add ("global slider " + std::to_string (shown[k]), c.sources.globalSliders[(size_t) shown[k]].slider,
             { 131, y, 168, 27 });
    }

    // Even toggles sit at x 22 and are 139 wide; odd ones sit at 161 and are 138 wide. Rows are 29
    // apart from 434. The fifth toggle is alone on the third row at y 492 and is one pixel
    // shorter.
    for (int i = 0; i < 5; ++i)
        add ("global toggle " + std::to_string (i), c.sources.globalToggles[(size_t) i],
             { i % 2 == 0 ? 22 : 161, 434 + 29 * (i / 2), i % 2 == 0 ? 139 : 138, i < 4 ? 27 : 26 });

    add ("sweep time label", c.sources.sweepTimeSlider.label, { 22, 518, 73, 26 });
    add ("sweep time slider", c.sources.sweepTimeSlider.slider, { 95, 518, 98, 26 });
    add ("sweep button", c.sources.sweepButton, { 199, 518, 100, 26 });
    add ("sweep max label", c.sources.sweepMaxSlider.label, { 22, 548, 109, 27 });
    add ("sweep max slider", c.sources.sweepMaxSlider.slider, { 131, 548, 168, 27 });
    // The setup buttons are the only left-column controls that move down with dy.
    add ("save setup", c.sources.saveSetupButton, { 22, 578 + dy, 130, 28 });
    add ("load setup", c.sources.loadSetupButton, { 161, 578 + dy, 138, 28 });

    // Right column.
    add ("browse presets", c.header.browsePresetsButton, { 321, 12, 131, 36 });
    add ("wav library", c.header.wavLibraryButton, { 461, 12, 112, 36 });
    add ("theme", c.header.themeButton, { W - 108, 12, 86, 36 });
    // On pages 4 and 8 the history button sits in the top bar. On any other page it takes the same
    // rectangle as the drive layer and gain band boxes below.
    const bool historyOnTop = page == 4 || page == 8;
    add ("history", c.editBar.historyButton, historyOnTop ? R (582, 12, 84, 36) : R (762 + dx, 389 + dy, 136, 27));

    for (int k = 0; k < 5; ++k)
        add ("audition " + std::to_string (k), c.auditions.auditionButtons[(size_t) k], { 321 + 43 * k, 63, 39, 28 });

    add ("preview", c.auditions.previewButton, { 545, 63, 72, 28 });
    add ("random", c.auditions.randomButton, { 625, 63, 72, 28 });
    add ("save wav", c.auditions.saveWavButton, { 714 + dx, 63, 88, 28 });
    add ("drag wav", c.auditions.dragWave, { 809 + dx, 63, 89, 28 });
    // These sit 2 px below the spectrum area's top, so they move down by gy, not dy.
    add ("tilt", c.frequencyBar.tiltToggle, { 648 + dx, 253 + gy, 117, 20 });
    add ("spectrum range", c.frequencyBar.spectrumRangeBox, { 769 + dx, 253 + gy, 119, 20 });
    add ("edit source", c.editBar.editSourceBox, { 321, 389 + dy, 144, 27 });
    add ("zoom", c.editBar.zoomBox, { 475, 389 + dy, 134, 27 });
    add ("undo", c.editBar.undoButton, { 620, 389 + dy, 58, 27 });
    add ("redo", c.editBar.redoButton, { 684, 389 + dy, 58, 27 });
    add ("drive layer", c.editBar.driveLayerBox, { 762 + dx, 389 + dy, 136, 27 });
    add ("gain band", c.editBar.gainBandBox, { 762 + dx, 389 + dy, 136, 27 });

    // T is the width of the tab strip including each trailing 5 px gap. Tab k starts at 321 + k *
    // T / 9 and is its integer share less the gap. At the default, T is 581: tab 0 is at 321 and
    // 64 - 5 = 59 wide, and tab 1 is at 385 and 129 - 64 - 5 = 60 wide.
    const int T = 581 + dx;
    for (int k = 0; k < 9; ++k)
        add ("page tab " + std::to_string (k), c.pages.pageButtons[(size_t) k],
             { 321 + k * T / 9, 428 + dy, (k + 1) * T / 9 - k * T / 9 - 5, 28 });

    for (int k = 0; k < 5; ++k)
    {
        const int y = 461 + dy + 22 * k;
        add ("page label " + std::to_string (k), c.pages.pageSliders[(size_t) k].label, { 321, y, 109, 27 });
        // The label keeps 109 px and the slider takes the rest, ending at 898 + dx.
        add ("page slider " + std::to_string (k), c.pages.pageSliders[(size_t) k].slider, { 430, y, 468 + dx, 27 });
    }

    // Several page controls are expected at the same place, at x 321.
    add ("preview solo", c.pages.previewSoloButton, { 321, 577 + dy, 106, 28 });
    add ("remove band", c.pages.removeBandButton, { 321, 577 + dy, 106, 28 });
    add ("envelope", c.pages.envelopeToggle, { 321, 577 + dy, 103, 28 });
    add ("reset curve", c.pages.resetCurveButton, { 431, 577 + dy, 106, 28 });
    add ("mute layer", c.pages.muteLayerToggle, { 438, 577 + dy, 114, 28 });
    add ("preset click", c.pages.presetClickButton, { 560, 577 + dy, 106, 28 });
    add ("reset source", c.pages.resetSourceButton, { 782 + dx, 577 + dy, 116, 28 });

    // Bottom band.
    const int R0 = W - 22, T0 = 619 + dy;
    for (int k = 0; k < 4; ++k)
        add ("include " + std::to_string (k), c.timelineBar.includeToggles[(size_t) k], { R0 - 358 + 44 * k, T0 + 1, 42, 23 });

    add ("ping-pong", c.timelineBar.pingPongToggle, { R0 - 175, T0 + 1, 94, 23 });
    add ("loop", c.timelineBar.loopToggle, { R0 - 77, T0 + 1, 68, 23 });
    return list;
}
} // namespace

TEST_F (EditorFixture, EveryControlAndAreaSitsAtItsBoundsAtEverySizeOnEveryPage)
{
    // The sizes are the smallest, the largest, and an odd one between them.
    const Size sizes[] = { { 920, 722 }, { 1800, 1100 }, { 1313, 911 } };

    for (auto size : sizes)
    {
        editor->setSize (size.width, size.height);

        for (int page = 0; page < 9; ++page)
        {
            // Pages are switched by clicking their tabs, and the test stops if the click did not
            // change the page.
            vurutest::click (panels().pages.pageButtons[(size_t) page]);
            ASSERT_EQ (editor->getCurrentPage(), page);
            SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height) + ", page " + juce::String (page));

            for (auto& expected : expectedBounds (*editor, size, page))
            {
                EXPECT_EQ (inEditor (*expected.component), expected.bounds) << expected.name;
                // Every control sits on a panel of the editor.
                auto* panel = expected.component->getParentComponent();
                ASSERT_NE (panel, nullptr) << expected.name;
                EXPECT_EQ (panel->getParentComponent(), editor.get()) << expected.name;
            }

            const Growth g (size);
            EXPECT_EQ (editor->getMorphFieldArea(), R (22, 161, 277, 101));
            EXPECT_EQ (editor->getWaveformArea(), R (321, 102, 577 + g.dx, 138 + g.gy));
            EXPECT_EQ (editor->getSpectrumArea(), R (321, 251 + g.gy, 577 + g.dx, 124 + g.dy - g.gy));
            // The timeline leaves 22 px on each side.
            EXPECT_EQ (editor->getTimelineArea(), R (22, 619 + g.dy, size.width - 44, 84));
        }
    }
}

TEST_F (EditorFixture, TheLayoutsEdgeCasesHoldInPlainNumbers)
{
    auto& c = panels();

    // Default size: the right column ends at 898, the timeline at 703.
    EXPECT_EQ (inEditor (c.pages.resetSourceButton).getRight(), 898);
    EXPECT_EQ (inEditor (c.auditions.dragWave).getRight(), 898);
    EXPECT_EQ (inEditor (c.pages.pageSliders[0].slider).getRight(), 898);
    EXPECT_EQ (editor->getWaveformArea().getRight(), 898);
    EXPECT_EQ (editor->getTimelineArea().getBottom(), 703);

    // The nine tabs are 59 or 60 pixels wide and tile 581 pixels with 5-pixel gaps.
    int covered = 0;
    for (size_t k = 0; k < 9; ++k)
    {
        const auto tab = inEditor (c.pages.pageButtons[k]);
        EXPECT_TRUE (tab.getWidth() == 59 || tab.getWidth() == 60) << k;
        covered += tab.getWidth() + 5;

        if (k > 0)
            EXPECT_EQ (tab.getX(), inEditor (c.pages.pageButtons[k - 1]).getRight() + 5) << k;
    }
    EXPECT_EQ (covered, 581);
    EXPECT_EQ (inEditor (c.pages.pageButtons[8]).getRight() + 5, 321 + 581);

    // Largest size: dx 880, dy 378, gy 207.
    editor->setSize (1800, 1100);
    EXPECT_EQ (editor->getWaveformArea().getWidth(), 1457);
    EXPECT_EQ (editor->getWaveformArea().getHeight(), 345);
    EXPECT_EQ (editor->getSpectrumArea().getWidth(), 1457);
    EXPECT_EQ (editor->getSpectrumArea().getHeight(), 295);
    EXPECT_EQ (editor->getTimelineArea().getBottom(), 1100 - 19);
    EXPECT_EQ (inEditor (c.pages.pageButtons[8]).getRight() + 5, 321 + 581 + 880);
}

TEST_F (EditorFixture, OpensAtDefaultSizeResizableWithinItsLimits)
{
    EXPECT_EQ (editor->getWidth(), 920);
    EXPECT_EQ (editor->getHeight(), 722);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 920);
    EXPECT_EQ (constrainer->getMinimumHeight(), 722);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1100);

    // A host asking for more or less than the limits gets the nearest allowed size.
    editor->setBoundsConstrained ({ 0, 0, 2400, 500 });
    EXPECT_EQ (editor->getWidth(), 1800);
    EXPECT_EQ (editor->getHeight(), 722);
}

TEST_F (EditorFixture, HistoryButtonFollowsThePageBetweenTopBarAndDriveLayerPlace)
{
    auto& c = panels();
    editor->setSize (1313, 911);
    // At 1313 x 911, dx is 393 and dy is 189, which gives the lower place.
    const R topBar (582, 12, 84, 36), lowerPlace (762 + 393, 389 + 189, 136, 27);

    // The steps go to the top bar and back, and return to page 8 after page 5, so each move is
    // checked in both directions. The button must stay visible throughout.
    const std::pair<int, R> steps[] = { { 4, topBar }, { 8, topBar }, { 5, lowerPlace }, { 8, topBar }, { 0, lowerPlace } };

    for (auto& [page, bounds] : steps)
    {
        vurutest::click (c.pages.pageButtons[(size_t) page]);
        EXPECT_EQ (inEditor (c.editBar.historyButton), bounds) << page;
        EXPECT_TRUE (c.editBar.historyButton.isVisible()) << page;
    }
}
