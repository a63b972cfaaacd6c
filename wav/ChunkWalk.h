#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

/** Copies `count` bytes from `offset` of a file into `dest` and returns how many it
    copied. The header checks ask only for bytes inside the file.
*/
using OutsideByteReader = std::function<size_t (uint64_t offset, void* dest, size_t count)>;

/** Walking the chunks of a RIFF (WAV, little-endian sizes) or IFF (AIFF, big-endian
    sizes) file: the pieces the WAV and AIFF header checks share.
*/
namespace ombrel::chunks
{
/** A reader of bytes held in memory. */
OutsideByteReader memoryByteReader (const void* bytes, size_t size);

/** A reader of a stream's bytes; it moves the stream's position. */
OutsideByteReader streamByteReader (juce::InputStream& stream);

/** A file's bytes, read only where the file holds all of them. */
struct FileBytes
{
    uint64_t size;
    const OutsideByteReader& read;

    bool get (uint64_t offset, uint8_t* dest, size_t count) const;
};

enum class ByteOrder
{
    little,
    big
};

/** An unsigned number of `count` bytes. */
uint64_t number (const uint8_t* bytes, int count, ByteOrder order);

/** A chunk's header: four bytes of name, then a 32-bit size. */
struct Header
{
    uint8_t id[4] = {};
    uint64_t size = 0;

    bool is (const char* name) const noexcept;
};

/** The chunk header at `offset`, when the file holds all 8 of its bytes. */
std::optional<Header> readHeader (const FileBytes& file, uint64_t offset, ByteOrder order);

/** Whether a chunk starts at `offset`: its header is whole, its name is four printable
    ASCII characters (0x20 … 0x7e), and its body lies inside the file, unless it is the
    audio chunk (named `audioId`), which may run past the end.
*/
bool chunkStartsAt (const FileBytes& file, uint64_t offset, ByteOrder order, const char* audioId);

/** Where the chunk after one of `size` bytes whose body starts at `body` begins, in a
    walk that ends at `walkEnd` (or the end of the file).

    Both formats pad a chunk of odd size with one byte, and readers step over it. Many
    writers leave the pad out; then the pad's place holds the first letter of the next
    chunk's name and the padded offset points into that chunk. So after an odd size the
    walk goes on from the padded offset, unless no chunk starts there and one starts a
    byte earlier. When a chunk seems to start at both (a name of printable characters
    and a size that fits can happen by chance), the one followed by another chunk, or by
    the end of the walk, is taken; the padded one when both or neither are.
*/
uint64_t nextChunkOffset (const FileBytes& file, uint64_t body, uint64_t size, uint64_t walkEnd, ByteOrder order,
                          const char* audioId);
} // namespace ombrel::chunks
