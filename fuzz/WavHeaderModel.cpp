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

    // The chunks as the reader meets them.
    std::vector<Chunk> chunks;

    for (uint64_t at = first; at < extent && at < size;)
    {
        if (at + 8 > size)
            return model; // a header the file cuts off

        Chunk chunk { name (at), at + 8, *number (at + 4, 4) };

        if (chunk.id == "data" && bigDataSize != 0)
            chunk.size = bigDataSize;

        if (chunk.id == "data")
            model.audio.emplace_back (chunk.body, std::min<uint64_t> (size, chunk.body + chunk.size));
        else if ((chunk.id == "iXML" || chunk.id == "axml") && chunk.body + chunk.size <= size)
            model.xmlText.emplace_back (chunk.body, chunk.body + chunk.size);

        chunks.push_back (chunk);
        at = chunk.body + chunk.size + chunk.size % 2;
    }

    // Only the audio may run past the end of the file; nothing else reaches 2 GiB.
    for (const auto& c : chunks)
        if (c.id != "data" && (c.size >= 0x80000000u || c.body + c.size > size))
            return model;

    // The reader parses the text of these as XML.
    for (const auto& c : chunks)
    {
        if ((c.id == "iXML" || c.id == "axml") && ! xmlParserReadsSafely (data + c.body, c.size))
            return model;
    }

    auto isFormat = [] (const Chunk& c) { return c.id == "fmt "; };
    const auto format = std::find_if (chunks.begin(), chunks.end(), isFormat);
    const auto audio = std::find_if (chunks.begin(), chunks.end(), [] (const Chunk& c) { return c.id == "data"; });

    if (std::count_if (chunks.begin(), chunks.end(), isFormat) != 1 || audio == chunks.end() || audio < format
        || format->size < 16)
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
    return model;
}
} // namespace vurufuzz
