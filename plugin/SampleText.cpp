#include "SampleText.h"

#include <juce_core/juce_core.h>

#include <array>
#include <bit>
#include <cstring>

#if JUCE_LINUX
#include <sys/mman.h>
#endif

namespace ombrel
{
namespace
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    constexpr uint8_t invalid = 0xff, padding = 64;

    /** Each character's 6-bit value; 64 for '=', 0xff for anything else. */
    constexpr auto values = []
    {
        std::array<uint8_t, 256> table{};

        for (auto& v : table)
            v = invalid;

        for (uint8_t i = 0; i < 64; ++i)
            table[(uint8_t) alphabet[i]] = i;

        table[(uint8_t) '='] = padding;
        return table;
    }();

    /** The characters of each 12-bit value, in memory order. */
    const auto characterPairs = []
    {
        std::array<uint16_t, 4096> pairs{};

        for (size_t i = 0; i < pairs.size(); ++i)
        {
            const char two[] = { alphabet[i >> 6], alphabet[i & 0x3f] };
            std::memcpy (&pairs[i], two, sizeof (two));
        }

        return pairs;
    }();

    uint32_t byteSwapped (uint32_t v) noexcept
    {
        return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    }

    /** The frames' bytes in little-endian order: the frames themselves on a little-endian machine. */
    const uint8_t* littleEndianBytes (const std::vector<float>& frames, std::vector<uint32_t>& swapped)
    {
        if constexpr (std::endian::native == std::endian::little)
        {
            return reinterpret_cast<const uint8_t*> (frames.data());
        }
        else
        {
            swapped.resize (frames.size());

            for (size_t i = 0; i < frames.size(); ++i)
                swapped[i] = byteSwapped (std::bit_cast<uint32_t> (frames[i]));

            return reinterpret_cast<const uint8_t*> (swapped.data());
        }
    }
} // namespace

void preferLargePages (void* data, size_t numBytes) noexcept
{
#if JUCE_LINUX && defined(MADV_HUGEPAGE)
    constexpr uintptr_t largePage = (uintptr_t) 2 << 20;
    const auto start = ((uintptr_t) data + largePage - 1) & ~(largePage - 1);
    const auto end = ((uintptr_t) data + numBytes) & ~(largePage - 1);

    // Advice only: a system without huge pages refuses it, and nothing changes.
    if (end > start)
        madvise ((void*) start, end - start, MADV_HUGEPAGE);
#else
    juce::ignoreUnused (data, numBytes);
#endif
}

size_t sampleTextLength (size_t numFrames) noexcept
{
    return (numFrames * 4 + 2) / 3 * 4;
}

void writeSampleText (const std::vector<float>& frames, char* out) noexcept
{
    std::vector<uint32_t> swapped;
    const auto* in = littleEndianBytes (frames, swapped);
    size_t remaining = frames.size() * sizeof (float);

    // Six bytes at a time: eight characters, two to each of four table look-ups.
    for (; remaining >= 8; remaining -= 6, in += 6, out += 8)
    {
        const auto word = juce::ByteOrder::bigEndianInt64 (in) >> 16; // the six bytes, the first highest

        const uint16_t pairs[] = { characterPairs[(word >> 36) & 0xfff], characterPairs[(word >> 24) & 0xfff],
                                   characterPairs[(word >> 12) & 0xfff], characterPairs[word & 0xfff] };
        std::memcpy (out, pairs, sizeof (pairs));
    }

    for (; remaining >= 3; remaining -= 3, in += 3, out += 4)
    {
        const uint32_t bits = ((uint32_t) in[0] << 16) | ((uint32_t) in[1] << 8) | in[2];
        out[0] = alphabet[bits >> 18];
        out[1] = alphabet[(bits >> 12) & 0x3f];
        out[2] = alphabet[(bits >> 6) & 0x3f];
        out[3] = alphabet[bits & 0x3f];
    }

    if (remaining == 0)
        return;

    const uint32_t bits = ((uint32_t) in[0] << 16) | (remaining > 1 ? (uint32_t) in[1] << 8 : 0u);
    out[0] = alphabet[bits >> 18];
    out[1] = alphabet[(bits >> 12) & 0x3f];
    out[2] = remaining > 1 ? alphabet[(bits >> 6) & 0x3f] : '=';
    out[3] = '=';
}

bool readSampleText (const char* text, size_t length, int64_t maxBytes, std::vector<float>& frames)
{
    // Every group gives at least one byte, so a text of more groups than maxBytes fails
    // before anything is allocated; otherwise the frames are sized for three bytes a group.
    const size_t groups = length / 4;

    if (length % 4 != 0 || groups == 0 || (int64_t) groups > maxBytes)
        return false;

    const size_t capacity = (groups * 3 + 3) / 4;
    frames.reserve (capacity);
    preferLargePages (frames.data(), capacity * sizeof (float));
    frames.resize (capacity);
    auto* out = reinterpret_cast<uint8_t*> (frames.data());
    const auto* in = reinterpret_cast<const uint8_t*> (text);
    size_t numBytes = 0;

    for (size_t g = 0; g < groups; ++g, in += 4)
    {
        const uint8_t a = values[in[0]], b = values[in[1]], c = values[in[2]], d = values[in[3]];

        if ((a | b | c | d) < padding)
        {
            out[numBytes] = (uint8_t) ((a << 2) | (b >> 4));
            out[numBytes + 1] = (uint8_t) ((b << 4) | (c >> 2));
            out[numBytes + 2] = (uint8_t) ((c << 6) | d);
            numBytes += 3;
            continue;
        }

        if (a == invalid || b == invalid || c == invalid || d == invalid || a == padding || b == padding)
            return false;

        // "x=" or "==" at the end of a group: the framework ignores the group's last character then.
        out[numBytes++] = (uint8_t) ((a << 2) | (b >> 4));

        if (c < padding)
        {
            out[numBytes++] = (uint8_t) ((b << 4) | (c >> 2));

            if (d < padding)
                out[numBytes++] = (uint8_t) ((c << 6) | d);
        }
    }

    if ((int64_t) numBytes > maxBytes || numBytes % 4 != 0)
        return false;

    // The buffer holds at most one frame more than a text without padding decodes to;
    // a text padded in the middle leaves more, which is given back.
    const size_t numFrames = numBytes / 4;

    if (frames.size() - numFrames > 1)
    {
        frames.resize (numFrames);
        frames.shrink_to_fit();
    }
    else
    {
        frames.resize (numFrames);
    }

    if constexpr (std::endian::native != std::endian::little)
        for (auto& f : frames)
            f = std::bit_cast<float> (byteSwapped (std::bit_cast<uint32_t> (f)));

    return true;
}

} // namespace ombrel
