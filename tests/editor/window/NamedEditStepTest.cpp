// A named edit and a toggle clicked right after it are two undo steps: one Undo takes
// back the toggle alone, and the source boxes name what the kick plays.

#include "editor/EditorTestSupport.h"
#include "plugin/RenderVuru.h"
#include "presets/FactoryPresets.h"

#include <functional>

using namespace ombrel::editor;
using namespace ombrel::editor::panels;
using namespace ombrel::editor::window;

using namespace ombrel;

namespace
{
/** Everything a step can change, and what the user sees and hears of it. */
struct Seen
{
    std::vector<float> values;
    std::array<WaveSamplePtr, numSources> samples;
    juce::ValueTree root; // the state root's own properties (preset records)
    juce::StringArray boxTexts;
    std::vector<float> mix; // the first 100 ms of the kick
};

/** The editor bench; the editor ticks only when the test asks. */
struct Bench : vurutest::EditorBench
{
    Bench() : EditorBench (Ticks::byTest) {}

    /** What is there now; the editor ticks once first, as its timer would. */
    Seen see()
    {
        editor->timerCallback();

        Seen s;
        s.values = vurutest::allParameterValues (processor);

        for (int i = 0; i < numSources; ++i)
            s.samples[(size_t) i] = processor.loadSourceSample (i);

        s.root = juce::ValueTree ("root");
        s.root.copyPropertiesFrom (processor.parameters.state, nullptr);

        for (auto& box : panels().sources.sourceBoxes)
            s.boxTexts.add (box.getText());

        const auto render = renderVuru (processor.model, 0, -1, 4800, defaultNote);
        s.mix.assign (render.getReadPointer (0), render.getReadPointer (0) + render.getNumSamples());
        return s;
    }

    void choosePage (int page)
    {
        vurutest::click (panels().pages.pageButtons[(size_t) page]);
        ASSERT_EQ (editor->getCurrentPage(), page);
    }

    void chooseEditSource (int source)
    {
        panels().editBar.editSourceBox.setSelectedId (source + 1, juce::sendNotificationSync);
        vurutest::pumpMessages();
        ASSERT_EQ (editor->getEditSource(), source);
    }

    void set (const juce::String& id, float value) { vurutest::setParameter (processor, id, value); }
};

struct NamedEditCase
{
    const char* name;
    std::function<void (Bench&)> prepare;
    /** The edit, delivered synchronously as the control's own handler runs it. */
    std::function<void (EditorPanels&)> edit;
    const char* step;
    int loadedSource = -1; ///< the source a preset is loaded into
};
} // namespace

TEST (NamedEditThenToggle, OneUndoTakesBackOnlyTheToggle)
{
    const NamedEditCase cases[] = {
        { "source box A loads Glass Edge", nullptr, [] (EditorPanels& c) { c.sources.sourceBoxes[0].choose (8); }, "Load source", 0 },
        { "source box C holding a WAV loads Dune",
          [] (Bench& t) { t.processor.model.loadWav (2, vurutest::makeWave (0.2f, 9600)); },
          [] (EditorPanels& c) { c.sources.sourceBoxes[2].choose (1); }, "Load source", 2 },
        { "Preset click on B",
          [] (Bench& t)
          {
              t.processor.model.loadSource (1, 7);
              t.choosePage (clickPage);
              t.chooseEditSource (1);
              t.set (ParameterIds::source (1, sp::clickLevel), 0.9f);
              t.set (ParameterIds::source (1, sp::clickTame), 0.9f);
          },
          [] (EditorPanels& c) { c.pages.presetClickButton.onClick(); }, "Restore preset click" },
        { "layout box: C / D", [] (Bench& t) { t.set (ParameterIds::fourSourceMorph, 1.0f); },
          [] (EditorPanels& c) { c.sources.morphLayoutBox.choose (2); }, "Change morph layout" },
        { "include toggle B", nullptr, [] (EditorPanels& c) { c.timelineBar.includeToggles[1].onClick(); }, "Include source B" },
        { "Reset curve on Drive for C",
          [] (Bench& t)
          {
              t.choosePage (drivePage);
              t.chooseEditSource (2);
              for (int i = 53; i <= 60; ++i)
                  t.set (ParameterIds::source (2, i), sourceParameterInfo (i).minimum);
          },
          [] (EditorPanels& c) { c.pages.resetCurveButton.onClick(); }, "Reset envelope" },
        { "Remove band 1",
          [] (Bench& t)
          {
              t.choosePage (gainPage);
              t.set (ParameterIds::source (0, sp::pointGain), -4.0f);
          },
          [] (EditorPanels& c) { c.pages.removeBandButton.onClick(); }, "Remove gain band" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Bench b;

        if (c.prepare)
            c.prepare (b);

        b.processor.model.flushParameters();
        b.processor.undoManager.clearUndoHistory();
        const auto before = b.see();

        c.edit (b.panels());
        const auto edited = b.see();
        ASSERT_NE (edited.values, before.values) << "the edit changed something";

        // At once, a click on a toggle ("Split morph"): its attachment opens a step.
        auto& toggle = b.panels().sources.globalToggles[0];
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
        vurutest::pumpMessages();
        b.processor.model.flushParameters();
        ASSERT_NE (vurutest::allParameterValues (b.processor), edited.values) << "the toggle changed its parameter";
        EXPECT_EQ (b.processor.undoManager.getUndoDescriptions(), juce::StringArray ("", c.step));

        b.panels().editBar.undoButton.onClick();
        const auto undone = b.see();
        EXPECT_EQ (undone.values, edited.values) << "one Undo leaves the edit's values";
        EXPECT_EQ (undone.samples, edited.samples);
        EXPECT_TRUE (undone.root.isEquivalentTo (edited.root)) << "the preset records";
        EXPECT_EQ (undone.boxTexts, edited.boxTexts);
        EXPECT_EQ (undone.mix, edited.mix) << "the kick sounds as after the edit";

        if (c.loadedSource >= 0)
        {
            // The box names the preset whose values the source holds.
            const int s = c.loadedSource;
            const int preset = b.processor.model.presetOfSource (s);
            EXPECT_EQ (undone.boxTexts[s], sourceLetter (s) + "  " + factoryPresets[(size_t) preset].name);
            const auto values = vurutest::sourceValues (b.processor, s);
            const auto settings = presetSettings (preset);

            for (int i = 0; i < numSourceParameters; ++i)
                EXPECT_NEAR (values[(size_t) i], settings[(size_t) i], 1.0e-3f * std::max (1.0f, std::abs (settings[(size_t) i])))
                    << ParameterIds::source (s, i);
        }

        b.panels().editBar.undoButton.onClick();
        const auto undoneTwice = b.see();
        EXPECT_EQ (undoneTwice.values, before.values) << "a second Undo takes back the edit";
        EXPECT_EQ (undoneTwice.samples, before.samples);
        EXPECT_TRUE (undoneTwice.root.isEquivalentTo (before.root));
        EXPECT_EQ (undoneTwice.mix, before.mix);
        EXPECT_FALSE (b.processor.undoManager.canUndo());
    }
}
