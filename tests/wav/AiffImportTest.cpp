// AIFF and AIFF-C through the import: files from the framework's writer, from sox and
// built byte by byte decode to exactly the samples written; headers the framework's
// reader would misread are refused with the WAV import's message and change nothing.

#include "../plugin/ProcessorTestSupport.h"
#include "ChunkFixtures.h"
#include "WavFixtures.h"
#include "plugin/WavLoading.h"
#include "wav/AiffHeaderCheck.h"
#include "wav/WavImport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

using namespace vurutest;
using namespace vurutest::chunks;

namespace
{
/** A rate as an 80-bit extended number (positive, whole). */
Bytes extended (uint32_t rate)
{
    // Finds the highest set bit, stores it plus the bias 16383 as the exponent, and shifts the
    // rate so that bit lands on the mantissa's top bit. For 44100 the top bit is 15, giving an
    // exponent field of 16398 and a mantissa of 44100 shifted left by 48.
    int exponent = 31;
    while ((rate >> exponent) == 0)
        --exponent;

    Bytes b;
    putBig (b, (uint64_t) (16383 + exponent), 2);
    putBig (b, (uint64_t) rate << (63 - exponent), 8);
    return b;
}

/** "COMM" fields; AIFF-C adds the compression type (and an empty name). */
Bytes comm (int channels, uint32_t frames, int bits, const Bytes& rate, const char* compression = nullptr)
{
    // Plain AIFF gets 18 bytes: channels (2), frames (4), bits (2) and the 10-byte rate. With a
    // compression type there are four more bytes plus two zero bytes for the empty name's count
    // and its pad byte, giving 24.
    Bytes b;
    putBig (b, (uint64_t) channels, 2);
    putBig (b, frames, 4);
    putBig (b, (uint64_t) bits, 2);
    append (b, rate);

    if (compression != nullptr)
    {
        put (b, compression);
        b.push_back (0);
        b.push_back (0);
    }

    return b;
}

/** "SSND": the offset, a block size of 0, `offset` bytes to skip, then the sound. */
Bytes ssnd (const Bytes& sound, uint32_t offset = 0)
{
    Bytes b;
    // The offset is written twice in effect: as the field value and as that many 0xee filler bytes
    // before the sound, so a reader that ignored the offset would decode the filler.
    putBig (b, offset, 4);
    putBig (b, 0, 4);
    b.insert (b.end(), offset, 0xee);
    append (b, sound);
    return b;
}

/** Signed samples of `bytes` bytes each, big- or little-endian. */
Bytes samples (const std::vector<int>& values, int bytes, bool bigEndian = true)
{
    Bytes b;
    for (int v : values)
        bigEndian ? putBig (b, (uint64_t) (uint32_t) v, bytes) : put (b, (uint64_t) (uint32_t) v, bytes);
    return b;
}

/** Interleaved frames of `channels` whole-number values at `bits`, folded to mono. */
std::vector<float> folded (const std::vector<int>& values, int channels, int bits)
{
    std::vector<float> mono;
    // A trailing partial frame is dropped. Each value is scaled by 2^(bits − 1) and the channels
    // are averaged: at 16 bits, 16384 and −8192 give (0.5 − 0.25) / 2 = 0.125.
    for (size_t i = 0; i + (size_t) channels <= values.size(); i += (size_t) channels)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += (float) values[i + (size_t) ch] / std::ldexp (1.0f, bits - 1);
        mono.push_back (sum / (float) channels);
    }
    return mono;
}

std::vector<float> decode (const Bytes& bytes, const juce::String& name = "sample.aif")
{
    // Any decode error fails the calling test, and an empty vector is returned in that case.
    const auto result =
        ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), false), name);
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    return result.sample == nullptr ? std::vector<float>() : result.sample->samples;
}

// Four stereo frames covering both full-scale ends, zero, ±1 and a value needing the high byte.
const std::vector<int> stereo16{ 16384, -8192, -32768, 32767, 0, 1, -1, 256 };
// Encoded once here and shared by every 44.1 kHz COMM below.
const auto rate44k = extended (44100);
} // namespace

TEST (AiffImport, TheFrameworksWriterAtEverySizeDecodesExactly)
{
    // Values every sample size holds exactly, and that the writer's rounding (to 32 bits
    // of full scale 2^31 − 1, then dropping the low bits) keeps.
    const float left[] = { 0.5f, -0.25f, 1.0f / 128.0f, -1.0f, -0.75f, 0.0f };
    const float right[] = { -0.5f, 0.125f, 0.0f, 0.5f, 0.375f, 1.0f / 64.0f };

    // (The framework writes AIFF of 8, 16 and 24 bits; 32-bit files are built by hand below.)
    for (int bits : { 8, 16, 24 })
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (bits) + " bits, " + juce::String (channels) + " channels");
            juce::AudioBuffer<float> audio (channels, 6);
            for (int i = 0; i < 6; ++i)
            {
                audio.setSample (0, i, left[i]);
                if (channels == 2)
                    audio.setSample (1, i, right[i]);
            }

            juce::MemoryBlock block;
            {
                // The inner scope destroys the writer, which finishes the file, before the block's
                // bytes are decoded.
                std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (
                    new juce::MemoryOutputStream (block, false), 48000.0, (unsigned int) channels, bits, {}, 0));
                ASSERT_NE (writer, nullptr);
                writer->writeFromAudioSampleBuffer (audio, 0, 6);
            }

            const auto* p = static_cast<const uint8_t*> (block.getData());
            const auto got = decode (Bytes (p, p + block.getSize()));
            ASSERT_EQ (got.size(), 6u);

            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (got[(size_t) i], channels == 1 ? left[i] : (left[i] + right[i]) / 2.0f) << i;
        }
}

TEST (AiffImport, AnAiffNamedWavIsReadByItsContent)
{
    Processor processor;
    juce::TemporaryFile temp (".wav");
    const auto bytes = aiffFile ({ { "COMM", comm (2, 4, 16, rate44k) }, { "SSND", ssnd (samples (stereo16, 2)) } });
    ASSERT_TRUE (temp.getFile().replaceWithData (bytes.data(), bytes.size()));

    // A .wav extension does not stop AIFF content from loading; an empty string means success, and
    // the load is recorded as one undoable step named "Load WAV".
    ASSERT_EQ (loadWavIntoSource (processor, 1, temp.getFile()), "");
    const auto sample = processor.loadSourceSample (1);
    EXPECT_EQ (sample->name, temp.getFile().getFileName().toStdString());
    EXPECT_EQ (sample->sampleRate, 44100.0f);
    EXPECT_EQ (sample->samples, folded (stereo16, 2, 16));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load WAV");
}

TEST (AiffImport, LayoutsAndCompressionsOtherWritersUse)
{
    const std::vector<int> mono24{ -8388608, 8388607, 1234567, -2 };
    const std::vector<int> mono8{ -128, 127, 5, -5, 0 };
    const std::vector<int> mono32{ INT32_MIN, 1 << 30, -(1 << 20) };
    // Twelve-bit values shifted into the top of 16-bit words decode as the 16-bit numbers
    // themselves, hence the 16 passed to folded.
    const std::vector<int> twelveBits{ 2047 << 4, -2048 << 4, 5 << 4 }; // left-aligned in 16 bits

    Bytes float32;
    for (float v : { 0.5f, -0.25f, 2.0f, -0.125f })
    {
        // Copies each float's bit pattern and writes it big-endian, as an fl32 sound chunk holds
        // it.
        uint32_t raw;
        std::memcpy (&raw, &v, 4);
        putBig (float32, raw, 4);
    }

    struct Case
    {
        const char* what;
        Bytes bytes;
        std::vector<float> expected;
    };

    // Most expectations come from folded() on the values written. For fl32 the frames give (0.5 −
    // 0.25) / 2 = 0.125 and, with 2.0 limited to 1, (1 − 0.125) / 2. The MARK cut keeps 12 FORM
    // bytes, 26 for COMM (8 + 18), 8 + 14 for SSND (8 opening bytes, five samples and a pad byte),
    // 8 for MARK's header and 6 of its bytes. The last case keeps 5 of the 8 samples after SSND's
    // 16 leading bytes, and the missing three decode as 0.
    const Case cases[] = {
        { "AIFF-C, NONE",
          aiffFile ({ { "COMM", comm (2, 4, 16, rate44k, "NONE") }, { "SSND", ssnd (samples (stereo16, 2)) } }, "AIFC"),
          folded (stereo16, 2, 16) },
        { "32-bit", aiffFile ({ { "COMM", comm (1, 3, 32, rate44k) }, { "SSND", ssnd (samples (mono32, 4)) } }),
          folded (mono32, 1, 32) },
        { "AIFF-C, twos, 24-bit",
          aiffFile ({ { "COMM", comm (1, 4, 24, rate44k, "twos") }, { "SSND", ssnd (samples (mono24, 3)) } }, "AIFC"),
          folded (mono24, 1, 24) },
        { "AIFF-C, sowt (little-endian)",
          aiffFile ({ { "FVER", { 0xa2, 0x80, 0x51, 0x40 } },
                      { "COMM", comm (2, 4, 16, rate44k, "sowt") },
                      { "SSND", ssnd (samples (stereo16, 2, false)) } },
                    "AIFC"),
          folded (stereo16, 2, 16) },
        // Floats beyond ±1 are limited when folded.
        { "AIFF-C, fl32, stereo",
          aiffFile ({ { "COMM", comm (2, 2, 32, rate44k, "fl32") }, { "SSND", ssnd (float32) } }, "AIFC"),
          { 0.125f, (1.0f - 0.125f) / 2.0f } },
        { "AIFF-C with an 18-byte COMM (no compression type)",
          aiffFile ({ { "COMM", comm (1, 5, 8, rate44k) }, { "SSND", ssnd (samples (mono8, 1)) } }, "AIFC"),
          folded (mono8, 1, 8) },
        { "12-bit samples in 16-bit containers",
          aiffFile ({ { "COMM", comm (1, 3, 12, rate44k) }, { "SSND", ssnd (samples (twelveBits, 2)) } }),
          folded (twelveBits, 1, 16) },
        { "SSND before COMM, with an offset",
          aiffFile ({ { "SSND", ssnd (samples (mono8, 1), 3) }, { "COMM", comm (1, 5, 8, rate44k) } }), folded (mono8, 1, 8) },
        { "an odd NAME without its pad byte before COMM",
          aiffFile ({ { "NAME", text ("Kick1"), -1, false },
                      { "COMM", comm (1, 5, 8, rate44k) },
                      { "SSND", ssnd (samples (mono8, 1)) } }),
          folded (mono8, 1, 8) },
        { "odd sound without its pad byte, then an annotation",
          aiffFile ({ { "COMM", comm (1, 5, 8, rate44k) },
                      { "SSND", ssnd (samples (mono8, 1)), -1, false },
                      { "ANNO", text ("made by hand") } }),
          folded (mono8, 1, 8) },
        { "a MARK cut off after the sound",
          firstBytes (
              aiffFile ({ { "COMM", comm (1, 5, 8, rate44k) }, { "SSND", ssnd (samples (mono8, 1)) }, { "MARK", audio (40) } }),
              12 + 26 + 8 + 14 + 8 + 6),
          folded (mono8, 1, 8) },
        { "COMM counts fewer frames than SSND holds",
          aiffFile ({ { "COMM", comm (1, 3, 8, rate44k) }, { "SSND", ssnd (samples (mono8, 1)) } }),
          folded ({ -128, 127, 5 }, 1, 8) },
        { "COMM counts more frames than SSND holds",
          aiffFile ({ { "COMM", comm (1, 9, 8, rate44k) }, { "SSND", ssnd (samples (mono8, 1)) } }), folded (mono8, 1, 8) },
        { "the sound cut off by the end of the file",
          firstBytes (aiffFile ({ { "COMM", comm (1, 8, 8, rate44k) },
                                  { "SSND", ssnd (samples ({ 64, 64, 64, 64, 64, 64, 64, 64 }, 1)) } }),
                      12 + 26 + 16 + 5),
          folded ({ 64, 64, 64, 64, 64, 0, 0, 0 }, 1, 8) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every layout here must pass the header check before the decoded samples are compared.
        EXPECT_TRUE (checkAiffHeader (c.bytes.data(), c.bytes.size()).readable());
        EXPECT_EQ (decode (c.bytes), c.expected);
    }
}

TEST (AiffImport, SoxFilesDecodeAsSoxDecodesThem)
{
    juce::TemporaryFile aiff (".aiff"), aifc (".aifc"), raw (".raw");

    for (const auto* file : { &aiff, &aifc })
    {
        int exitCode = -1;
        // sox writes 50 ms of stereo 24-bit audio at 22050 Hz and then converts the same file to
        // little-endian 32-bit floats; the import must match sox's mono average of each pair
        // exactly.
        runCommand ({ "sox", "-n", "-r", "22050", "-c", "2", "-b", "24", file->getFile().getFullPathName(), "synth", "0.05",
                      "sine", "300", "sine", "1234", "gain", "-3" },
                    &exitCode);
        ASSERT_EQ (exitCode, 0) << "sox is needed for this test";
        runCommand ({ "sox", file->getFile().getFullPathName(), "-t", "raw", "-e", "floating-point", "-b", "32", "-L",
                      raw.getFile().getFullPathName() },
                    &exitCode);
        ASSERT_EQ (exitCode, 0);

        juce::MemoryBlock soxFloats;
        ASSERT_TRUE (raw.getFile().loadFileAsData (soxFloats));
        const auto* f = static_cast<const float*> (soxFloats.getData());
        std::vector<float> expected;
        // The bound i + 1 < count keeps every pair whole.
        for (size_t i = 0; i + 1 < soxFloats.getSize() / 4; i += 2)
            expected.push_back ((f[i] + f[i + 1]) / 2.0f);

        const auto result = ombrel::decodeWavFile (file->getFile());
        ASSERT_NE (result.sample, nullptr) << result.error;
        EXPECT_EQ (result.sample->sampleRate, 22050.0f);
        EXPECT_GT (result.sample->samples.size(), 1000u);
        EXPECT_EQ (result.sample->samples, expected) << file->getFile().getFileExtension();
    }
}

TEST (AiffImport, RefusesWhatTheReaderWouldMisreadAndChangesNothing)
{
    const Chunk sound{ "SSND", ssnd (samples (stereo16, 2)) };
    const auto goodComm = comm (2, 4, 16, rate44k);

    // Places ten raw bytes as the rate field, so malformed rates can be written directly.
    auto withRate = [&] (std::initializer_list<uint8_t> rate) { return comm (2, 4, 16, Bytes (rate)); };

    struct Case
    {
        const char* what;
        Bytes bytes;
        AiffHeaderFault fault;
    };

    // The first cut keeps 10 of COMM's 18 bytes after the 12-byte FORM header and the chunk
    // header; the SSND cut keeps 5 of its 8 opening bytes. Limits shown here: 1 to 32 channels, 1
    // to 32 bits, fl32 only at 32 bits, and only a finite positive rate.
    const Case cases[] = {
        { "FORM of another kind", aiffFile ({ { "COMM", goodComm }, sound }, "8SVX"), AiffHeaderFault::notAiff },
        { "COMM cut off by the end of the file", firstBytes (aiffFile ({ { "COMM", goodComm }, sound }), 12 + 8 + 10),
          AiffHeaderFault::cutOffChunk },
        { "a chunk before COMM runs past the end", aiffFile ({ { "APPL", audio (6), 5000 }, { "COMM", goodComm }, sound }),
          AiffHeaderFault::cutOffChunk },
        { "SSND ends inside its offset", firstBytes (aiffFile ({ { "COMM", goodComm }, sound }), 12 + 26 + 8 + 5),
          AiffHeaderFault::cutOffChunk },
        { "COMM of 16 bytes", aiffFile ({ { "COMM", firstBytes (goodComm, 16) }, sound }), AiffHeaderFault::commTooShort },
        { "AIFF-C COMM of 20 bytes", aiffFile ({ { "COMM", firstBytes (comm (2, 4, 16, rate44k, "NONE"), 20) }, sound }, "AIFC"),
          AiffHeaderFault::commTooShort },
        { "two COMM chunks", aiffFile ({ { "COMM", goodComm }, sound, { "COMM", comm (200, 4, 16, rate44k) } }),
          AiffHeaderFault::secondComm },
        { "0 channels", aiffFile ({ { "COMM", comm (0, 4, 16, rate44k) }, sound }), AiffHeaderFault::channelCount },
        { "33 channels", aiffFile ({ { "COMM", comm (33, 4, 16, rate44k) }, sound }), AiffHeaderFault::channelCount },
        { "65535 channels", aiffFile ({ { "COMM", comm (65535, 4, 16, rate44k) }, sound }), AiffHeaderFault::channelCount },
        { "0 bits", aiffFile ({ { "COMM", comm (2, 4, 0, rate44k) }, sound }), AiffHeaderFault::sampleSize },
        { "33 bits", aiffFile ({ { "COMM", comm (2, 4, 33, rate44k) }, sound }), AiffHeaderFault::sampleSize },
        { "fl32 of 16 bits", aiffFile ({ { "COMM", comm (2, 4, 16, rate44k, "fl32") }, sound }, "AIFC"),
          AiffHeaderFault::sampleSize },
        { "a rate of 0", aiffFile ({ { "COMM", withRate ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }) }, sound }),
          AiffHeaderFault::sampleRate },
        { "a negative rate", aiffFile ({ { "COMM", withRate ({ 0xc0, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 }) }, sound }),
          AiffHeaderFault::sampleRate },
        { "a rate that is not a number", aiffFile ({ { "COMM", withRate ({ 0x7f, 0xff, 0xc0, 0, 0, 0, 0, 0, 0, 0 }) }, sound }),
          AiffHeaderFault::sampleRate },
        { "an infinite rate", aiffFile ({ { "COMM", withRate ({ 0x7f, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 0 }) }, sound }),
          AiffHeaderFault::sampleRate },
        { "mu-law", aiffFile ({ { "COMM", comm (2, 4, 16, rate44k, "ulaw") }, sound }, "AIFC"), AiffHeaderFault::compression },
        { "64-bit floats", aiffFile ({ { "COMM", comm (2, 4, 64, rate44k, "fl64") }, sound }, "AIFC"),
          AiffHeaderFault::compression },
        { "SSND shorter than its opening", aiffFile ({ { "COMM", goodComm }, { "SSND", { 0, 0, 0, 0 } } }),
          AiffHeaderFault::cutOffChunk },
        { "an SSND offset past its end", aiffFile ({ { "COMM", goodComm }, { "SSND", ssnd (samples (stereo16, 2), 20), 24 } }),
          AiffHeaderFault::soundOffset },
        { "no COMM", aiffFile ({ sound }), AiffHeaderFault::noComm },
        { "no SSND", aiffFile ({ { "COMM", goodComm }, { "NAME", text ("x") } }), AiffHeaderFault::noSound },
    };

    // Snapshot of slot 2's sample, every parameter and the undo description; each refused file
    // must leave all three unchanged.
    Processor processor;
    juce::TemporaryFile temp (".aif");
    processor.installSourceSample (2, makeWave (0.5f, 10));
    const auto sample = processor.loadSourceSample (2);
    const auto values = allParameterValues (processor);
    const auto description = processor.undoManager.getUndoDescription();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (checkAiffHeader (c.bytes.data(), c.bytes.size()).fault, c.fault);
        ASSERT_TRUE (temp.getFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        // Every refusal reaches the user as the WAV import's generic message.
        EXPECT_EQ (loadWavIntoSource (processor, 2, temp.getFile()), "This WAV format could not be read.");
        EXPECT_EQ (processor.loadSourceSample (2), sample);
        EXPECT_EQ (allParameterValues (processor), values);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), description);
    }
}

TEST (AiffImport, TheLimitsAreTheWavLimits)
{
    const Bytes one = samples ({ 100 }, 1);

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* message;
    };

    // The limits apply to the declared frame count: 240000 frames at 8000 Hz is exactly 30 s and
    // loads, one frame more is refused. Rates of 4 kHz and 384 kHz and zero frames are refused as
    // unreadable.
    const Case cases[] = {
        { "30 s at 8 kHz", aiffFile ({ { "COMM", comm (1, 240000, 8, extended (8000)) }, { "SSND", ssnd (one), 8 + 240000 } }),
          "" },
        { "a frame more", aiffFile ({ { "COMM", comm (1, 240001, 8, extended (8000)) }, { "SSND", ssnd (one), 8 + 240001 } }),
          "Choose a WAV of 30 seconds or less." },
        { "2^32 − 1 frames declared",
          aiffFile ({ { "COMM", comm (1, 0xffffffff, 8, extended (48000)) }, { "SSND", ssnd (one), 0xffffffff } }),
          "Choose a WAV of 30 seconds or less." },
        { "4 kHz", aiffFile ({ { "COMM", comm (1, 1, 8, extended (4000)) }, { "SSND", ssnd (one) } }),
          "This WAV format could not be read." },
        { "384 kHz", aiffFile ({ { "COMM", comm (1, 1, 8, extended (384000)) }, { "SSND", ssnd (one) } }),
          "This WAV format could not be read." },
        { "no frames", aiffFile ({ { "COMM", comm (1, 0, 8, rate44k) }, { "SSND", ssnd (one) } }),
          "This WAV format could not be read." },
    };

    for (const auto& c : cases)
    {
        const auto result =
            ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (c.bytes.data(), c.bytes.size(), false), "x.aif");
        EXPECT_EQ (result.error, c.message) << c.what;
        // A sample comes back exactly when there is no message.
        EXPECT_EQ (result.sample != nullptr, juce::String (c.message).isEmpty()) << c.what;
    }
}
