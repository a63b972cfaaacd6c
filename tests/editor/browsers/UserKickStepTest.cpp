// The previous/next arrows' stepping through the browser's list (both ends, under a
// search, from a kick the list does not hold), each step one undoable "Load source"
// step, and loading user kicks through the window's buttons.

#include "UserKicksTestSupport.h"
#include "editor/browsers/PresetBrowserWindow.h"
#include "presets/FactoryPresets.h"

using namespace ombrel::editor::browsers;

namespace
{
using vurutest::click;
using vurutest::pumpMessages;
using vurutest::userKick;

/** Everything a load may change in a source. */
struct SourceState
{
    std::vector<float> all; // every parameter of the processor
    ombrel::WaveSamplePtr sample;
    juce::String kickName;
    int preset;

    bool operator== (const SourceState& o) const
    {
        return all == o.all && sample == o.sample && kickName == o.kickName && preset == o.preset;
    }
};

struct UserKickStep : vurutest::UserKicksFixture
{
    SourceState stateOf (int source) const
    {
        return { vurutest::allParameterValues (processor), processor.loadSourceSample (source),
                 processor.model.kickNameOfSource (source), processor.model.presetOfSource (source) };
    }

    /** The name of the kick a source holds, "user:" before a user kick's. */
    juce::String kickIn (int source) const
    {
        const auto name = processor.model.kickNameOfSource (source);
        return name.isNotEmpty() ? "user:" + name
                                 : juce::String (ombrel::factoryPresets[(size_t) processor.model.presetOfSource (source)].name);
    }
};
} // namespace

TEST_F (UserKickStep, ArrowsStepThroughTheListAtBothEndsAndUnderASearch)
{
    saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    saveByHand (userKick ("Zinc", "Deep", 31.0f, 1500.0f));
    make();
    ASSERT_EQ (kickIn (1), "Short Circuit") << "a fresh source B holds its own preset";

    struct Step
    {
        const char* search;
        int source, direction;
        juce::String expected; // empty: nothing to load
    };

    // By name: user:Attic, Blue Room, … Short Circuit, Small Hours, … Warehouse, user:Zinc.
    const Step steps[] = {
        { "", 1, +1, "Small Hours" },
        { "", 1, -1, "Short Circuit" },
        { "", 1, -1, "Round Pulse" },
        { "", 2, -1, "Loose Gravel" }, // C holds Low Tide
        { "", 0, -1, "Copper Drum" },  // A holds Deep Current
        { "", 0, -1, "Bolt Cutter" },
        { "", 0, -1, "Blue Room" },
        { "", 0, -1, "user:Attic" }, // a user kick, loaded from its file
        { "", 0, -1, "user:Zinc" },  // the first entry's previous goes round to the last
        { "", 0, +1, "user:Attic" }, // and back round
        { "", 0, +1, "Blue Room" },
        { "", 0, -1, "user:Attic" },
        { "", 0, -1, "user:Zinc" },
        { "deep", 0, +1, "Deep Current" }, // Deep Current, Long Arc, Low Tide, Night Ferry, user:Zinc
        { "deep", 0, -1, "user:Zinc" },
        { "deep", 3, +1, "Deep Current" }, // D holds Dry Concrete, which the search leaves out: the first
        { "deep", 1, -1, "user:Zinc" },    // and previous from outside the list: the last
        { "zinc", 0, +1, "" },             // the list holds only A's own kick
        { "no such kick", 2, -1, "" },     // an empty list
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.search) + " " + juce::String (step.source) + " " + juce::String (step.direction));

        if (browser->getSearchField().getText() != step.search)
            search (step.search);

        const auto before = stateOf (step.source);
        const auto others = [this, &step]
        {
            std::vector<SourceState> states;
            for (int s = 0; s < 4; ++s)
                if (s != step.source)
                    states.push_back ({ {},
                                        processor.loadSourceSample (s),
                                        processor.model.kickNameOfSource (s),
                                        processor.model.presetOfSource (s) });
            return states;
        };
        const auto othersBefore = others();
        const int stepsBefore = processor.undoManager.getUndoDescriptions().size();
        const bool loaded = browser->stepSource (step.source, step.direction);
        processor.parameters.copyState();

        if (step.expected.isEmpty())
        {
            EXPECT_FALSE (loaded);
            EXPECT_EQ (stateOf (step.source), before) << "nothing changed";
            EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), stepsBefore);
            continue;
        }

        ASSERT_TRUE (loaded);
        EXPECT_EQ (kickIn (step.source), step.expected);
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), stepsBefore + 1);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load source");
        EXPECT_EQ (others(), othersBefore) << "the other sources are untouched";

        for (const auto& id : vurutest::changedParameters (processor, before.all, vurutest::allParameterValues (processor)))
            EXPECT_TRUE (id.startsWith (juce::String::charToString ((juce::juce_wchar) ('a' + step.source)))) << id;

        // One undo gives back every value, the WAV and the name; redo steps again.
        const auto after = stateOf (step.source);
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (stateOf (step.source), before);
        ASSERT_TRUE (processor.undoManager.redo());
        EXPECT_EQ (stateOf (step.source), after);
    }

    EXPECT_TRUE (desktop.warnings.empty());
    EXPECT_FALSE (browser->stepSource (4, 1)) << "no source E";
    EXPECT_FALSE (browser->stepSource (-1, 1));
}

TEST_F (UserKickStep, ArrowsWorkBeforeTheWindowWasEverShownAndNameARefusedFile)
{
    const auto attic = saveByHand (userKick ("Attic", "Punch", 70.0f, 200.0f));
    make();
    browser->setLookAndFeel (nullptr);
    PresetBrowserWindow window (std::move (browser), theme);
    ASSERT_FALSE (window.isOnDesktop());

    auto& b = window.getBrowser();
    vurutest::choose (b.getOriginSelector(), 2); // User only: Attic
    ASSERT_TRUE (b.stepSource (3, +1));
    EXPECT_EQ (processor.model.kickNameOfSource (3), "Attic");
    EXPECT_FALSE (b.stepSource (3, +1)) << "the list holds only D's own kick";

    // The file damaged after the scan: the step is refused by name and nothing loads.
    processor.undoManager.clearUndoHistory();
    const auto before = vurutest::allParameterValues (processor);
    attic.replaceWithText ("damaged");
    EXPECT_FALSE (b.stepSource (2, -1));
    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Kick file");
    EXPECT_TRUE (desktop.warnings[0].message.contains ("Attic.vurukick")) << desktop.warnings[0].message;
    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}

TEST_F (UserKickStep, LoadButtonsLoadAUserKickAsOneUndoableStep)
{
    auto wavKick = userKick ("Sampled", "Found", 55.0f, 300.0f);
    wavKick.sample = vurutest::makeWave (0.25f, 4800);
    saveByHand (wavKick);
    make();
    processor.installSourceSample (2, vurutest::makeWave (-0.5f, 480));
    vurutest::choose (browser->getOriginSelector(), 2);
    ASSERT_EQ (selected(), "user:Sampled");
    EXPECT_TRUE (browser->getPreviewButton().isEnabled()) << "a user kick is auditioned too";

    const auto before = stateOf (2);
    click (browser->getLoadButton (2));
    processor.parameters.copyState();

    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("Load source"));
    EXPECT_EQ (processor.model.kickNameOfSource (2), "Sampled");
    ASSERT_NE (processor.loadSourceSample (2), nullptr);
    EXPECT_EQ (processor.loadSourceSample (2)->samples, wavKick.sample->samples);
    EXPECT_EQ (processor.model.getParameterValue (ombrel::ParameterIds::source (2, ombrel::sp::fundamental)), 55.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (stateOf (2), before);

    // A row's own button loads its kick too.
    auto* row = dynamic_cast<PresetBrowser::RowButtons*> (browser->getList().getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getEntry().name, "Sampled");
    EXPECT_EQ (row->getPreset(), -1);
    click (row->getButton (0));
    EXPECT_EQ (processor.model.kickNameOfSource (0), "Sampled");
}
