// AIFF import: the import's decode of the input (a stream: no file, no processor, so
// that millions of inputs fit in a run) against the rules' own reading of the header
// and the framework's reader on the file as they read it; and the header check alone
// against the same rules.

#include "ImportExpectation.h"
#include "ReaderChecks.h"

#include "wav/AiffHeaderCheck.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace vurufuzz
{
namespace
{
    /** What an AIFF file's header must yield: the chunks listed the way the check walks
        them, then judged. Faults before both the first "COMM" and the first "SSND"
        refuse the file; after them, the first faulty chunk ends the list.
    */
    struct AiffModel
    {
        bool readable = false;
        int channels = 0, bits = 0;
        uint32_t frames = 0;
        const uint8_t* rate = nullptr;
        std::string compression = "NONE";
        uint64_t audioStart = 0, audioSize = 0;
        std::vector<std::pair<uint64_t, uint64_t>> sound; ///< what follows the opening of every "SSND" chunk, clipped to the file
        std::vector<uint64_t> lookedAt;                   ///< where a chunk was looked for after a chunk of odd size
    };

    AiffModel modelAiff (const uint8_t* data, size_t size)
    {
        auto number = [&] (uint64_t at, int n) -> std::optional<uint64_t>
        {
            if (at + (uint64_t) n > size)
                return std::nullopt;

            uint64_t v = 0;

            for (int i = 0; i < n; ++i)
                v = (v << 8) | data[at + (uint64_t) i];

            return v;
        };

        auto name = [&] (uint64_t at)
        { return at + 4 <= size ? std::string (reinterpret_cast<const char*> (data) + at, 4) : std::string(); };

        AiffModel model;

        if (name (0) != "FORM" || (name (8) != "AIFF" && name (8) != "AIFC"))
            return model;

        const bool aifc = name (8) == "AIFC";

        struct Chunk
        {
            std::string id;
            uint64_t body, size;
        };

        auto chunkBegins = [&] (uint64_t at)
        {
            if (at + 8 > size)
                return false;

            const auto id = name (at);
            return std::all_of (id.begin(), id.end(), [] (char c) { return c >= ' ' && c <= '~'; })
                   && (id == "SSND" || at + 8 + *number (at + 4, 4) <= size);
        };

        const uint64_t extent = *number (4, 4) + 8;

        // Whether the chunk beginning at `at` ends where another begins, or the walk ends.
        auto endsWell = [&] (uint64_t at)
        {
            const auto chunkSize = *number (at + 4, 4);
            const auto end = at + 8 + chunkSize;
            const auto padded = end + chunkSize % 2;
            model.lookedAt.push_back (padded);
            model.lookedAt.push_back (end);
            return padded >= std::min<uint64_t> (extent, size) || chunkBegins (padded) || chunkBegins (end);
        };

        std::vector<Chunk> chunks;

        for (uint64_t at = 12; at < extent && at < size;)
        {
            if (at + 8 > size)
                break;

            const Chunk chunk{ name (at), at + 8, *number (at + 4, 4) };

            if (chunk.id == "SSND")
                model.sound.emplace_back (chunk.body + 8, std::min<uint64_t> (size, chunk.body + chunk.size));

            chunks.push_back (chunk);
            at = chunk.body + chunk.size;

            // After an odd size: past the pad byte unless only the pad byte's place begins
            // a chunk, or both do and only that one ends well.
            if (chunk.size % 2 != 0)
            {
                const auto end = at;
                model.lookedAt.push_back (end + 1);
                model.lookedAt.push_back (end);
                const bool padded = chunkBegins (end + 1), unpadded = chunkBegins (end);
                at = unpadded && (! padded || (endsWell (end) && ! endsWell (end + 1))) ? end : end + 1;
            }
        }

        auto isCommon = [] (const Chunk& c) { return c.id == "COMM"; };
        auto faulty = [&] (const Chunk& c) { return c.id != "SSND" && c.body + c.size > size; };
        const auto common = std::find_if (chunks.begin(), chunks.end(), isCommon);
        const auto sound = std::find_if (chunks.begin(), chunks.end(), [] (const Chunk& c) { return c.id == "SSND"; });

        if (common == chunks.end() || sound == chunks.end())
            return model;

        const auto whole = std::max (common, sound) + 1;
        const auto firstFaultAfter = std::find_if (whole, chunks.end(), faulty);

        if (std::any_of (chunks.begin(), whole, faulty) || std::count_if (chunks.begin(), firstFaultAfter, isCommon) != 1)
            return model;

        const auto offset = number (sound->body, 4);

        if (! offset || ! number (sound->body + 4, 4) || sound->size < 8 || *offset > sound->size - 8)
            return model;

        if (common->size < 18 || (aifc && common->size > 18 && common->size < 22))
            return model;

        const auto c = common->body;
        model.channels = (int) *number (c, 2);
        model.frames = (uint32_t) *number (c + 2, 4);
        model.bits = (int) *number (c + 6, 2);
        model.rate = data + c + 8;

        if (aifc && common->size >= 22)
            model.compression = name (c + 18);

        const bool floatingPoint = model.compression == "fl32" || model.compression == "FL32";
        const auto signAndExponent = *number (c + 8, 2);
        const bool rateWanted =
            (signAndExponent & 0x8000) == 0 && (signAndExponent & 0x7fff) != 0x7fff && *number (c + 10, 8) != 0;
        const std::string known[] = { "NONE", "twos", "sowt", "fl32", "FL32" };

        if (model.channels < 1 || model.channels > 32
            || std::find (std::begin (known), std::end (known), model.compression) == std::end (known) || model.bits < 1
            || model.bits > 32 || (floatingPoint && model.bits != 32) || ! rateWanted)
            return model;

        model.readable = true;
        model.audioStart = sound->body + 8 + *offset;
        model.audioSize = sound->size - 8 - *offset;
        return model;
    }

    /** The file as the rules read it, written independently of the import: AIFF-C with
        whole-byte samples and the frames both "COMM" and "SSND" hold, then the sound bytes
        the file holds.
    */
    juce::MemoryBlock canonicalAiff (const uint8_t* data, size_t size, const AiffModel& model)
    {
        const int sampleBytes = (model.bits + 7) / 8;
        const auto frameBytes = (uint64_t) (model.channels * sampleBytes);
        const auto frames = std::min<uint64_t> ({ model.frames, model.audioSize / frameBytes, 0x7fffffff });
        const auto soundChunk = std::min<uint64_t> (8 + frames * frameBytes, 0xffffffffu);
        const auto held =
            model.audioStart >= size ? 0 : (size_t) std::min<uint64_t> (frames * frameBytes, size - model.audioStart);

        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian ((int) std::min<uint64_t> (42 + soundChunk, 0x7fffffff)); // the reader's int
        out.write ("AIFCCOMM", 8);
        out.writeIntBigEndian (22);
        out.writeShortBigEndian ((short) model.channels);
        out.writeIntBigEndian ((int) frames);
        out.writeShortBigEndian ((short) (8 * sampleBytes));
        out.write (model.rate, 10);
        out.write (model.compression.data(), 4);
        out.write ("SSND", 4);
        out.writeIntBigEndian ((int) (uint32_t) soundChunk);
        out.writeInt64 (0);
        out.write (data + model.audioStart, held);
        return out.getMemoryBlock();
    }
} // namespace

juce::String checkAiffImport (const uint8_t* data, size_t size)
{
    const auto model = modelAiff (data, size);

    // The header check asks only for bytes inside the file, at most 22 at a time, never
    // the sound but where it looks for a chunk after one of odd size.
    juce::String problems;
    const auto read = checkedByteReader (data, size, 22, problems);
    const auto verdict = checkAiffHeader (
        size,
        [&] (uint64_t offset, void* dest, size_t count) -> size_t
        {
            const bool look =
                count == 8 && std::find (model.lookedAt.begin(), model.lookedAt.end(), offset) != model.lookedAt.end();

            for (const auto& [start, end] : model.sound)
                if (! look && offset < end && offset + count > start)
                    problems << "read the sound at " << juce::String ((juce::int64) offset) << "; ";

            return read (offset, dest, count);
        });

    if (problems.isNotEmpty())
        return problems;

    if (verdict.readable() != model.readable)
        return juce::String (verdict.readable() ? "passed" : "refused") + " a header the rules "
               + (model.readable ? "pass" : "refuse") + " (fault " + juce::String ((int) verdict.fault) + ")";

    if (model.readable
        && (verdict.channels != model.channels || verdict.bitsPerSample != model.bits || verdict.frames != model.frames
            || std::memcmp (verdict.rateBytes, model.rate, 10) != 0 || std::string (verdict.compression, 4) != model.compression
            || verdict.audioStart != model.audioStart || verdict.audioSize != model.audioSize))
        return "passed with " + juce::String (verdict.channels) + " channels of " + juce::String (verdict.bitsPerSample)
               + " bits, " + juce::String ((juce::int64) verdict.frames) + " frames, sound at "
               + juce::String ((juce::int64) verdict.audioStart) + " where the rules find " + juce::String (model.channels)
               + " channels of " + juce::String (model.bits) + " bits, " + juce::String ((juce::int64) model.frames)
               + " frames, sound at " + juce::String ((juce::int64) model.audioStart);

    ImportExpectation expected{ unreadableMessage };

    if (model.readable)
        expected = expectedImport (std::unique_ptr<juce::AudioFormatReader> (juce::AiffAudioFormat().createReaderFor (
                                       new juce::MemoryInputStream (canonicalAiff (data, size, model)), true)),
                                   1000, maxDecodedFrames);

    if (expected.tooCostly)
        return {};

    return compareDecode (ombrel::decodeWavStream (std::make_unique<juce::MemoryInputStream> (data, size, false), "input.aif"),
                          expected, "input.aif");
}
} // namespace vurufuzz
