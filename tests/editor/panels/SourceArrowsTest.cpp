// The arrows beside each source box step that source through the preset window's
// list as it stands (origin, search, sort), one "Load source" step each, and the box
// names the user kick it then holds.

#include "editor/EditorTestSupport.h"

#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/PresetListModel.h"
#include "plugin/KickLibrary.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"
#include "support/TemporaryFolder.h"

using namespace ombrel::editor;

namespace
{
struct SourceArrows : vurutest::EditorFixture
{
    vuru::test::TemporaryFolder folder;

    void SetUp() override
    {
        EditorFixture::SetUp();
        browser().setLibraryFolder (folder / "Library");
        vurutest::pumpMessages();
    }

    browsers::PresetBrowser& browser() { return editor->presetBrowser().getBrowser(); }
    panels::SourceColumn& sources() { return panels().sources; }

    /** The listed kick a source holds: its position in the list, or −1. */
    int listedPositionOf (int source)
    {
        const auto& entries = browser().getEntries();
        const auto kickName = processor.model.kickNameOfSource (source);

        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& key = entries[i].key;

            if (kickName.isNotEmpty() ? (! key.isFactory() && entries[i].name == kickName)
                                      : (key.isFactory() && key.preset == processor.model.presetOfSource (source)))
                return (int) i;
        }

        return -1;
    }

    /** Every value but the given source's. */
    std::vector<float> valuesOutside (int source)
    {
        juce::StringArray ownIds;
        for (int i = 0; i < ombrel::numSourceParameters; ++i)
            ownIds.add (ombrel::ParameterIds::source (source, i));

        const auto values = vurutest::allParameterValues (processor);
        const auto& params = processor.getParameters();
        std::vector<float> kept;

        for (size_t i = 0; i < values.size(); ++i)
            if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) i]); ! ownIds.contains (p->paramID))
                kept.push_back (values[i]);

        EXPECT_EQ (kept.size() + ownIds.size(), values.size());
        return kept;
    }
};
} // namespace

TEST_F (SourceArrows, StepTheirSourceThroughTheListOneLoadSourceStepEachAndUndoTakesThemBack)
{
    const auto start = vurutest::allParameterValues (processor);
    const int count = (int) browser().getEntries().size();
    ASSERT_EQ (count, 16) << "the factory kicks, by name";

    struct Step
    {
        int source;
        bool next;
    };

    const Step steps[] = { { 1, true }, { 1, true }, { 1, false }, { 3, false }, { 0, true }, { 2, false } };
    int stepsTaken = 0;

    for (auto step : steps)
    {
        SCOPED_TRACE (juce::String (step.source) + (step.next ? " next" : " previous"));
        const int from = listedPositionOf (step.source);
        ASSERT_GE (from, 0);
        const auto othersBefore = valuesOutside (step.source);

        vurutest::click (step.next ? sources().nextArrows[(size_t) step.source] : sources().previousArrows[(size_t) step.source]);
        ++stepsTaken;

        // Round at both ends of the list.
        EXPECT_EQ (listedPositionOf (step.source), (from + (step.next ? 1 : count - 1)) % count);
        EXPECT_EQ (processor.undoManager.getUndoDescriptions()[0], "Load source");
        EXPECT_EQ (valuesOutside (step.source), othersBefore) << "the other sources stay";
    }

    processor.parameters.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), stepsTaken);

    for (int i = 0; i < stepsTaken; ++i)
        processor.undoManager.undo();

    EXPECT_EQ (vurutest::allParameterValues (processor), start);
}

TEST_F (SourceArrows, FollowTheSearchAndTheOriginAndTheBoxNamesTheUserKick)
{
    // Two kicks of the user's, saved as another copy of the instrument would.
    for (const char* name : { "Basement", "Attic" })
    {
        auto kick = processor.model.kickOfSource (0, name, "Deep");
        kick.values[ombrel::sp::fundamental] = juce::String (name) == "Attic" ? 61.0f : 47.0f;
        ASSERT_EQ (KickLibrary (folder / "Library").save (kick).outcome, KickLibrary::Outcome::done);
    }

    browser().rescan();
    vurutest::choose (browser().getOriginSelector(), browsers::PresetListModel::originUser);
    ASSERT_EQ (browser().getEntries().size(), 2u);

    // From a factory kick the list does not hold, "next" gives the first entry (by name).
    vurutest::click (sources().nextArrows[2]);
    EXPECT_EQ (processor.model.kickNameOfSource (2), "Attic");
    vurutest::click (sources().nextArrows[2]);
    EXPECT_EQ (processor.model.kickNameOfSource (2), "Basement");
    EXPECT_FLOAT_EQ (processor.model.getParameterValue (ombrel::ParameterIds::source (2, ombrel::sp::fundamental)), 47.0f);

    editor->timerCallback();
    EXPECT_EQ (sources().sourceBoxes[2].getText(), "C  Basement");

    // A search keeps one kick: stepping either way from it has nowhere else to go.
    browser().getSearchField().setText ("Basement", true);
    vurutest::pumpMessages();
    ASSERT_EQ (browser().getEntries().size(), 1u);
    processor.parameters.copyState();
    const int steps = processor.undoManager.getUndoDescriptions().size();
    vurutest::click (sources().previousArrows[2]);
    processor.parameters.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps) << "nothing loaded";

    // Back to a factory kick: the box names the preset again.
    vurutest::choose (sources().sourceBoxes[2], 5);
    editor->timerCallback();
    EXPECT_EQ (processor.model.kickNameOfSource (2), "");
    EXPECT_EQ (sources().sourceBoxes[2].getText(), "C  " + juce::String (ombrel::factoryPresets[4].name));
}
