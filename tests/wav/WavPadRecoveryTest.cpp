// WAV files as other tools write them: chunks of odd size without their pad byte,
// metadata that is damaged, cut off or followed by garbage. The audio reads exactly as
// written, through the import, and the check says what it met.

#include "ChunkFixtures.h"
#include "wav/WavHeaderCheck.h"
#include "wav/WavImport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
using namespace vurutest::chunks;

/** A "smpl" chunk: manufacturer 0, product 0, period, unity note 60, no SMPTE, then
    `loops` loops (24 bytes each): 36 + 24 × loops bytes.
*/
Bytes smplChunk (int loops)
{
    Bytes b;
    put (b, 0, 4);
    put (b, 0, 4);
    put (b, 45351, 4);
    put (b, 60, 4);
    put (b, 0, 12);
    put (b, (uint64_t) loops, 4);
    put (b, 0, 4);

    for (int i = 0; i < loops; ++i)
    {
        put (b, (uint64_t) i, 4);
        put (b, 0, 4);
        put (b, 2, 4);
        put (b, 7, 4);
        put (b, 0, 8);
    }

    return b;
}

/** A "LIST" "INFO" chunk as trackers write it: a name and the software. */
Bytes infoList()
{
    Bytes b;
    put (b, "INFO");
    append (b, chunkBytes ({ { "INAM", text ("Kick\0") }, { "ISFT", text ("tracker 2.1\0") } }, false));
    return b;
}

/** Unsigned 8-bit samples, an odd count. */
const Bytes unsigned8{ 0, 1, 64, 128, 200, 255, 17, 99, 130 };

std::vector<float> decoded8 (const Bytes& b)
{
    std::vector<float> v;
    for (auto x : b)
        v.push_back ((float) ((int) x - 128) / 128.0f);
    return v;
}

/** Signed little-endian samples of `bytes` bytes each. */
Bytes signedSamples (const std::vector<int>& values, int bytes)
{
    Bytes b;
    for (int v : values)
        put (b, (uint64_t) (uint32_t) v, bytes);
    return b;
}

std::vector<float> decodedSigned (const std::vector<int>& values, int bits)
{
    std::vector<float> v;
    for (int x : values)
        v.push_back ((float) x / (float) (1 << (bits - 1)));
    return v;
}

struct Case
{
    const char* what;
    Bytes bytes;
    std::vector<float> samples;
    WavHeaderFault fault = WavHeaderFault::none; ///< damage after the audio is named, and only ends the walk
};

std::vector<Case> cases()
{
    const Chunk fmt8{ "fmt ", wavFormat (1, 1, 8, 22050) };
    const Chunk data8{ "data", unsigned8 };
    const Chunk data8WithoutPad{ "data", unsigned8, -1, false };

    const std::vector<int> values24{ -8388608, 1234567, 8388607 };
    const std::vector<int> values16 (33, 1); // 66 bytes: a size whose low byte is 'B'
    auto values16Varied = values16;
    values16Varied[0] = 0, values16Varied[10] = -32768, values16Varied[32] = 32767;

    Bytes trailingGarbage = wavFile ({ fmt8, data8, { "JUNK", text ("\x01\x02\x03"), -1, true } });
    trailingGarbage.resize (trailingGarbage.size() - 12); // no JUNK: the RIFF size still counts it
    append (trailingGarbage, { 0x01, 0xff, 0x7a, 0x00, 0xfe, 0xff, 0xff, 0x7f, 0x33, 0x44, 0x55, 0x66 });

    return {
        { "odd-sized data with its pad byte, then smpl and LIST",
          wavFile ({ fmt8, data8, { "smpl", smplChunk (0) }, { "LIST", infoList() } }), decoded8 (unsigned8) },
        // The name at the padded offset reads "mpl$", "mpl<" or "mplT" and a size of 0
        // (the manufacturer): only the chunk a byte earlier is followed by another one.
        { "odd-sized data without its pad byte, then smpl and LIST",
          wavFile ({ fmt8, data8WithoutPad, { "smpl", smplChunk (0) }, { "LIST", infoList() } }), decoded8 (unsigned8) },
        { "the same with a loop in smpl", wavFile ({ fmt8, data8WithoutPad, { "smpl", smplChunk (1) }, { "LIST", infoList() } }),
          decoded8 (unsigned8) },
        { "the same with two loops in smpl",
          wavFile ({ fmt8, data8WithoutPad, { "smpl", smplChunk (2) }, { "LIST", infoList() } }), decoded8 (unsigned8) },
        { "24-bit mono, three frames without their pad byte, then LIST",
          wavFile ({ { "fmt ", wavFormat (1, 1, 24, 44100) },
                     { "data", signedSamples (values24, 3), -1, false },
                     { "LIST", infoList() } }),
          decodedSigned (values24, 24) },
        { "an odd LIST without its pad byte before fmt", wavFile ({ { "LIST", audio (13), -1, false }, fmt8, data8 }),
          decoded8 (unsigned8) },
        // At the padded offset: "ataB" with a size of 0 (the first sample is silent), a
        // chunk that is not followed by another; "data" a byte earlier is.
        { "an odd chunk without its pad byte before the audio, both offsets looking like chunks",
          wavFile ({ { "fmt ", wavFormat (1, 1, 16, 48000) },
                     { "bext", audio (21), -1, false },
                     { "data", signedSamples (values16Varied, 2) } }),
          decodedSigned (values16Varied, 16) },
        // Here the pad byte is a letter: "xfac" a byte early has a size that fits, but
        // lands in the audio; "fact" after the pad byte is followed by "data".
        { "an odd chunk padded with a letter, then a small chunk",
          wavFile ({ { "fmt ", wavFormat (1, 1, 16, 48000) },
                     { "LIST", audio (13), -1, true, 'x' },
                     { "fact", { 33, 0, 0, 0 } },
                     { "data", signedSamples (std::vector<int> (600, 1), 2) } }),
          decodedSigned (std::vector<int> (600, 1), 16) },
        { "garbage after the audio, inside the RIFF size", trailingGarbage, decoded8 (unsigned8), WavHeaderFault::cutOffChunk },
        { "a LIST cut off in its body, last in the file",
          firstBytes (wavFile ({ fmt8, data8, { "LIST", infoList() } }), 12 + 24 + 18 + 8 + 10), decoded8 (unsigned8),
          WavHeaderFault::cutOffChunk },
        { "a smpl claiming 2 GiB after the audio", wavFile ({ fmt8, data8, { "smpl", smplChunk (0), 0x80000000 } }),
          decoded8 (unsigned8), WavHeaderFault::oversizedChunk },
        { "RF64, the audio sized by ds64", rf64File ({ fmt8, { "data", unsigned8, 0xffffffff } }, unsigned8.size()),
          decoded8 (unsigned8) },
    };
}
} // namespace

TEST (WavPadRecovery, EachFileReadsAsWrittenAndTheCheckNamesWhatItMet)
{
    const juce::TemporaryFile temp (".wav");

    for (const auto& c : cases())
    {
        const auto verdict = checkWavHeader (c.bytes.data(), c.bytes.size());
        ASSERT_TRUE (verdict.readable()) << c.what << ": fault " << (int) verdict.fault;
        EXPECT_EQ (verdict.fault, c.fault) << c.what;
        EXPECT_EQ (verdict.faultAfterAudio, c.fault != WavHeaderFault::none) << c.what;

        ASSERT_TRUE (temp.getFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto result = ombrel::decodeWavFile (temp.getFile());
        ASSERT_NE (result.sample, nullptr) << c.what << ": " << result.error;
        EXPECT_EQ (result.sample->samples, c.samples) << c.what;
    }
}

TEST (WavPadRecovery, WithoutTheRuleTheWalkWouldMissTheChunks)
{
    // Where a writer left the pad out, the padded offset holds no chunk that is followed
    // by another: proof that the cases above turn on the rule, not on the tolerance.
    const auto file =
        wavFile ({ { "LIST", audio (13), -1, false }, { "fmt ", wavFormat (1, 1, 8, 22050) }, { "data", unsigned8 } });
    const OutsideByteReader read = ombrel::chunks::memoryByteReader (file.data(), file.size());
    const ombrel::chunks::FileBytes bytes{ file.size(), read };
    using ombrel::chunks::ByteOrder;

    const uint64_t listBody = 20, end = listBody + 13;
    EXPECT_FALSE (ombrel::chunks::chunkStartsAt (bytes, end + 1, ByteOrder::little, "data"));
    EXPECT_TRUE (ombrel::chunks::chunkStartsAt (bytes, end, ByteOrder::little, "data"));
    EXPECT_EQ (ombrel::chunks::nextChunkOffset (bytes, listBody, 13, file.size(), ByteOrder::little, "data"), end);

    // An even size never looks anywhere else; a zero pad byte is stepped over.
    EXPECT_EQ (ombrel::chunks::nextChunkOffset (bytes, listBody, 12, file.size(), ByteOrder::little, "data"), listBody + 12);
    const auto padded = wavFile ({ { "LIST", audio (13) }, { "fmt ", wavFormat (1, 1, 8, 22050) }, { "data", unsigned8 } });
    const OutsideByteReader readPadded = ombrel::chunks::memoryByteReader (padded.data(), padded.size());
    const ombrel::chunks::FileBytes paddedBytes{ padded.size(), readPadded };
    EXPECT_EQ (ombrel::chunks::nextChunkOffset (paddedBytes, listBody, 13, padded.size(), ByteOrder::little, "data"), end + 1);
}
