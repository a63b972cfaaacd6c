#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

/** Builders of RIFF (WAV) and IFF (AIFF) files byte by byte, independently of any
    writer, so that tests can make the broken layouts real files have.
*/
namespace vurutest::chunks
{
using Bytes = std::vector<uint8_t>;

/** A number of `count` bytes, little-endian (RIFF). */
inline void put (Bytes& b, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        b.push_back (i < 8 ? (uint8_t) (value >> (8 * i)) : 0); // wider fields are zero-filled
}

/** A number of `count` bytes, big-endian (IFF). */
inline void putBig (Bytes& b, uint64_t value, int count)
{
    for (int i = count; --i >= 0;)
        b.push_back (i < 8 ? (uint8_t) (value >> (8 * i)) : 0);
}

inline void put (Bytes& b, const char* id)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((uint8_t) id[i]);
}

inline void append (Bytes& b, const Bytes& more)
{
    b.insert (b.end(), more.begin(), more.end());
}

/** A chunk: its name, its bytes and, when it lies about them, its declared size; a
    chunk of odd size is followed by its pad byte unless `padded` is false.
*/
struct Chunk
{
    const char* id;
    Bytes body;
    int64_t declaredSize = -1;
    bool padded = true;
    uint8_t padByte = 0;
};

/** The chunks of a file one after the other, sizes in the given byte order. */
inline Bytes chunkBytes (const std::vector<Chunk>& chunks, bool bigEndian)
{
    Bytes b;

    for (const auto& c : chunks)
    {
        put (b, c.id);
        const auto size = (uint64_t) (c.declaredSize >= 0 ? c.declaredSize : (int64_t) c.body.size());
        bigEndian ? putBig (b, size, 4) : put (b, size, 4);
        append (b, c.body);

        if (c.body.size() % 2 != 0 && c.padded)
            b.push_back (c.padByte);
    }

    return b;
}

/** A RIFF (or RF64) WAVE file of these chunks; the RIFF size counts them all unless given. */
inline Bytes wavFile (const std::vector<Chunk>& chunks, const char* container = "RIFF", int64_t riffSize = -1)
{
    Bytes b;
    put (b, container);
    put (b, 0, 4);
    put (b, "WAVE");
    append (b, chunkBytes (chunks, false));

    const auto size = (uint64_t) (riffSize >= 0 ? riffSize : (int64_t) b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (4 + i)] = (uint8_t) (size >> (8 * i));

    return b;
}

/** An RF64 file: "ds64" with the RIFF and audio sizes, then the chunks. */
inline Bytes rf64File (const std::vector<Chunk>& chunks, uint64_t dataSize, int64_t ds64Size = 28)
{
    Bytes ds64;
    put (ds64, 0, 8); // the RIFF size, set below
    put (ds64, dataSize, 8);
    put (ds64, 0, 8); // frames
    put (ds64, 0, 4); // table entries
    ds64.resize ((size_t) std::max<int64_t> (ds64Size, 0));

    std::vector<Chunk> all{ { "ds64", ds64 } };
    all.insert (all.end(), chunks.begin(), chunks.end());
    auto b = wavFile (all, "RF64", 0xffffffff);

    const uint64_t riffSize = b.size() - 8;
    for (int i = 0; i < 8 && ds64.size() >= 8; ++i)
        b[(size_t) (20 + i)] = (uint8_t) (riffSize >> (8 * i));

    return b;
}

/** An AIFF ("AIFF") or AIFF-C ("AIFC") file of these chunks; the FORM size counts them
    all unless given.
*/
inline Bytes aiffFile (const std::vector<Chunk>& chunks, const char* formType = "AIFF", int64_t formSize = -1)
{
    Bytes b;
    put (b, "FORM");
    putBig (b, 0, 4);
    put (b, formType);
    append (b, chunkBytes (chunks, true));

    const auto size = (uint64_t) (formSize >= 0 ? formSize : (int64_t) b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (4 + i)] = (uint8_t) (size >> (8 * (3 - i)));

    return b;
}

/** The 16 bytes of "fmt " fields; WAVE_FORMAT_EXTENSIBLE (0xfffe) adds its 24-byte
    extension: size 22, valid bits, channel mask and the PCM sub-format.
*/
inline Bytes wavFormat (int tag, int channels, int bits, int rate = 48000)
{
    Bytes b;
    put (b, (uint64_t) tag, 2);
    put (b, (uint64_t) channels, 2);
    put (b, (uint64_t) rate, 4);
    put (b, (uint64_t) rate * (uint64_t) channels * (uint64_t) bits / 8, 4);
    put (b, (uint64_t) channels * (uint64_t) bits / 8, 2);
    put (b, (uint64_t) bits, 2);

    if (tag == 0xfffe)
    {
        put (b, 22, 2);
        put (b, (uint64_t) bits, 2);
        put (b, channels >= 32 ? 0xffffffffu : (1u << channels) - 1, 4);
        const uint8_t pcm[] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        b.insert (b.end(), std::begin (pcm), std::end (pcm));
    }

    return b;
}

/** The bytes of a string literal, zero bytes inside it included. */
template <size_t n>
Bytes text (const char (&t)[n])
{
    return Bytes (t, t + n - 1);
}

inline Bytes firstBytes (Bytes b, size_t count)
{
    b.resize (count);
    return b;
}

/** `count` bytes of a pattern that never repeats within 256 bytes. */
inline Bytes audio (size_t count)
{
    Bytes b;
    for (size_t i = 0; i < count; ++i)
        b.push_back ((uint8_t) (i * 37));
    return b;
}
} // namespace vurutest::chunks
