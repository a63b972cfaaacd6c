// FLAC through the import (the framework's reader on Debian's libFLAC): files from the
// framework's writer and from sox decode to exactly the samples written, whatever their
// name; headers the reader would misread are refused and change nothing.

#include "../plugin/ProcessorTestSupport.h"
#include "ChunkFixtures.h"
#include "WavFixtures.h"
#include "plugin/WavLoading.h"
#include "wav/FlacHeaderCheck.h"
#include "wav/WavImport.h"

#include <juce_audio_formats/juce_audio_formats.h>

using namespace vurutest;
using namespace vurutest::chunks;

#if JUCE_USE_FLAC

namespace
{
// Values every sample size holds exactly, and that the writer's rounding keeps.
const float left[] = { 0.5f, -0.25f, 1.0f / 128.0f, -1.0f, -0.75f, 0.0f, 0.125f };
const float right[] = { -0.5f, 0.125f, 0.0f, 0.5f, 0.375f, 1.0f / 64.0f, -0.125f };
constexpr int frames = 7;

/** A FLAC file from the framework's writer (float data, quantised to `bits`). */
Bytes written (int channels, int bits, double rate = 48000.0)
{
    // Only channel 0 and, for stereo, channel 1 are filled, so `expectedMono` covers every channel
    // count this helper is given.
    juce::AudioBuffer<float> audio (channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample (0, i, left[i]);
        if (channels == 2)
            audio.setSample (1, i, right[i]);
    }

    // The stream writes into `block` without keeping what was there before; `block` must outlive
    // the writer that owns the stream.
    juce::MemoryBlock block;
    {
        // The writer owns the stream and is destroyed at the end of this inner scope, so
        // everything it writes is in `block` before the block is copied out below.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::FlacAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (block, false), rate, (unsigned int) channels, bits, {}, 0));
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void; on failure the result is simply an empty file.
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
    }

    const auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

// Folds stereo to mono by averaging each frame, which is what the import's samples are compared
// against. Frame 2, for example, gives (1/128 + 0) / 2 = 1/256.
std::vector<float> expectedMono (int channels)
{
    std::vector<float> v;
    for (int i = 0; i < frames; ++i)
        v.push_back (channels == 1 ? left[i] : (left[i] + right[i]) / 2.0f);
    return v;
}

// The stream reads `bytes` in place without copying it, so the bytes must stay alive for the whole
// decode.
ombrel::WavDecodeResult decode (const Bytes& bytes, const juce::String& name = "sample.flac")
{
    return ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), false), name);
}

/** The STREAMINFO body of a file that opens with "fLaC" and it. */
constexpr size_t streamInfo = 8;

/** The same file with the rate, channels − 1, bits − 1 and total length of STREAMINFO set. */
Bytes withStreamInfo (Bytes b, uint64_t rate, uint64_t channels, uint64_t bits, uint64_t total)
{
    // STREAMINFO bytes 10…17 hold, big-endian, a 20-bit rate, 3 bits of channels − 1, 5 bits of
    // bits − 1 and a 36-bit total. The total is masked to 36 bits, so 2^32 + 7 survives whole.
    const uint64_t packed = rate << 44 | (channels - 1) << 41 | (bits - 1) << 36 | (total & ((uint64_t (1) << 36) - 1));
    // Offset 8 + 10 skips the "fLaC" marker, the block header and the 10 bytes of block and frame
    // sizes that open the STREAMINFO body.
    for (int i = 0; i < 8; ++i)
        b[streamInfo + 10 + (size_t) i] = (uint8_t) (packed >> (8 * (7 - i)));
    return b;
}

/** The file with metadata blocks put after STREAMINFO (which is then no longer the
    last block; when it was, the last of them is).
*/
Bytes withBlocks (Bytes b, std::vector<Bytes> blocks)
{
    // Byte 4 is STREAMINFO's header byte and 0x80 its last-block flag; the flag moves to the last
    // inserted block. `blocks` must not be empty here.
    if ((b[4] & 0x80) != 0)
        blocks.back()[0] |= 0x80;

    b[4] &= 0x7f;
    Bytes more;
    for (const auto& one : blocks)
        append (more, one);

    // The new blocks go at 8 + 34 = 42, right after a 34-byte STREAMINFO body.
    b.insert (b.begin() + (long) (streamInfo + 34), more.begin(), more.end());
    return b;
}

Bytes joined (std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const auto& part : parts)
        append (b, part);
    return b;
}

// A metadata block: the type with 0x80 when it is last, then a 24-bit big-endian length and the
// body. For example, 64 bytes of padding gives the header 01 00 00 40.
Bytes block (int type, const Bytes& body, bool last)
{
    Bytes b{ (uint8_t) (type | (last ? 0x80 : 0)) };
    putBig (b, body.size(), 3);
    append (b, body);
    return b;
}
} // namespace

// For each size and channel count the header check must agree with what was written before the
// decode is compared.
TEST (FlacImport, TheFrameworksWriterDecodesExactly)
{
    // FLAC holds whole numbers only: a "float" FLAC is float data written at 16 or 24 bits,
    // as the framework's writer does here.
    for (int bits : { 16, 24 })
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (bits) + " bits, " + juce::String (channels) + " channels");
            const auto bytes = written (channels, bits);
            const auto verdict = checkFlacHeader (bytes.data(), bytes.size());
            ASSERT_TRUE (verdict.readable()) << (int) verdict.fault;
            EXPECT_EQ (verdict.bitsPerSample, bits);
            EXPECT_EQ (verdict.channels, channels);
            EXPECT_EQ (verdict.totalSamples, (uint64_t) frames);

            const auto result = decode (bytes);
            ASSERT_NE (result.sample, nullptr) << result.error;
            EXPECT_EQ (result.sample->sampleRate, 48000.0f);
            EXPECT_EQ (result.sample->samples, expectedMono (channels));
        }
}

TEST (FlacImport, SoxFilesOfEverySizeDecodeAsSoxDecodesThem)
{
    // Both temporary files are reused for every case; sox overwrites them each time.
    juce::TemporaryFile flac (".flac"), raw (".raw");

    for (int bits : { 8, 16, 24 })
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (bits) + " bits, " + juce::String (channels) + " channels");
            int exitCode = -1;
            // Asks sox for 0.05 s of a 300 Hz sine at 22050 Hz, about 1102 frames, which is why
            // more than 1000 samples are expected below.
            juce::StringArray command{ "sox",
                                       "-n",
                                       "-r",
                                       "22050",
                                       "-c",
                                       juce::String (channels),
                                       "-b",
                                       juce::String (bits),
                                       flac.getFile().getFullPathName(),
                                       "synth",
                                       "0.05",
                                       "sine",
                                       "300" };
            if (channels == 2)
                command.addArray ({ "sine", "1234" });
            // The −3 dB gain keeps the second sine, added for stereo, and the first from summing
            // past full scale.
            command.addArray ({ "gain", "-3" });
            runCommand (command, &exitCode);
            ASSERT_EQ (exitCode, 0) << "sox is needed for this test";
            // soxi confirms the file really has the bits asked for, so every size is tested.
            ASSERT_EQ (runCommand ({ "soxi", "-b", flac.getFile().getFullPathName() }).trim().getIntValue(), bits);
            // sox's own decode to raw little-endian 32-bit floats is the reference the import must
            // match exactly.
            runCommand ({ "sox", flac.getFile().getFullPathName(), "-t", "raw", "-e", "floating-point", "-b", "32", "-L",
                          raw.getFile().getFullPathName() },
                        &exitCode);
            ASSERT_EQ (exitCode, 0);

            juce::MemoryBlock soxFloats;
            ASSERT_TRUE (raw.getFile().loadFileAsData (soxFloats));
            const auto* f = static_cast<const float*> (soxFloats.getData());
            std::vector<float> expected;
            // Only whole frames are read, folded to mono like `expectedMono`.
            for (size_t i = 0; i + (size_t) channels <= soxFloats.getSize() / 4; i += (size_t) channels)
                expected.push_back (channels == 1 ? f[i] : (f[i] + f[i + 1]) / 2.0f);

            const auto result = ombrel::decodeWavFile (flac.getFile());
            ASSERT_NE (result.sample, nullptr) << result.error;
            EXPECT_EQ (result.sample->sampleRate, 22050.0f);
            EXPECT_GT (result.sample->samples.size(), 1000u);
            EXPECT_EQ (result.sample->samples, expected);
        }
}

// A FLAC saved under a .wav name must still load, as a single undoable step.
TEST (FlacImport, AFlacNamedWavLoadsAsOneStep)
{
    Processor processor;
    juce::TemporaryFile temp (".wav");
    const auto bytes = written (2, 24, 44100.0);
    ASSERT_TRUE (temp.getFile().replaceWithData (bytes.data(), bytes.size()));

    // An empty message means the load succeeded.
    ASSERT_EQ (loadWavIntoSource (processor, 3, temp.getFile()), "");
    const auto sample = processor.loadSourceSample (3);
    EXPECT_EQ (sample->name, temp.getFile().getFileName().toStdString());
    EXPECT_EQ (sample->sampleRate, 44100.0f);
    EXPECT_EQ (sample->samples, expectedMono (2));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load WAV");
}

TEST (FlacImport, TagsAndMetadataOtherWritersAdd)
{
    const auto plain = written (2, 16);

    // Version 4.0, no flags, then a syncsafe size of 0·2^21 + 0·2^14 + 1·128 + 3 = 131 bytes of
    // tag after the 10-byte header.
    Bytes id3{ 'I', 'D', '3', 4, 0, 0, 0, 0, 1, 3 }; // 131 bytes of tag
    id3.resize (10 + 131, 'T');
    // Flag 0x10 announces a footer, so this tag takes 10 + 20 + 10 = 40 bytes.
    Bytes id3WithFooter{ 'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 20 };
    id3WithFooter.resize (10 + 20 + 10, 'F');

    // A Vorbis comment uses little-endian 32-bit lengths: the vendor's length and text, the
    // comment count, then each comment's length and text.
    Bytes comment;
    put (comment, 6, 4);
    append (comment, text ("vendor"));
    put (comment, 1, 4);
    put (comment, 11, 4);
    append (comment, text ("TITLE=Kick!"));
    // Blocks of type 1 (padding), 4 (Vorbis comment) and 3 (seek table, here one 18-byte point of
    // 0xff).
    const std::vector<Bytes> extra{ block (1, Bytes (64, 0), false), block (4, comment, false),
                                    block (3, Bytes (18, 0xff), false) };

    struct Case
    {
        const char* what;
        Bytes bytes;
    };

    const Case cases[] = {
        { "an ID3v2 tag before fLaC", joined ({ id3, plain }) },
        { "two ID3v2 tags, one with a footer", joined ({ id3, id3WithFooter, plain }) },
        { "padding, a comment and a seek table after STREAMINFO", withBlocks (plain, extra) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (checkFlacHeader (c.bytes.data(), c.bytes.size()).readable());
        const auto result = decode (c.bytes);
        ASSERT_NE (result.sample, nullptr) << result.error;
        EXPECT_EQ (result.sample->samples, expectedMono (2));
    }
}

TEST (FlacImport, RefusesWhatTheReaderWouldMisreadAndChangesNothing)
{
    const auto plain = written (1, 16);
    // Where the intact file's metadata ends, used to cut a file that has no frames.
    const auto metadataEnd = checkFlacHeader (plain.data(), plain.size()).framesStart;

    // Rewrites STREAMINFO's header byte, and so the type of the first block.
    auto streamInfoBlockType = [&] (uint8_t first)
    {
        auto b = plain;
        b[4] = first;
        return b;
    };

    struct Case
    {
        const char* what;
        Bytes bytes;
        FlacHeaderFault fault;
    };

    Bytes notFlac = plain;
    notFlac[0] = 'f', notFlac[1] = 'l', notFlac[2] = 'a', notFlac[3] = 'c';
    Bytes shortInfo = plain;
    // Byte 7 is the low byte of STREAMINFO's length, 34 made 33.
    shortInfo[7] = 33;

    // The ID3 case declares 2 bytes of tag ("xy"), after which "RIFF" stands where "fLaC" should
    // be. The cut-off case at 20 bytes ends inside STREAMINFO's body, which runs from byte 8 to
    // byte 42. The block running past the end declares 0xffffff bytes.
    const Case cases[] = {
        { "text", text ("not a sample at all"), FlacHeaderFault::notFlac },
        { "flac in lower case", notFlac, FlacHeaderFault::notFlac },
        { "an ID3v2 tag before something else", Bytes{ 'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 'x', 'y', 'R', 'I', 'F', 'F' },
          FlacHeaderFault::notFlac },
        { "padding first", streamInfoBlockType (0x01), FlacHeaderFault::noStreamInfo },
        { "a STREAMINFO of 33 bytes", shortInfo, FlacHeaderFault::noStreamInfo },
        { "a second STREAMINFO", withBlocks (plain, { block (0, Bytes (34, 0), false) }), FlacHeaderFault::secondStreamInfo },
        { "a block of type 127", withBlocks (plain, { block (127, {}, false) }), FlacHeaderFault::badBlockType },
        { "a block running past the end", withBlocks (plain, { block (1, {}, false), Bytes{ 0x01, 0xff, 0xff, 0xff } }),
          FlacHeaderFault::cutOffMetadata },
        { "the file ending inside STREAMINFO", firstBytes (plain, 20), FlacHeaderFault::cutOffMetadata },
        { "3 bits per sample", withStreamInfo (plain, 48000, 1, 3, frames), FlacHeaderFault::sampleSize },
        { "a rate of 0", withStreamInfo (plain, 0, 1, 16, frames), FlacHeaderFault::sampleRate },
        // The reader would decode the whole file to count its samples.
        { "no total length", withStreamInfo (plain, 48000, 1, 16, 0), FlacHeaderFault::unknownLength },
        { "nothing after the metadata", firstBytes (plain, (size_t) metadataEnd), FlacHeaderFault::noFrames },
    };

    // The processor's state before the cases; every refusal must leave the sample, the parameters
    // and the undo history exactly as they are.
    Processor processor;
    juce::TemporaryFile temp (".flac");
    processor.installSourceSample (0, makeWave (0.5f, 10));
    const auto sample = processor.loadSourceSample (0);
    const auto values = allParameterValues (processor);
    const auto description = processor.undoManager.getUndoDescription();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (checkFlacHeader (c.bytes.data(), c.bytes.size()).fault, c.fault);
        ASSERT_TRUE (temp.getFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (loadWavIntoSource (processor, 0, temp.getFile()), "This WAV format could not be read.");
        // Compares the pointers: the same sample object must still be installed.
        EXPECT_EQ (processor.loadSourceSample (0), sample);
        EXPECT_EQ (allParameterValues (processor), values);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), description);
    }
}

TEST (FlacImport, TheLimitsAreTheWavLimits)
{
    const auto plain = written (1, 16);

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* message;
        size_t frames = 0;
    };

    // 30 s at 8 kHz is 240000 frames, the largest length accepted; 240001 is one past it. A length
    // kept to 32 bits would read 2^32 + 7 as 7 and pass. 4 kHz and 384 kHz are rates the import
    // refuses.
    const Case cases[] = {
        // The frames hold 7 samples; the rest reads as silence.
        { "30 s at 8 kHz", withStreamInfo (plain, 8000, 1, 16, 240000), "", 240000 },
        { "a sample more", withStreamInfo (plain, 8000, 1, 16, 240001), "Choose a WAV of 30 seconds or less." },
        // Kept to 32 bits the length would read 7.
        { "2^32 + 7 samples", withStreamInfo (plain, 48000, 1, 16, (uint64_t (1) << 32) + 7),
          "Choose a WAV of 30 seconds or less." },
        { "4 kHz", withStreamInfo (plain, 4000, 1, 16, frames), "This WAV format could not be read." },
        { "384 kHz", withStreamInfo (plain, 384000, 1, 16, frames), "This WAV format could not be read." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = decode (c.bytes);
        EXPECT_EQ (result.error, c.message);

        // Only the accepted case sets `frames`: its first 7 samples are the written ones and the
        // last is silence.
        if (c.frames > 0)
        {
            ASSERT_NE (result.sample, nullptr);
            ASSERT_EQ (result.sample->samples.size(), c.frames);
            EXPECT_EQ (std::vector<float> (result.sample->samples.begin(), result.sample->samples.begin() + frames),
                       expectedMono (1));
            EXPECT_EQ (result.sample->samples.back(), 0.0f);
        }
    }
}

#else

TEST (FlacImport, ABuildWithoutFlacSaysSo)
{
    // "fLaC", then a last-block STREAMINFO header of length 0x22 = 34; `text` keeps the inner zero
    // bytes and drops the terminating one, giving 8 bytes.
    const auto bytes = text ("fLaC\x80\0\0\x22");
    const auto result =
        ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), false), "x.flac");
    EXPECT_EQ (result.error, "FLAC files cannot be read in this version; use WAV or AIFF.");
}

#endif
