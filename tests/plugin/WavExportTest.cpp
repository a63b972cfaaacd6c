/*
 * Checks exportVuruWav against the sox and soxi command-line tools. The file must be the
 * processor's render at 48 kHz, mono and 24-bit whatever the host rate, and a failed export must
 * leave existing files and folders as they were. SetUp makes a fresh folder at a TemporaryFile
 * path and TearDown deletes it recursively, so each test starts empty.
 */
#include "plugin/ProcessorTestSupport.h"
#include "wav/WavFixtures.h"
#include "plugin/WavExport.h"

#include <unistd.h>

using namespace ombrel;
using namespace vurutest;

namespace
{
class WavExport : public testing::Test
{
protected:
    // TemporaryFile only supplies a unique path; SetUp turns it into a directory.
    juce::TemporaryFile folderHolder;
    juce::File folder;
    Processor processor;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** The file's samples as sox decodes them: raw 32-bit floats. */
    static std::vector<float> decodeWithSox (const juce::File& wav)
    {
        // sox writes raw 32-bit floats to a sibling .f32 file. If it writes nothing, the vector
        // comes back empty and the size assertion fails, and any trailing bytes short of a float
        // are dropped.
        const auto raw = wav.getSiblingFile (wav.getFileNameWithoutExtension() + ".f32");
        int exitCode = -1;
        runCommand ({ "sox", wav.getFullPathName(), "-t", "f32", raw.getFullPathName() }, &exitCode);
        juce::MemoryBlock bytes;
        raw.loadFileAsData (bytes);
        std::vector<float> samples (bytes.getSize() / 4);
        std::memcpy (samples.data(), bytes.getData(), samples.size() * 4);
        return samples;
    }

    static juce::String soxi (const char* option, const juce::File& wav)
    {
        return runCommand ({ "soxi", option, wav.getFullPathName() }).trim();
    }
};
} // namespace

TEST_F (WavExport, WritesTheRenderAs48kMono24BitWhateverTheHostRate)
{
    // A 96 kHz host rate, to show the file is still written at 48 kHz.
    processor.prepareToPlay (96000.0, 512);

    for (int selection : { 0, 3 })
    {
        const auto target = folder.getChildFile ("kick" + juce::String (selection) + ".wav");
        // Selection 0 is the mix and 3 is source C alone, each rendered on note 36 as the export
        // is.
        ASSERT_TRUE (exportVuruWav (processor, target, selection));

        const auto render = processor.renderVuru (selection, -1, 0, 36);
        EXPECT_EQ (soxi ("-r", target), "48000");
        EXPECT_EQ (soxi ("-c", target), "1");
        EXPECT_EQ (soxi ("-b", target), "24");
        EXPECT_EQ (soxi ("-s", target), juce::String (render.getNumSamples()));

        const auto decoded = decodeWithSox (target);
        ASSERT_EQ ((int) decoded.size(), render.getNumSamples());

        // 24-bit quantisation: within one step of 2^−23.
        for (int j = 0; j < render.getNumSamples(); ++j)
            ASSERT_NEAR (decoded[(size_t) j], render.getSample (0, j), 1.0f / 8388608.0f + 1e-9f) << selection << "/" << j;
    }

    // Source C alone is not the mix.
    EXPECT_NE (decodeWithSox (folder.getChildFile ("kick0.wav")).size(), decodeWithSox (folder.getChildFile ("kick3.wav")).size());
}

TEST_F (WavExport, AFailedExportLeavesTheTargetUntouched)
{
    // A target inside a path whose "folder" is a file cannot be written.
    const auto blocker = folder.getChildFile ("blocker");
    blocker.replaceWithText ("keep me");
    EXPECT_FALSE (exportVuruWav (processor, blocker.getChildFile ("kick.wav"), 0));
    EXPECT_EQ (blocker.loadFileAsString(), "keep me");

    // An existing target in a folder we may not write to stays as it was.
    if (geteuid() != 0)
    {
        // This case is skipped under root, where a read-only folder does not stop writing.
        const auto locked = folder.getChildFile ("locked");
        locked.createDirectory();
        const auto target = locked.getChildFile ("kick.wav");
        target.replaceWithText ("old kick");
        locked.setReadOnly (true);
        EXPECT_FALSE (exportVuruWav (processor, target, 0));
        // Write permission is restored before the check so TearDown can delete the folder.
        locked.setReadOnly (false);
        EXPECT_EQ (target.loadFileAsString(), "old kick");
    }

    // A folder sitting where the file should go is not replaced.
    const auto folderTarget = folder.getChildFile ("kick.wav");
    // The folder gets a file inside it, so a replaced or emptied folder would show.
    folderTarget.createDirectory();
    folderTarget.getChildFile ("inside.txt").replaceWithText ("still here");
    EXPECT_FALSE (exportVuruWav (processor, folderTarget, 0));
    EXPECT_EQ (folderTarget.getChildFile ("inside.txt").loadFileAsString(), "still here");
}
