// The one writer of the files the user keeps: the content lands whole or not at
// all, and the file that was there stays byte for byte when a save fails. The
// product's writers under a full disk: tests/plugin/FullDiskSavesTest.cpp.

#include "common/SafeFileWriter.h"
#include "support/TemporaryFolder.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

using vuru::test::bytesOf;
using vuru::test::TemporaryFolder;

namespace
{
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    // Hidden files too: the temporary file is one.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

bool writeOldKick (const juce::File& file)
{
    return file.replaceWithText ("old kick, keep me");
}
} // namespace

TEST (SafeFileWriter, WritesExactlyWhatTheWriterPutIncludingSeeksBack)
{
    struct Case
    {
        const char* name;
        ombrel::FileContentWriter write;
        vuru::test::ByteVector expected;
    };

    const Case cases[] = {
        { "text", [] (juce::OutputStream& out) { return out.writeString ("one\r\ntwo"); }, bytesOf (std::string_view ("one\r\ntwo", 9)) },
        { "nothing", [] (juce::OutputStream&) { return true; }, {} },
        // A header filled in at the end, as a WAV writer does, after more than one buffer of data.
        { "header patched last",
          [] (juce::OutputStream& out)
          {
              out.writeInt (0);
              out.writeRepeatedByte (7, 200000);
              const auto end = out.getPosition();
              return out.setPosition (0) && out.writeInt ((int) end) && out.getPosition() == 4;
          },
          []
          {
              juce::MemoryOutputStream expected;
              expected.writeInt (200004);
              expected.writeRepeatedByte (7, 200000);
              return bytesOf (expected.getMemoryBlock());
          }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        const auto target = folder / "kick.bin";

        for (bool oldFileThere : { false, true })
        {
            if (oldFileThere)
                ASSERT_TRUE (writeOldKick (target));

            ASSERT_TRUE (ombrel::writeFileSafely (target, c.write));
            EXPECT_EQ (bytesOf (target), c.expected);
            EXPECT_EQ (namesIn (folder.get()), juce::StringArray ("kick.bin")) << "no temporary file is left";
        }
    }
}

TEST (SafeFileWriter, AnyFailureKeepsTheOldFileAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        ombrel::FileContentWriter write;
    };

    const Case cases[] = {
        { "the writer gives up",
          [] (juce::OutputStream& out)
          {
              out.writeString ("half a kick");
              return false;
          } },
        // The stream remembers a failure the writer does not report.
        { "a seek before the start",
          [] (juce::OutputStream& out)
          {
              out.writeInt (1);
              out.setPosition (-1);
              out.writeInt (2);
              return true;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        const auto target = folder / "kick.wav";

        EXPECT_FALSE (ombrel::writeFileSafely (target, c.write));
        EXPECT_FALSE (target.exists());

        ASSERT_TRUE (writeOldKick (target));
        EXPECT_FALSE (ombrel::writeFileSafely (target, c.write));
        EXPECT_EQ (target.loadFileAsString(), "old kick, keep me");
        EXPECT_EQ (namesIn (folder.get()), juce::StringArray ("kick.wav"));
    }
}

TEST (SafeFileWriter, NeverReplacesAFolderAndNeedsTheTargetsFolder)
{
    TemporaryFolder folder;
    const auto write = [] (juce::OutputStream& out) { return out.writeString ("new"); };

    // A folder where the file should go.
    const auto inTheWay = folder.makeFolder ("kick.wav");
    folder.touch ("kick.wav/inside.txt");
    EXPECT_FALSE (ombrel::writeFileSafely (inTheWay, write));
    EXPECT_TRUE ((folder / "kick.wav/inside.txt").existsAsFile());
    EXPECT_EQ (namesIn (folder.get()), juce::StringArray ("kick.wav"));

    // A missing folder, and a file where the folder should be.
    EXPECT_FALSE (ombrel::writeFileSafely (folder / "missing/kick.wav", write));
    EXPECT_FALSE ((folder / "missing").exists());
    const auto blocker = folder.touch ("blocker");
    EXPECT_FALSE (ombrel::writeFileSafely (blocker.getChildFile ("kick.wav"), write));
    EXPECT_EQ (blocker.getSize(), 0);

    EXPECT_FALSE (ombrel::writeFileSafely (juce::File(), write));
}

#if ! JUCE_WINDOWS
TEST (SafeFileWriter, ALinkStaysALinkToTheNewContent)
{
    TemporaryFolder folder;
    const auto real = folder / "real/Themes.xml";
    real.getParentDirectory().createDirectory();
    ASSERT_TRUE (writeOldKick (real));
    const auto link = folder / "Themes.xml";
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    ASSERT_TRUE (ombrel::writeTextFileSafely (link, "new"));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "new");
    EXPECT_EQ (namesIn (real.getParentDirectory()), juce::StringArray ("Themes.xml"));
}
#endif
