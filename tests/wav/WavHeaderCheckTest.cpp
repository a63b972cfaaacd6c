/*
 * Tests checkWavHeader, which vets a WAV file's chunk layout before the framework's reader sees
 * it, using byte files built with the chunk fixtures. Three case tables (short format chunks,
 * other misread headers, faults after the audio) each pair a file with the fault the check must
 * name, and several tests reuse them. Refused files must get their fault whether they are checked
 * as bytes, through a read callback or from a stream, and loadWavIntoSource must refuse them
 * without touching the sample, parameters or undo history. Well-formed files must pass with the
 * same format the framework's reader reports, and faults past whole "fmt " and "data" chunks must
 * leave the audio loadable.
 */
#include "wav/WavHeaderCheck.h"
#include "../plugin/ProcessorTestSupport.h"
#include "ChunkFixtures.h"
#include "plugin/WavLoading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vurutest;

namespace
{
using namespace vurutest::chunks;

/** Extensible stereo 16-bit fields with this channel mask. */
Bytes extensibleWithMask (uint32_t mask)
{
    // The mask is written little-endian into bytes 20 to 23 of the format fields, where the
    // extensible layout keeps its channel mask; 0x80000000 becomes 00 00 00 80.
    auto b = wavFormat (0xfffe, 2, 16);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (20 + i)] = (uint8_t) (mask >> (8 * i));
    return b;
}

/** The fuzzer's find: a "fmt " chunk declaring 40 bytes (extensible, 1541 channels)
    that the file ends 13 bytes into.
*/
Bytes issueInput()
{
    // The fuzzer's bytes are kept as Base64 text, decoded into a memory stream and copied into a
    // Bytes vector so they pass through the check like any built case.
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (
        decoded, "UklGRpwAAABXQVZFSlVOSxwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAZm10ICgAAAD+/wUGAPaAGABMs+bK");
    const auto* p = static_cast<const uint8_t*> (decoded.getData());
    return Bytes (p, p + decoded.getDataSize());
}

// Plain PCM (tag 1), stereo, 16-bit fields; most cases use them as the valid format and vary only
// the one thing under test.
const auto pcm16 = wavFormat (1, 2, 16);

// One refused case: a label printed when an expectation fails, the whole file, and the fault the
// check must report for it.
struct Refused
{
    const char* what;
    Bytes bytes;
    WavHeaderFault fault;
};

/** Headers the framework's reader would misread or choke on: "fmt " chunks shorter
    than their fields or cut off by the end of the file first.
*/
std::vector<Refused> shortFormatChunks()
{
    // Whole files that the cut-off cases are truncated from. In the plain one, the 12-byte RIFF
    // header, the 8-byte fmt header and 16 bytes of fields end at byte 36, so truncating to 20
    // ends right after fmt's header, 22 is 2 bytes into the fields and 35 is one byte short.
    const auto extensible = wavFile ({ { "fmt ", wavFormat (0xfffe, 2, 24) }, { "data", audio (12) } });
    const auto plain = wavFile ({ { "fmt ", pcm16 }, { "data", audio (8) } });

    // A whole chunk that declares too few bytes is fmtTooShort or extensibleTooShort, while a file
    // that ends inside a chunk's header or fields is cutOffChunk. Extensible fields cut at 20 end
    // just before the mask; cut at 30 they end inside the sub-format at bytes 24 to 39.
    return {
        { "the fuzzer's input", issueInput(), WavHeaderFault::cutOffChunk },
        { "fmt declares 14 bytes (no sample size)", wavFile ({ { "fmt ", firstBytes (pcm16, 14) }, { "data", audio (8) } }),
          WavHeaderFault::fmtTooShort },
        // Here the reader takes the sample size from "PA", then, finding it over 64 bits,
        // works out 16 from the byte rate and reads the file.
        { "fmt declares 14 bytes, a PAD chunk follows",
          wavFile ({ { "fmt ", firstBytes (wavFormat (1, 2, 16, 8000), 14) }, { "PAD ", { 0, 0 } }, { "data", audio (8) } }),
          WavHeaderFault::fmtTooShort },
        { "fmt declares 0 bytes", wavFile ({ { "fmt ", {} }, { "data", audio (8) } }), WavHeaderFault::fmtTooShort },
        { "fmt declares 2 bytes, data follows", wavFile ({ { "fmt ", firstBytes (pcm16, 2) }, { "data", audio (16) } }),
          WavHeaderFault::fmtTooShort },
        { "file ends after the fmt header", firstBytes (plain, 20), WavHeaderFault::cutOffChunk },
        { "file ends 2 bytes into fmt", firstBytes (plain, 22), WavHeaderFault::cutOffChunk },
        { "file ends 1 byte before fmt's end", firstBytes (plain, 35), WavHeaderFault::cutOffChunk },
        { "file ends inside fmt's header", firstBytes (plain, 17), WavHeaderFault::cutOffChunk },
        { "fmt declares more than the whole file", wavFile ({ { "fmt ", pcm16, 1000 }, { "data", audio (8) } }),
          WavHeaderFault::cutOffChunk },
        { "extensible, 16 bytes", wavFile ({ { "fmt ", firstBytes (wavFormat (0xfffe, 2, 16), 16) }, { "data", audio (8) } }),
          WavHeaderFault::extensibleTooShort },
        { "extensible, 18 bytes (extension size only)",
          wavFile ({ { "fmt ", firstBytes (wavFormat (0xfffe, 2, 16), 18) }, { "data", audio (8) } }),
          WavHeaderFault::extensibleTooShort },
        { "extensible, 22 bytes (cut before the channel mask)",
          wavFile ({ { "fmt ", firstBytes (wavFormat (0xfffe, 2, 16), 22) }, { "data", audio (8) } }),
          WavHeaderFault::extensibleTooShort },
        { "extensible, 39 bytes (sub-format cut)",
          wavFile ({ { "fmt ", firstBytes (wavFormat (0xfffe, 2, 16), 39) }, { "data", audio (8) } }),
          WavHeaderFault::extensibleTooShort },
        { "extensible, file ends before the channel mask", firstBytes (extensible, 20 + 20), WavHeaderFault::cutOffChunk },
        { "extensible, file ends inside the sub-format", firstBytes (extensible, 20 + 30), WavHeaderFault::cutOffChunk },
    };
}

/** Other headers the reader would misread, choke on or read with a format the audio
    was not measured with.
*/
std::vector<Refused> otherMisreadHeaders()
{
    // One valid fmt chunk and one data chunk, combined in different orders and counts to build the
    // cases below.
    const auto fmt = Chunk { "fmt ", pcm16 };
    const auto data = Chunk { "data", audio (8) };

    // Overrides the RIFF size field so the chunk walk stops early. A size of 4 covers only "WAVE",
    // so no fmt is seen; 4 + 8 + 16 covers "WAVE" and the fmt chunk but ends before data.
    auto withRiffSize = [&] (uint64_t riffSize) { return wavFile ({ fmt, data }, "RIFF", (int64_t) riffSize); };

    Bytes notWave = wavFile ({ fmt, data });
    // Bytes 8 to 11 hold the RIFF form type; replacing "WAVE" makes the file RIFF but not WAVE.
    std::memcpy (notWave.data() + 8, "AVI ", 4);

    // With the passing cases these fix the accepted range: 1 to 32 channels and 8, 16, 24 or 32
    // bits; 0 or 33 channels, and 0, 12, 17, 64 or 72 bits, are refused.
    return {
        { "empty", {}, WavHeaderFault::notRiffWave },
        { "text", Bytes { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!' }, WavHeaderFault::notRiffWave },
        { "RIFF but not WAVE", notWave, WavHeaderFault::notRiffWave },
        { "no chunks", wavFile ({}), WavHeaderFault::noFmt },
        { "only data", wavFile ({ data }), WavHeaderFault::dataBeforeFmt },
        { "data before fmt", wavFile ({ data, fmt }), WavHeaderFault::dataBeforeFmt },
        { "fmt but no data", wavFile ({ fmt, { "LIST", audio (10) } }), WavHeaderFault::noData },
        { "RIFF size ends before fmt", withRiffSize (4), WavHeaderFault::noFmt },
        { "RIFF size ends before data", withRiffSize (4 + 8 + 16), WavHeaderFault::noData },
        { "0 channels", wavFile ({ { "fmt ", wavFormat (1, 0, 16) }, data }), WavHeaderFault::channelCount },
        { "33 channels", wavFile ({ { "fmt ", wavFormat (1, 33, 16) }, data }), WavHeaderFault::channelCount },
        { "65535 channels", wavFile ({ { "fmt ", wavFormat (1, 65535, 16) }, data }), WavHeaderFault::channelCount },
        { "extensible, 1541 channels", wavFile ({ { "fmt ", wavFormat (0xfffe, 1541, 16) }, data }),
          WavHeaderFault::channelCount },
        // The reader takes the mask's absolute value as a signed number.
        { "extensible, channel mask 0x80000000", wavFile ({ { "fmt ", extensibleWithMask (0x80000000u) }, data }),
          WavHeaderFault::channelMask },
        { "0 bits", wavFile ({ { "fmt ", wavFormat (1, 1, 0) }, data }), WavHeaderFault::sampleSize },
        { "12 bits", wavFile ({ { "fmt ", wavFormat (1, 1, 12) }, data }), WavHeaderFault::sampleSize },
        { "17 bits", wavFile ({ { "fmt ", wavFormat (1, 1, 17) }, data }), WavHeaderFault::sampleSize },
        { "64 bits", wavFile ({ { "fmt ", wavFormat (3, 1, 64) }, data }), WavHeaderFault::sampleSize },
        // Over 64 bits the reader works the sample size out from the byte rate instead.
        { "72 bits", wavFile ({ { "fmt ", wavFormat (1, 2, 72) }, data }), WavHeaderFault::sampleSize },
        { "a second fmt after the audio", wavFile ({ fmt, data, { "fmt ", wavFormat (0xfffe, 200, 16) } }),
          WavHeaderFault::secondFmt },
        { "two fmt before the audio", wavFile ({ fmt, fmt, data }), WavHeaderFault::secondFmt },
        { "a chunk before fmt runs past the end", wavFile ({ { "bext", audio (20), 5000 }, fmt, data }),
          WavHeaderFault::cutOffChunk },
        { "a chunk of 2 GiB", wavFile ({ { "JUNK", {}, 0x80000000 }, fmt, data }), WavHeaderFault::oversizedChunk },
        // The reader parses these with the framework's XML parser, which runs past the
        // end of the first three and loops forever on the fourth.
        { "axml ending in a broken character reference", wavFile ({ { "axml", text ("<a>&#x") }, fmt, data }),
          WavHeaderFault::unsafeXmlText },
        { "iXML with an entity of its own",
          wavFile ({ fmt, { "iXML", text ("<!DOCTYPE a [<!ENTITY e \"<b>&#\">]><a>&e;</a>") }, data }),
          WavHeaderFault::unsafeXmlText },
        { "RF64 without ds64", wavFile ({ fmt, data }, "RF64"), WavHeaderFault::badDs64 },
        { "RF64, ds64 of 20 bytes", rf64File ({ fmt, data }, 8, 20), WavHeaderFault::badDs64 },
        { "RF64, ds64 cut off", firstBytes (rf64File ({ fmt, data }, 8), 40), WavHeaderFault::badDs64 },
        { "RF64, an audio size of 2^63", rf64File ({ fmt, data }, uint64_t (1) << 63), WavHeaderFault::badDs64 },
    };
}
/** Faults the reader would choke on, in chunks after whole "fmt " and "data" chunks: the
    check names them, and they cost only the metadata from there on.
*/
std::vector<Refused> faultsAfterTheAudio()
{
    // Every case here keeps a whole fmt and data before its fault, so the check must still report
    // a readable format.
    const auto fmt = Chunk { "fmt ", pcm16 };
    const auto data = Chunk { "data", audio (8) };

    // Offsets are counted from the layout: 12 for the RIFF header, 24 for fmt, 16 for data (header
    // plus 8 bytes), then 5 bytes into the LIST header; the iXML case adds its 8-byte header
    // before cutting 5 bytes into the text. The cue chunk declares 7 bytes while carrying 4.
    return {
        { "metadata after the audio runs past the end", wavFile ({ fmt, data, { "smpl", audio (36), 0xfffffff0 } }),
          WavHeaderFault::oversizedChunk },
        { "a cue chunk after the audio declares 3 more bytes than the file has",
          wavFile ({ fmt, data, { "cue ", audio (4), 7 } }), WavHeaderFault::cutOffChunk },
        { "a chunk header cut off after the audio", firstBytes (wavFile ({ fmt, data, { "LIST", audio (4) } }), 12 + 24 + 16 + 5),
          WavHeaderFault::cutOffChunk },
        { "iXML of broken UTF-8 (found by fuzzing)", wavFile ({ fmt, data, { "iXML", { 0xbc, '1', 0xfb, 0 } } }),
          WavHeaderFault::unsafeXmlText },
        { "iXML with a processing instruction in an element", wavFile ({ fmt, data, { "iXML", text ("<a><?x?>b</a>") } }),
          WavHeaderFault::unsafeXmlText },
        { "iXML cut off", firstBytes (wavFile ({ fmt, data, { "iXML", text ("<a>b</a>") } }), 12 + 24 + 16 + 8 + 5),
          WavHeaderFault::cutOffChunk },
    };
}
} // namespace

// Each short or cut-off format chunk must be refused and name its expected fault.
TEST (WavHeaderCheck, RefusesFormatChunksShorterThanTheirFieldsOrCutOff)
{
    for (const auto& c : shortFormatChunks())
    {
        const auto verdict = checkWavHeader (c.bytes.data(), c.bytes.size());
        EXPECT_FALSE (verdict.readable()) << c.what;
        EXPECT_EQ (verdict.fault, c.fault) << c.what;
    }
}

// Only the fault is compared here; readability is not asserted for these cases.
TEST (WavHeaderCheck, RefusesOtherHeadersTheReaderWouldMisread)
{
    for (const auto& c : otherMisreadHeaders())
    {
        const auto verdict = checkWavHeader (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (verdict.fault, c.fault) << c.what;
    }
}

// Each well-formed file must pass, report its format tag, channel count and sample size, and open
// in the framework's reader with the same format.
TEST (WavHeaderCheck, PassesWellFormedHeadersAndReportsTheirFormat)
{
    const auto fmt = Chunk { "fmt ", pcm16 };

    struct Passed
    {
        const char* what;
        Bytes bytes;
        int tag, channels, bits;
    };

    // Builds a file with the framework's own writer. The inner scope destroys the writer before
    // the block is copied, so the writer has finished the file's header first.
    auto written = [] (int channels, int bits)
    {
        juce::MemoryBlock block;
        {
            juce::WavAudioFormat wav;
            juce::AudioBuffer<float> audio (channels, 50);
            audio.clear();
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (block, false), 44100.0, (unsigned int) channels, bits, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, 50);
        }
        const auto* p = static_cast<const uint8_t*> (block.getData());
        return Bytes (p, p + block.getSize());
    };

    // The 16 PCM fields followed by a 2-byte extension size of zero, making an 18-byte format
    // chunk.
    auto withEmptyExtension = wavFormat (1, 1, 8);
    put (withEmptyExtension, 0, 2);

    Bytes trailingJunk = wavFile ({ fmt, { "data", audio (8) } });
    // Seven bytes beyond the RIFF size that begin like another fmt chunk; the check must stop at
    // the RIFF size and not see them as a second or cut-off fmt.
    trailingJunk.insert (trailingJunk.end(), { 'f', 'm', 't', ' ', 1, 2, 3 });

    // The writer cases pin the framework's own choice of tag: extensible for 5 channels and 3 for
    // 32-bit float. A data chunk that claims more than the file holds still passes. The odd-sized
    // case keeps 12 + 24 + 17 bytes, dropping the pad byte.
    const std::vector<Passed> cases{
        { "16-bit stereo", wavFile ({ fmt, { "data", audio (8) } }), 1, 2, 16 },
        { "the framework's writer, mono 24-bit", written (1, 24), 1, 1, 24 },
        { "the framework's writer, 5 channels 8-bit", written (5, 8), 0xfffe, 5, 8 },
        { "the framework's writer, stereo float", written (2, 32), 3, 2, 32 },
        { "extensible, every channel mask bit", wavFile ({ { "fmt ", extensibleWithMask (0xffffffffu) }, { "data", audio (8) } }),
          0xfffe, 2, 16 },
        { "extensible 32 channels", wavFile ({ { "fmt ", wavFormat (0xfffe, 32, 32) }, { "data", audio (128) } }), 0xfffe, 32,
          32 },
        { "18-byte format with an empty extension", wavFile ({ { "fmt ", withEmptyExtension }, { "data", audio (5) } }), 1, 1,
          8 },
        { "JUNK, odd-sized LIST and bext before fmt",
          wavFile ({ { "JUNK", audio (28) }, { "LIST", audio (13) }, { "bext", audio (602) }, fmt, { "data", audio (8) } }), 1, 2,
          16 },
        { "metadata after the audio", wavFile ({ fmt, { "data", audio (7) }, { "LIST", audio (30) }, { "cue ", audio (28) } }), 1,
          2, 16 },
        { "audio running past the end", wavFile ({ fmt, { "data", audio (8), 100000 } }), 1, 2, 16 },
        { "audio of 4 GiB declared", wavFile ({ fmt, { "data", audio (8), 0xffffffff } }), 1, 2, 16 },
        { "odd-sized last chunk without its pad byte", firstBytes (wavFile ({ fmt, { "data", audio (9) } }), 12 + 24 + 17), 1, 2,
          16 },
        { "bytes after the RIFF size are not walked", trailingJunk, 1, 2, 16 },
        { "iXML and axml as recorders write them",
          wavFile ({ fmt,
                     { "iXML", text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML><PROJECT>Kick &amp; Snare \xc3\xa9 "
                                     "&#x263A;&#65;</PROJECT><!-- take 2 --></BWFXML>") },
                     { "data", audio (8) },
                     { "axml", text ("  <ebuCoreMain><title>a &lt; b</title></ebuCoreMain>\0\x80 after the end") } }),
          1, 2, 16 },
        { "RF64", rf64File ({ fmt, { "data", audio (12), 0xffffffff } }, 12), 1, 2, 16 },
    };

    for (const auto& c : cases)
    {
        // A failed case stops here with its fault number, as the format checks below would only
        // add noise.
        const auto verdict = checkWavHeader (c.bytes.data(), c.bytes.size());
        ASSERT_TRUE (verdict.readable()) << c.what << ": fault " << (int) verdict.fault;
        EXPECT_EQ (verdict.formatTag, c.tag) << c.what;
        EXPECT_EQ (verdict.channels, c.channels) << c.what;
        EXPECT_EQ (verdict.bitsPerSample, c.bits) << c.what;

        // The framework's reader reads the same format from it.
        juce::WavAudioFormat wav;
        // The reader reads straight from the case's bytes without copying them, and deletes the
        // stream itself if it cannot open it.
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (c.bytes.data(), c.bytes.size(), false), true));
        ASSERT_NE (reader, nullptr) << c.what;
        EXPECT_EQ ((int) reader->numChannels, c.channels) << c.what;
        EXPECT_EQ ((int) reader->bitsPerSample, c.bits) << c.what;
    }
}

TEST (WavHeaderCheck, ReadsOnlyTheHeadersNeverTheAudio)
{
    // Ten seconds of 48 kHz stereo 16-bit audio, with metadata before and after it.
    const auto file =
        wavFile ({ { "JUNK", audio (28) }, { "fmt ", pcm16 }, { "data", audio (1920000) }, { "LIST", audio (40) } });
    // The audio starts after the 12-byte RIFF header, the 36-byte JUNK chunk, the 24-byte fmt
    // chunk and the 8-byte data header, at byte 80.
    const size_t audioStart = 12 + 36 + 24 + 8, audioEnd = audioStart + 1920000;

    size_t bytesRead = 0;
    int reads = 0;
    const auto verdict = checkWavHeader (file.size(),
                                         [&] (uint64_t offset, void* dest, size_t count) -> size_t
                                         {
                                             EXPECT_LE (offset + count, file.size());
                                             // Each read must lie wholly before the audio or at or
                                             // after its end, where the LIST header is read.
                                             EXPECT_TRUE (offset + count <= audioStart || offset >= audioEnd) << offset;
                                             std::memcpy (dest, file.data() + offset, count);
                                             bytesRead += count;
                                             ++reads;
                                             return count;
                                         });

    EXPECT_TRUE (verdict.readable());
    EXPECT_EQ (reads, 6); // "RIFF…WAVE", four chunk headers, the format fields
    // Twelve bytes of RIFF header, four 8-byte chunk headers (JUNK, fmt, data, LIST) and 16 bytes
    // of format fields: 60 bytes.
    EXPECT_EQ (bytesRead, 12u + 4 * 8 + 16);

    // A reader that comes up short (a file changed underneath) is a cut-off file.
    const auto shortRead = checkWavHeader (file.size(),
                                           [&] (uint64_t offset, void* dest, size_t count) -> size_t
                                           {
                                               std::memcpy (dest, file.data() + offset, count);
                                               // Reads at offsets 0, 12 and 20 come back whole, but
                                               // the fmt header at 48 comes back one byte short,
                                               // which the check must treat as a file cut off.
                                               return offset > 20 ? count - 1 : count;
                                           });
    EXPECT_EQ (shortRead.fault, WavHeaderFault::cutOffChunk);
}

TEST (WavHeaderCheck, AStreamGivesTheSameVerdictAsTheBytes)
{
    auto cases = shortFormatChunks();
    // A well-formed file joins the table, so the stream path is also checked on a file that
    // passes.
    cases.push_back ({ "well formed", wavFile ({ { "fmt ", pcm16 }, { "data", audio (8) } }), WavHeaderFault::none });

    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream (c.bytes.data(), c.bytes.size(), false);
        // The stream and byte checks must agree on the fault, channel count and sample size for
        // every case.
        const auto fromStream = checkWavHeader (stream);
        const auto fromBytes = checkWavHeader (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (fromStream.fault, c.fault) << c.what;
        EXPECT_EQ (fromStream.channels, fromBytes.channels) << c.what;
        EXPECT_EQ (fromStream.bitsPerSample, fromBytes.bitsPerSample) << c.what;
    }
}

TEST (WavHeaderCheck, TheImportRefusesThemAllAndChangesNothing)
{
    Processor processor;
    juce::TemporaryFile temp (".wav");
    const auto file = temp.getFile();

    // Installs a sample and moves a parameter first, so a refused import that replaced either, or
    // added an undo step, would show.
    processor.installSourceSample (2, makeWave (0.5f, 10));
    setParameter (processor, "c3", 300.0f);
    processor.model.flushParameters();
    const auto sample = processor.loadSourceSample (2);
    const auto values = allParameterValues (processor);
    const auto description = processor.undoManager.getUndoDescription();

    auto cases = shortFormatChunks();
    for (auto& c : otherMisreadHeaders())
        cases.push_back (std::move (c));

    // Every refused header, short or otherwise, must get the same message and leave the sample,
    // every parameter value and the undo description as they were.
    for (const auto& c : cases)
    {
        {
            // Written by hand: File::replaceWithData deletes the file for no bytes.
            juce::FileOutputStream out (file);
            // Truncating after opening keeps a shorter case from leaving the previous case's tail
            // bytes in the file.
            ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk()) << c.what;
            if (! c.bytes.empty())
                out.write (c.bytes.data(), c.bytes.size());
        }
        EXPECT_EQ (loadWavIntoSource (processor, 2, file), "This WAV format could not be read.") << c.what;
        EXPECT_EQ (processor.loadSourceSample (2), sample) << c.what;
        EXPECT_EQ (allParameterValues (processor), values) << c.what;
        EXPECT_EQ (processor.undoManager.getUndoDescription(), description) << c.what;
    }

    // The same file with its "fmt " chunk whole (and 2 channels) loads.
    auto whole = issueInput();
    // Keeps the first 12 + 36 bytes of the fuzzer's file and appends a whole 40-byte extensible
    // fmt chunk: tag, 2 channels, 48000 Hz, a byte rate of 48000 × 4, block size 4, 16 bits,
    // extension size 22, 16 valid bits, mask 3 and the 16 bytes named pcmFormat.
    whole.resize (12 + 36);
    put (whole, "fmt ");
    put (whole, 40, 4);
    put (whole, 0xfffe, 2);
    put (whole, 2, 2);
    put (whole, 48000, 4);
    put (whole, 48000 * 4, 4);
    put (whole, 4, 2);
    put (whole, 16, 2);
    put (whole, 22, 2);
    put (whole, 16, 2);
    put (whole, 3, 4);
    const uint8_t pcmFormat[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    whole.insert (whole.end(), std::begin (pcmFormat), std::end (pcmFormat));
    put (whole, "data");
    put (whole, 8, 4);
    // Two stereo frames: the first has 0x2000 on both channels, which reads as 8192 / 32768 = 0.25
    // and folds to 0.25; the second is silent.
    put (whole, 0x2000, 2), put (whole, 0x2000, 2), put (whole, 0, 2), put (whole, 0, 2);

    ASSERT_TRUE (file.replaceWithData (whole.data(), whole.size()));
    EXPECT_EQ (loadWavIntoSource (processor, 2, file), "");
    ASSERT_NE (processor.loadSourceSample (2), sample);
    EXPECT_EQ (processor.loadSourceSample (2)->samples.size(), 2u);
    EXPECT_NEAR (processor.loadSourceSample (2)->samples[0], 0.25f, 1e-4f);
}

TEST (WavHeaderCheck, FaultsAfterTheAudioAreNamedAndCostOnlyTheMetadata)
{
    // The audio as it reads without any metadata, straight through the framework's reader.
    const auto clean = wavFile ({ { "fmt ", pcm16 }, { "data", audio (8) } });
    // Reading the clean file fills both channels of a two-frame buffer; these are the values the
    // damaged files must reproduce.
    juce::AudioBuffer<float> expected (2, 2);
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (clean.data(), clean.size(), false), true));
        ASSERT_NE (reader, nullptr);
        reader->read (&expected, 0, 2, 0, true, true);
    }

    Processor processor;
    juce::TemporaryFile temp (".wav");
    const auto file = temp.getFile();

    for (const auto& c : faultsAfterTheAudio())
    {
        // The check names the fault, marks it as lying after the audio and still reports the
        // format as readable.
        const auto verdict = checkWavHeader (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (verdict.fault, c.fault) << c.what;
        EXPECT_TRUE (verdict.faultAfterAudio) << c.what;
        EXPECT_TRUE (verdict.readable()) << c.what;
        EXPECT_EQ (verdict.channels, 2) << c.what;
        EXPECT_EQ (verdict.bitsPerSample, 16) << c.what;

        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Each damaged file must load, losing only the metadata after the audio.
        ASSERT_EQ (loadWavIntoSource (processor, 1, file), "") << c.what;
        const auto sample = processor.loadSourceSample (1);
        ASSERT_EQ (sample->samples.size(), 2u) << c.what;

        // Each folded sample must equal the mean of the clean file's two channels exactly.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (sample->samples[(size_t) i], (expected.getSample (0, i) + expected.getSample (1, i)) / 2.0f) << c.what;
    }
}
