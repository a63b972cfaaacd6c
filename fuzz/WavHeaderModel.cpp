#include "WavHeaderModel.h"

#include "common/OutsideText.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vurufuzz
{
namespace
{
    struct Chunk
    {
        std::string id;
        uint64_t body, size;
    };

    /** Text the framework's XML parser reads safely: up to the first zero byte, valid
        UTF-8 (what the program's own repair leaves as it is), no "<?" but in an XML
        declaration at the start, and every '&' followed, up to the next ';', by a
        predefined name or by '#' and decimal or 'x' and hexadecimal digits.
    */
    bool xmlParserReadsSafely (const uint8_t* bytes, uint64_t count)
    {
        std::string text (reinterpret_cast<const char*> (bytes), (size_t) count);
        text = text.substr (0, text.find ('\0'));

        if (ombrel::repairedUtf8 (text.data(), text.size()).toStdString() != text)
            return false;

        std::string body = text;

        if (const auto start = text.find_first_not_of (" \t\r\n");
            start != std::string::npos && text.compare (start, 5, "<?xml") == 0)
        {
            const auto end = text.find ("?>", start + 5);

            if (end == std::string::npos)
                return false;

            body = text.substr (end + 2);
        }

        if (body.find ("<?") != std::string::npos)
            return false;

        for (size_t at = text.find ('&'); at != std::string::npos; at = text.find ('&', at + 1))
        {
            const auto semicolon = text.find (';', at);

            if (semicolon == std::string::npos)
                return false;

            auto name = text.substr (at + 1, semicolon - at - 1);
            std::transform (name.begin(), name.end(), name.begin(),
                            [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c + 32) : c; });

            const bool predefined = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
            const bool hex = name.size() > 2 && name.compare (0, 2, "#x") == 0
                             && name.find_first_not_of ("0123456789abcdef", 2) == std::string::npos;
            const bool decimal =
                name.size() > 1 && name[0] == '#' && name.find_first_not_of ("0123456789", 1) == std::string::npos;

            if (! (predefined || hex || decimal))
                return false;
        }

        return true;
    }
} // namespace

WavHeaderModel modelWavHeader (const uint8_t* data, size_t size)
{
    // An n-byte little-endian number at `at`, when the file holds it.
    auto number = [&] (uint64_t at, int n) -> std::optional<uint64_t>
    {
        if (at + (uint64_t) n > size)
            return std::nullopt;

        uint64_t v = 0;

        for (int i = 0; i < n; ++i)
            v |= (uint64_t) data[at + (uint64_t) i] << (8 * i);

        return v;
    };

    auto name = [&] (uint64_t at)
    { return at + 4 <= size ? std::string (reinterpret_cast<const char*> (data) + at, 4) : std::string(); };

    WavHeaderModel model;
    const auto container = name (0);

    if ((container != "RIFF" && container != "RF64") || name (8) != "WAVE")
        return model;

    uint64_t first = 12, extent = *number (4, 4) + 8, bigDataSize = 0;

    if (container == "RF64")
    {
        const auto ds64Size = number (16, 4);

        if (name (12) != "ds64" || ! ds64Size || *ds64Size < 28 || 20 + *ds64Size > size)
            return model;

        const auto riffSize = *number (20, 8);
        bigDataSize = *number (28, 8);

        if (riffSize >= (uint64_t (1) << 62) || bigDataSize >= (uint64_t (1) << 62))
            return model;

        extent = riffSize + 8;
        first = 20 + *ds64Size + *ds64Size % 2;
    }

    // Whether a chunk begins at `at`: a whole header, a name of printable characters,
    // and a body inside the file, unless it is the audio.
    auto chunkBegins = [&] (uint64_t at)
    {
        if (at + 8 > size)
            return false;

        const auto id = name (at);

        if (! std::all_of (id.begin(), id.end(), [] (char c) { return c >= ' ' && c <= '~'; }))
            return false;

        return id == "data" || at + 8 + *number (at + 4, 4) <= size;
    };

    // Whether the chunk beginning at `at` ends where another begins, or the walk ends:
    // after its pad byte, or without it.
    auto endsWell = [&] (uint64_t at)
    {
        const auto chunkSize = *number (at + 4, 4);
        const auto end = at + 8 + chunkSize;
        const auto padded = end + chunkSize % 2;
        model.lookedAt.push_back (padded);
        model.lookedAt.push_back (end);
        return padded >= std::min<uint64_t> (extent, size) || chunkBegins (padded) || chunkBegins (end);
    };

    // Where the walk goes on after an odd chunk ending at `end`: past the pad byte unless
    // only the pad byte's place begins a chunk, or both do and only that one ends well.
    auto afterOddChunk = [&] (uint64_t end)
    {
        model.lookedAt.push_back (end + 1);
        model.lookedAt.push_back (end);
        const bool padded = chunkBegins (end + 1), unpadded = chunkBegins (end);

        if (unpadded && (! padded || (endsWell (end) && ! endsWell (end + 1))))
            return end;

        return end + 1;
    };

    // The chunks as the check meets them.
    std::vector<Chunk> chunks;

    for (uint64_t at = first; at < extent && at < size;)
    {
        if (at + 8 > size)
            break; // a header the file cuts off: a fault where it lies

        Chunk chunk { name (at), at + 8, *number (at + 4, 4) };

        if (chunk.id == "data" && bigDataSize != 0)
            chunk.size = bigDataSize;

        if (chunk.id == "data")
            model.audio.emplace_back (chunk.body, std::min<uint64_t> (size, chunk.body + chunk.size));
        else if ((chunk.id == "iXML" || chunk.id == "axml") && chunk.body + chunk.size <= size)
            model.xmlText.emplace_back (chunk.body, chunk.body + chunk.size);

        chunks.push_back (chunk);

        // After an odd size: past the pad byte, or on it when a writer left it out.
        const auto end = chunk.body + chunk.size;
        at = end;

        if (chunk.size % 2 != 0)
            at = afterOddChunk (end);
    }

    // Only the audio may run past the end of the file; nothing else reaches 2 GiB, and
    // the framework's XML parser must read the text of "iXML" and "axml" safely.
    auto faulty = [&] (const Chunk& c)
    {
        if (c.id == "data")
            return false;

        if (c.size >= 0x80000000u || c.body + c.size > size)
            return true;

        return (c.id == "iXML" || c.id == "axml") && ! xmlParserReadsSafely (data + c.body, c.size);
    };

    auto isFormat = [] (const Chunk& c) { return c.id == "fmt "; };
    const auto audio = std::find_if (chunks.begin(), chunks.end(), [] (const Chunk& c) { return c.id == "data"; });

    if (audio == chunks.end() || std::any_of (chunks.begin(), audio, faulty)
        || std::count_if (chunks.begin(), audio, isFormat) != 1)
        return model;

    // After the audio: up to the first faulty chunk, where the walk ends, a second
    // "fmt " chunk still refuses the file.
    const auto firstFault = std::find_if (audio + 1, chunks.end(), faulty);

    if (std::any_of (audio + 1, firstFault, isFormat))
        return model;

    const auto format = std::find_if (chunks.begin(), audio, isFormat);

    if (format->size < 16)
        return model;

    const int tag = (int) *number (format->body, 2);
    const int channels = (int) *number (format->body + 2, 2);
    const int bits = (int) *number (format->body + 14, 2);

    if ((tag == 0xfffe && (format->size < 40 || *number (format->body + 20, 4) == 0x80000000u)) || channels == 0 || channels > 32
        || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return model;

    model.readable = true;
    model.formatTag = tag;
    model.channels = channels;
    model.bitsPerSample = bits;
    model.formatStart = format->body;
    model.formatSize = format->size;
    model.audioStart = audio->body;
    model.audioSize = container == "RF64" ? bigDataSize : *number (audio->body - 4, 4);
    return model;
}
} // namespace vurufuzz
