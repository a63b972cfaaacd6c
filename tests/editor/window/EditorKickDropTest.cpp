// A kick file dropped on the editor: it loads into the source whose box lies under
// the drop point (else the edit source) as one "Load source" step; a damaged one is
// refused by name and changes nothing.

#include "editor/EditorTestSupport.h"
#include "editor/RecordingDesktop.h"
#include "plugin/KickFile.h"
#include "presets/ParameterCatalogue.h"
#include "support/TemporaryFolder.h"

namespace
{
// Warnings the editor raises during a drop are read back from desktop.warnings by title and
// message; kick files are written into the temporary folder so each test starts without leftovers.
struct KickDrop : vurutest::EditorFixture
{
    vurutest::RecordingDesktop desktop;
    vuru::test::TemporaryFolder folder;

    // The kick's name is the file name up to its first dot ("Dropped.vurukick" gives "Dropped"),
    // its values start from preset settings 7 with the fundamental overridden, and its sample is
    // 2400 values of 0.125, so a loaded source can be compared exactly. A failed write is flagged,
    // but the file is returned either way.
    juce::File writeKick (const juce::String& fileName, float fundamentalHz)
    {
        ombrel::Kick kick;
        kick.name = fileName.upToFirstOccurrenceOf (".", false, false);
        kick.style = "Punch";
        kick.values = ombrel::presetSettings (7);
        kick.values[ombrel::sp::fundamental] = fundamentalHz;
        kick.presetClick = { 0.5f, 1200.0f, 0.5f, 0.5f, 1.0f, 30.0f, 0.0f };
        kick.sample = vurutest::makeWave (0.125f, 2400);
        const auto file = folder / fileName;
        EXPECT_TRUE (ombrel::writeKickFile (file, kick));
        return file;
    }

    // The point is in editor coordinates. Pending messages are pumped before returning, so
    // anything the drop posts has run before the test checks the processor.
    void drop (const juce::File& file, juce::Point<int> at)
    {
        editor->filesDropped (juce::StringArray (file.getFullPathName()), at.x, at.y);
        vurutest::pumpMessages();
        processor.parameters.copyState();
    }
};
} // namespace

TEST_F (KickDrop, OnlyOneSampleOrKickFileIsTaken)
{
    struct Case
    {
        juce::StringArray names;
        bool taken;
    };

    // Matching ignores the extension's case. A .wav is also taken. The name must end in the
    // extension, so a bare "vurukick" with no dot is refused. Two files at once, or none, are
    // refused.
    const Case cases[] = {
        { { "Thump.vurukick" }, true },
        { { "THUMP.VuruKick" }, true },
        { { "kick.wav" }, true },
        { { "Thump.vurukick.txt" }, false },
        { { "Thump.ombrelkick" }, false },
        { { "vurukick" }, false },
        { { "a.vurukick", "b.vurukick" }, false },
        { {}, false },
    };

    for (const auto& c : cases)
    {
        juce::StringArray paths;

        for (const auto& name : c.names)
            paths.add ((folder / name).getFullPathName());

        // The names are streamed so a failing case says which list it was.
        EXPECT_EQ (editor->isInterestedInFileDrag (paths), c.taken) << c.names.joinIntoString (", ");
    }
}

TEST_F (KickDrop, AKickLandsInTheSourceUnderTheDropAsOneUndoableStep)
{
    const auto file = writeKick ("Dropped.vurukick", 57.0f);
    auto& boxes = editor->getPanels().sources.sourceBoxes;

    struct Case
    {
        juce::Point<int> at;
        int source;
    };

    // The second case drops 2 px inside box 3's top-left corner to test the box edge, not only its
    // centre. The third drops on the waveform, which is no box, and expects source 0.
    const Case cases[] = {
        { inEditor (boxes[2]).getCentre(), 2 },
        { inEditor (boxes[3]).getTopLeft() + juce::Point<int> (2, 2), 3 },
        { editor->getWaveformArea().getCentre(), 0 }, // elsewhere: the edit source
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        // History is cleared first so the descriptions hold only the drop's own step.
        processor.undoManager.clearUndoHistory();
        const auto before = vurutest::allParameterValues (processor);
        // The sample pointer is kept so undo can be shown to restore the very same sample, null or
        // not.
        const auto sampleBefore = processor.loadSourceSample (c.source);

        drop (file, c.at);

        EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("Load source"));
        EXPECT_EQ (processor.model.kickNameOfSource (c.source), "Dropped");
        EXPECT_EQ (processor.model.getParameterValue (ombrel::ParameterIds::source (c.source, ombrel::sp::fundamental)), 57.0f);
        ASSERT_NE (processor.loadSourceSample (c.source), nullptr);
        EXPECT_EQ (processor.loadSourceSample (c.source)->samples, std::vector<float> (2400, 0.125f));

        // Parameter ids of source n start with the letter 'a' + n (source 2 gives "c"), so every
        // changed id must belong to the source that was dropped on.
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('a' + c.source));

        for (const auto& id : vurutest::changedParameters (processor, before, vurutest::allParameterValues (processor)))
            EXPECT_TRUE (id.startsWith (letter)) << id;

        // One undo must bring back every parameter, the old sample and an empty kick name.
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (vurutest::allParameterValues (processor), before);
        EXPECT_EQ (processor.loadSourceSample (c.source), sampleBefore);
        EXPECT_EQ (processor.model.kickNameOfSource (c.source), "");
    }

    // None of the good drops may warn.
    EXPECT_TRUE (desktop.warnings.empty());
}

TEST_F (KickDrop, ADamagedKickIsRefusedByNameAndChangesNothing)
{
    const auto good = writeKick ("Cut Short.vurukick", 57.0f);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (good.loadFileAsData (bytes));
    // Halving the bytes leaves a damaged file. The space in its name checks that the message
    // quotes the whole file name.
    bytes.setSize (bytes.getSize() / 2);
    ASSERT_TRUE (good.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto before = vurutest::allParameterValues (processor);
    auto& boxB = editor->getPanels().sources.sourceBoxes[1];
    drop (good, inEditor (boxB).getCentre());

    ASSERT_EQ (desktop.warnings.size(), 1u);
    EXPECT_EQ (desktop.warnings[0].title, "Kick file");
    EXPECT_TRUE (desktop.warnings[0].message.contains ("Cut Short.vurukick")) << desktop.warnings[0].message;
    EXPECT_EQ (vurutest::allParameterValues (processor), before);
    // Box B is source 1, and it still has no sample.
    EXPECT_EQ (processor.loadSourceSample (1), nullptr);
    EXPECT_TRUE (vurutest::undoHistoryIsEmpty (processor));
}
