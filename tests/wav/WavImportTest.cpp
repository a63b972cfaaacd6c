/*
 * Tests loadWavIntoSource on files written byte by byte with WavBytes or made by sox. It covers
 * folding channels into one limited value per frame, the thirty-second limit, the rates and
 * formats it refuses without changing anything, the defaults a load sets and undoes in one step,
 * short data chunks, and how resetSource picks its values. A fixture gives each test a fresh
 * Processor and temporary file.
 */
#include "../plugin/ProcessorTestSupport.h"
#include "WavFixtures.h"
#include "plugin/WavLoading.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
// Fresh processor and temporary file per test; temp is declared before file so it is built first,
// since file is initialised from it.
class WavImport : public testing::Test
{
protected:
    Processor processor;
    juce::TemporaryFile temp { ".wav" };
    juce::File file = temp.getFile();
};
} // namespace

TEST_F (WavImport, FoldsChannelsToOneLimitedValuePerFrame)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Five float stereo frames; the expected values show each channel clamped to −1…1, with NaN
    // and infinity counted as 0, before the two are averaged. (0.8, −0.4) gives 0.2, (1.5, 1.5)
    // gives 1, (NaN, 0.6) gives 0.3, (−inf, −0.2) gives −0.1 and (−3, 0) gives −0.5.
    WavBytes wav { 2, 44100, true, { 0.8f, -0.4f, 1.5f, 1.5f, nan, 0.6f, -inf, -0.2f, -3.0f, 0.0f } };
    wav.writeTo (file);

    ASSERT_EQ (loadWavIntoSource (processor, 1, file), "");
    const auto sample = processor.loadSourceSample (1);
    ASSERT_NE (sample, nullptr);

    EXPECT_EQ (sample->name, file.getFileName().toStdString());
    EXPECT_EQ (sample->sampleRate, 44100.0f);
    ASSERT_EQ (sample->samples.size(), 5u);
    const float expected[] = { 0.2f, 1.0f, 0.3f, -0.1f, -0.5f };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (sample->samples[i], expected[i], 1e-6f) << i;
}

TEST_F (WavImport, SetsTheWavDefaultsAndUndoesInOneStep)
{
    // Moves two parameters first, so the check after undo shows they come back rather than staying
    // at the WAV defaults.
    setParameter (processor, "c0", 80.0f);
    setParameter (processor, "c29", 50.0f);
    processor.model.flushParameters();
    const auto before = sourceValues (processor, 2);

    // A 250 ms file made by sox, an independent writer: stereo 16-bit at 44.1 kHz.
    int exitCode = -1;
    // exitCode starts at −1, so if sox cannot start (runCommand leaves it unset) the assertion
    // fails. A quarter second at 44100 Hz is 11025 frames.
    runCommand ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file.getFullPathName(), "synth", "0.25", "sine", "60" }, &exitCode);
    ASSERT_EQ (exitCode, 0) << "sox is needed for this test";

    ASSERT_EQ (loadWavIntoSource (processor, 2, file), "");
    ASSERT_NE (processor.loadSourceSample (2), nullptr);
    EXPECT_EQ (processor.loadSourceSample (2)->samples.size(), 11025u);

    // Index 72 takes the file's length in milliseconds: 250 here, and 30000 for the thirty-second
    // file in the next test.
    const std::pair<int, float> wavDefaults[] = { { 72, 250.0f }, { 5, 0.0f }, { 7, 0.0f }, { 9, 0.0f }, { 11, 18000.0f },
                                                  { 14, 2.0f }, { 61, 1.0f }, { 0, 51.0f }, { 29, 100.0f }, { 3, 430.0f } };
    for (const auto& [index, value] : wavDefaults)
        EXPECT_NEAR (processor.model.getParameterValue (ParameterIds::source (2, index)), value, 1e-2f) << index;

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load WAV");
    // A single undo must remove the sample and restore every source value together.
    processor.undoManager.undo();
    EXPECT_EQ (processor.loadSourceSample (2), nullptr);
    EXPECT_EQ (sourceValues (processor, 2), before);
}

TEST_F (WavImport, TheThirtySecondLimit)
{
    // At 8000 Hz, 240000 frames is exactly 30 seconds and is accepted; one more frame is refused.
    for (const auto& [frames, accepted] : { std::pair { 240000, true }, std::pair { 240001, false } })
    {
        WavBytes wav { 1, 8000, false, std::vector<float> ((size_t) frames, 0.25f) };
        wav.writeTo (file);
        const auto result = loadWavIntoSource (processor, 0, file);
        EXPECT_EQ (result, accepted ? "" : "Choose a WAV of 30 seconds or less.") << frames;
    }

    // The value comes from the accepted 30-second load; the refused one after it must not change
    // it.
    EXPECT_NEAR (processor.model.getParameterValue ("a72"), 30000.0f, 0.01f);
}

TEST_F (WavImport, RefusesWhatItCannotUseAndChangesNothing)
{
    const auto validBytes = WavBytes { 1, 48000, false, { 0.1f, 0.2f, 0.3f, 0.4f } }.build();

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* message;
    };

    // Copies the valid file and overwrites bytes from offset on. In the WavBytes layout, 12 is the
    // "fmt " id, 22 the channel count and 40 the data size; 0x7fffffff bytes of 16-bit mono at
    // 48000 Hz is over 22000 seconds.
    auto patched = [&] (size_t offset, std::initializer_list<uint8_t> newBytes)
    {
        juce::MemoryBlock b (validBytes);
        size_t i = offset;
        for (auto v : newBytes)
            static_cast<uint8_t*> (b.getData())[i++] = v;
        return b;
    };

    const char* unreadable = "This WAV format could not be read.";
    std::vector<Case> cases;
    cases.push_back ({ "4 kHz", WavBytes { 1, 4000, false, { 0.1f } }.build(), unreadable });
    cases.push_back ({ "384 kHz", WavBytes { 1, 384000, false, { 0.1f } }.build(), unreadable });
    cases.push_back ({ "33 channels", WavBytes { 33, 48000, false, std::vector<float> (33, 0.1f) }.build(), unreadable });
    // Found by fuzzing: the framework's reader builds a channel layout from a count in
    // the hundreds before anyone can refuse it (undefined behaviour), so the count is
    // checked first.
    cases.push_back ({ "200 channels", WavBytes { 200, 48000, false, std::vector<float> (200, 0.1f) }.build(), unreadable });
    {
        auto extensible = WavBytes { 2, 8000, false, { 0.1f, 0.2f } }.build();
        auto* header = static_cast<uint8_t*> (extensible.getData());
        header[20] = 0xfe, header[21] = 0xff; // WAVE_FORMAT_EXTENSIBLE
        header[22] = 0x40, header[23] = 0x1f; // 8000 channels
        cases.push_back ({ "8000 channels, extensible", extensible, unreadable });

        // Also found by fuzzing: 17-bit samples decoded differently depending on how
        // the file was read in blocks.
        auto oddSize = WavBytes { 1, 8000, false, std::vector<float> (5000, 0.3f) }.build();
        // Byte 34 is the bits-per-sample field in the WavBytes layout.
        static_cast<uint8_t*> (oddSize.getData())[34] = 17;
        cases.push_back ({ "17-bit samples", oddSize, unreadable });
    }
    cases.push_back ({ "no frames", WavBytes { 1, 48000, false, {} }.build(), unreadable });
    cases.push_back ({ "0 channels", patched (22, { 0, 0 }), unreadable });
    // The first 20 bytes end just after the fmt chunk's header, before any format field.
    cases.push_back ({ "truncated header", juce::MemoryBlock (validBytes.getData(), 20), unreadable });
    cases.push_back ({ "corrupt chunk name", patched (12, { 'x', 'y', 'z', '!' }), unreadable });
    cases.push_back ({ "not a WAV at all", juce::MemoryBlock ("hello, this is text", 19), unreadable });
    cases.push_back ({ "data claims far more than 30 s", patched (40, { 0xff, 0xff, 0xff, 0x7f }), "Choose a WAV of 30 seconds or less." });

    // A 10-sample wave on source 3, so each refusal can be seen to leave it in place.
    processor.installSourceSample (3, makeWave (0.5f, 10));
    setParameter (processor, "d3", 300.0f);
    processor.model.flushParameters();
    const auto values = sourceValues (processor, 3);
    const auto description = processor.undoManager.getUndoDescription();

    for (const auto& c : cases)
    {
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (loadWavIntoSource (processor, 3, file), c.message) << c.what;
        EXPECT_EQ (processor.loadSourceSample (3)->samples.size(), 10u) << c.what;
        EXPECT_EQ (sourceValues (processor, 3), values) << c.what;
        EXPECT_EQ (processor.undoManager.getUndoDescription(), description) << c.what;
    }

    // A file that does not exist gets its own message, not the unreadable-format one.
    EXPECT_EQ (loadWavIntoSource (processor, 3, file.getSiblingFile ("missing-file.wav")), "The WAV file could not be opened.");
}

TEST_F (WavImport, ADataChunkLongerThanTheFileLoadsWhatIsThere)
{
    // The header claims 1000 frames but the file holds 4: the reader fills the rest
    // with silence rather than reading beyond the file.
    WavBytes wav { 1, 48000, false, { 0.5f, 0.5f, 0.5f, 0.5f } };
    // 2000 bytes is 1000 frames of 16-bit mono, while the file holds 4.
    wav.declaredDataBytes = 2000;
    wav.writeTo (file);

    ASSERT_EQ (loadWavIntoSource (processor, 0, file), "");
    const auto sample = processor.loadSourceSample (0);
    ASSERT_NE (sample, nullptr);
    // Every loaded sample, including the filled-in frames, must be finite and within ±1.
    for (const float v : sample->samples)
        ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 1.0f);
    EXPECT_NEAR (sample->samples[0], 0.5f, 1e-4f);
}

TEST_F (WavImport, ResetSourceUsesTheRecordedPresetOrTheSourcesOwn)
{
    // A recorded preset of 5 for source 1 makes its reset use row 5 defaults. The tolerance is
    // 1e-3 scaled by the default's size, with a floor of 1.
    processor.parameters.state.setProperty ("presetB", 5, nullptr);
    setParameter (processor, "b0", 99.0f);
    processor.model.resetSource (1, nullptr);
    for (int i = 0; i < numSourceParameters; ++i)
        EXPECT_NEAR (processor.model.getParameterValue (ParameterIds::source (1, i)), defaultParameterValue (5, i),
                     1e-3f * std::max (1.0f, std::abs (defaultParameterValue (5, i)))) << i;

    setParameter (processor, "d0", 99.0f);
    // Source 3 has no recorded preset, so it resets to its own.
    processor.model.resetSource (3, nullptr);
    EXPECT_NEAR (processor.model.getParameterValue ("d0"), 56.0f, 1e-3f); // D's own preset, row 3
    EXPECT_EQ (processor.loadSourceSample (3), nullptr);               // never touches the sample
}

TEST_F (WavImport, ManyChannelsAtHighRatesFold)
{
    // 32 channels: half at +1, half at −0.5 → 0.25.
    std::vector<float> frames;
    for (int f = 0; f < 5000; ++f)
        for (int ch = 0; ch < 32; ++ch)
            frames.push_back (ch < 16 ? 1.0f : -0.5f);

    // 5000 frames of 32 float channels at 192000 Hz; the rate must be kept as is and every frame
    // folded.
    WavBytes { 32, 192000, true, frames }.writeTo (file);
    ASSERT_EQ (loadWavIntoSource (processor, 0, file), "");
    const auto sample = processor.loadSourceSample (0);
    ASSERT_EQ (sample->samples.size(), 5000u);
    EXPECT_EQ (sample->sampleRate, 192000.0f);
    EXPECT_NEAR (sample->samples[4999], 0.25f, 1e-6f);
}
