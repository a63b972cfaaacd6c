/*
 * Tests how setup files are saved and loaded through saveSetupFile and loadSetupFile on a
 * Processor, each test in a fresh temporary folder. Saving forces the .ombrelkick extension,
 * writes indented XML, and adds a WAV element only for filled sources. Loading applies parameters
 * and samples as one undo step named "Load setup". It limits, snaps, skips or back-fills values,
 * and a file that cannot be used changes nothing.
 */
#include "plugin/ProcessorTestSupport.h"
#include "wav/WavFixtures.h"
#include "plugin/SetupFile.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
// SetUp turns the unique path from folderHolder into a directory, and TearDown deletes it with
// everything a test wrote there.
class SetupFiles : public testing::Test
{
protected:
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (SetupFiles, SavingForcesTheExtensionAndWritesIndentedXml)
{
    Processor p;
    // One name has no extension and the other has a different one; both are saved as .ombrelkick,
    // with ".txt" replaced rather than appended, and nothing is written under the name as given.
    ASSERT_TRUE (saveSetupFile (p, folder.getChildFile ("my kick")));
    ASSERT_TRUE (saveSetupFile (p, folder.getChildFile ("other.txt")));

    EXPECT_TRUE (folder.getChildFile ("my kick.ombrelkick").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("other.ombrelkick").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("other.txt").exists());

    const auto text = folder.getChildFile ("my kick.ombrelkick").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The CRLF line break followed by two spaces before each PARAM shows the file is written
    // indented, one element per line.
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\"a0\""));
}

TEST_F (SetupFiles, WavsTravelAndOneUndoRestoresEverything)
{
    Processor saved;
    // Only sources 1 and 3 hold audio, so the checks below expect WAV_B and WAV_D but neither
    // WAV_A nor WAV_C.
    saved.installSourceSample (1, makeWave (0.25f, 300, 44100.0f));
    saved.installSourceSample (3, makeWave (-0.5f, 100, 22050.0f));
    setParameter (saved, "b0", 70.0f);
    const auto file = folder.getChildFile ("two waves.ombrelkick");
    ASSERT_TRUE (saveSetupFile (saved, file));

    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains ("<WAV_A"));
    EXPECT_TRUE (text.contains ("<WAV_B"));
    EXPECT_FALSE (text.contains ("<WAV_C"));
    EXPECT_TRUE (text.contains ("<WAV_D"));

    Processor p;
    const auto heldWave = makeWave (0.9f, 50);
    // Source 0 is filled and two state properties are set before the load, to show what the load
    // clears and what it keeps.
    p.installSourceSample (0, heldWave);
    p.parameters.state.setProperty ("favouriteKicks", 5, nullptr);
    p.parameters.state.setProperty ("presetB", 9, nullptr);
    p.model.flushParameters();
    const auto before = allParameterValues (p);

    ASSERT_TRUE (loadSetupFile (p, file));
    // The file has no WAV_A, so loading empties source 0.
    EXPECT_EQ (p.loadSourceSample (0), nullptr);
    ASSERT_NE (p.loadSourceSample (1), nullptr);
    EXPECT_EQ (p.loadSourceSample (1)->samples.size(), 300u);
    EXPECT_EQ (p.loadSourceSample (3)->sampleRate, 22050.0f);
    EXPECT_NEAR (p.model.getParameterValue ("b0"), 70.0f, 1e-3f);
    EXPECT_EQ ((int) p.parameters.state.getProperty ("favouriteKicks"), 5); // kept
    EXPECT_EQ ((int) p.parameters.state.getProperty ("presetB"), 9);

    p.model.flushParameters();
    EXPECT_EQ (p.undoManager.getUndoDescription(), "Load setup");
    // A single undo brings back the held sample, empties sources 1 and 3 and restores every
    // parameter, so the whole load is one step.
    p.undoManager.undo();
    EXPECT_EQ (p.loadSourceSample (0), heldWave);
    EXPECT_EQ (p.loadSourceSample (1), nullptr);
    EXPECT_EQ (p.loadSourceSample (3), nullptr);
    EXPECT_EQ (allParameterValues (p), before);
}

TEST_F (SetupFiles, ValuesAreSnappedSkippedOrBackFilled)
{
    Processor source;
    auto xml = source.parameters.copyState().createXml();
    // Each edit aims at one rule: 7 is beyond g8's range (held as 1.5), NaN and infinity are
    // skipped, 12.34567 snaps to 12.346 on the 0.001 grid, and 4.6 on the choice a19 becomes item
    // 5.
    xml->getChildByAttribute ("id", "g8")->setAttribute ("value", 7.0);
    xml->getChildByAttribute ("id", "a0")->setAttribute ("value", "nan");
    xml->getChildByAttribute ("id", "a1")->setAttribute ("value", "inf");
    xml->getChildByAttribute ("id", "a2")->setAttribute ("value", 12.34567);
    xml->getChildByAttribute ("id", "a19")->setAttribute ("value", 4.6);
    // Both parameters are missing from the file but end differently: morphSweepSeconds is
    // back-filled to 4 over p's 9, while c5 keeps p's 0.9.
    xml->removeChildElement (xml->getChildByAttribute ("id", "morphSweepSeconds"), true);
    xml->removeChildElement (xml->getChildByAttribute ("id", "c5"), true);
    // An unknown id is ignored and does not make the load fail.
    xml->createNewChildElement ("PARAM")->setAttribute ("id", "noSuchParameter");
    const auto file = folder.getChildFile ("edited.ombrelkick");
    ASSERT_TRUE (xml->writeTo (file));

    Processor p;
    setParameter (p, "a0", 80.0f);
    setParameter (p, "a1", 900.0f);
    setParameter (p, "morphSweepSeconds", 9.0f);
    setParameter (p, "c5", 0.9f);
    ASSERT_TRUE (loadSetupFile (p, file));

    EXPECT_FLOAT_EQ (p.model.getParameterValue ("g8"), 1.5f);                // limited to its range
    EXPECT_NEAR (p.model.getParameterValue ("a0"), 80.0f, 1e-3f);            // NaN skipped
    EXPECT_NEAR (p.model.getParameterValue ("a1"), 900.0f, 1e-2f);           // infinity skipped
    EXPECT_NEAR (p.model.getParameterValue ("a2"), 12.346f, 1e-4f);          // snapped to the grid
    EXPECT_EQ (p.model.getParameterValue ("a19"), 5.0f);                      // a choice snaps to an item
    EXPECT_NEAR (p.model.getParameterValue ("morphSweepSeconds"), 4.0f, 1e-4f); // back-filled
    EXPECT_NEAR (p.model.getParameterValue ("c5"), 0.9f, 1e-4f);              // not mentioned: kept
}

TEST_F (SetupFiles, UnusableFilesChangeNothing)
{
    const auto notXml = folder.getChildFile ("notes.ombrelkick");
    notXml.replaceWithText ("just some words, not a setup");
    const auto otherRoot = folder.getChildFile ("other.ombrelkick");
    // The root is not the expected tag, so even its valid-looking PARAM must not be applied.
    otherRoot.replaceWithText ("<?xml version=\"1.0\"?>\n<SomethingElse><PARAM id=\"g0\" value=\"0.9\"/></SomethingElse>");

    Processor p;
    p.installSourceSample (2, makeWave (0.5f, 10));
    setParameter (p, "g0", 0.1f);
    p.model.flushParameters();
    const auto before = allParameterValues (p);
    const auto description = p.undoManager.getUndoDescription();

    // Text that is not XML, a foreign root and a missing file must each return false and leave the
    // parameters, source 2 and the undo description as they were.
    for (const auto& file : { notXml, otherRoot, folder.getChildFile ("missing.ombrelkick") })
    {
        EXPECT_FALSE (loadSetupFile (p, file)) << file.getFileName();
        EXPECT_EQ (allParameterValues (p), before);
        EXPECT_NE (p.loadSourceSample (2), nullptr);
        EXPECT_EQ (p.undoManager.getUndoDescription(), description);
    }
}

TEST_F (SetupFiles, RejectedWavElementsClearTheirSourceUndoably)
{
    Processor source;
    auto xml = source.parameters.copyState().createXml();
    auto* wave = xml->createNewChildElement ("WAV_C");
    // 7999 is below the lowest rate accepted for a WAV element, so the load rejects this element
    // and clears source C.
    wave->setAttribute ("rate", 7999);
    wave->addTextElement ("AAAAAA==");
    const auto file = folder.getChildFile ("bad wave.ombrelkick");
    ASSERT_TRUE (xml->writeTo (file));

    Processor p;
    const auto held = makeWave (0.5f, 10);
    p.installSourceSample (2, held);
    ASSERT_TRUE (loadSetupFile (p, file));
    EXPECT_EQ (p.loadSourceSample (2), nullptr);
    p.undoManager.undo();
    // The clearing is part of the load's undo step, so undo brings back the held sample.
    EXPECT_EQ (p.loadSourceSample (2), held);
}

TEST_F (SetupFiles, AFailedSaveLeavesNothingBehind)
{
    Processor p;
    const auto blocker = folder.getChildFile ("not a folder");
    blocker.replaceWithText ("a file where a folder should be");
    // The parent path is a file, so the save fails, and the blocking file keeps its text
    // unchanged.
    EXPECT_FALSE (saveSetupFile (p, blocker.getChildFile ("setup")));
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder should be");
}
