/*
 * Provides the pieces that the WAV and AIFF header checks share for reading bytes and stepping
 * between chunks. Memory or a stream becomes an OutsideByteReader. FileBytes::get refuses any
 * range outside the file before calling that reader, and readHeader decodes an 8-byte chunk header
 * through it. nextChunkOffset settles where the next chunk starts after an odd size, testing
 * candidates with chunkStartsAt and, when both fit, with followedWell.
 */
#include "ChunkWalk.h"

#include <algorithm>
#include <cstring>

namespace ombrel::chunks
{
OutsideByteReader memoryByteReader (const void* bytes, size_t size)
{
    return [bytes, size] (uint64_t offset, void* dest, size_t count) -> size_t
    {
        if (offset >= size)
            return 0;

        // A read is clipped at the end of the buffer, so the count returned can be less than
        // asked; FileBytes::get treats that as failure.
        const auto n = (size_t) std::min ((uint64_t) count, size - offset);
        std::memcpy (dest, static_cast<const uint8_t*> (bytes) + offset, n);
        return n;
    };
}

OutsideByteReader streamByteReader (juce::InputStream& stream)
{
    return [&stream] (uint64_t offset, void* dest, size_t count) -> size_t
    {
        if (! stream.setPosition ((juce::int64) offset))
            return 0;

        // A negative result from read becomes 0, so a failed read is seen as a short one.
        return (size_t) std::max (0, stream.read (dest, (int) count));
    };
}

bool FileBytes::get (uint64_t offset, uint8_t* dest, size_t count) const
{
    // offset <= size is tested first so that size − offset cannot wrap.
    return offset <= size && count <= size - offset && read (offset, dest, count) == count;
}

uint64_t number (const uint8_t* bytes, int count, ByteOrder order)
{
    uint64_t value = 0;

    // Big-endian bytes 00 00 01 02 give 0x102 (258); little-endian reads the same bytes as
    // 0x02010000.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[order == ByteOrder::big ? i : count - 1 - i];

    return value;
}

bool Header::is (const char* name) const noexcept
{
    return std::memcmp (id, name, 4) == 0;
}

std::optional<Header> readHeader (const FileBytes& file, uint64_t offset, ByteOrder order)
{
    uint8_t bytes[8];

    if (! file.get (offset, bytes, sizeof (bytes)))
        return std::nullopt;

    Header header;
    std::memcpy (header.id, bytes, 4);
    header.size = number (bytes + 4, 4, order);
    return header;
}

bool chunkStartsAt (const FileBytes& file, uint64_t offset, ByteOrder order, const char* audioId)
{
    const auto header = readHeader (file, offset, order);

    if (! header)
        return false;

    if (! std::all_of (std::begin (header->id), std::end (header->id), [] (uint8_t c) { return c >= 0x20 && c <= 0x7e; }))
        return false;

    // readHeader succeeded, so offset + 8 ≤ file.size and the subtraction cannot wrap.
    return header->is (audioId) || header->size <= file.size - (offset + 8);
}

namespace
{
    /** Whether the chunk at `offset` (one starts there) is followed by another chunk, or
        by the end of the walk: after its pad byte, or where the pad would be.
    */
    bool followedWell (const FileBytes& file, uint64_t offset, uint64_t walkEnd, ByteOrder order, const char* audioId)
    {
        // The caller has already seen a chunk start here, so the header is present.
        const auto header = readHeader (file, offset, order);
        const auto end = offset + 8 + header->size;
        const auto padded = end + header->size % 2;

        // Reaching the end of the walk or of the file counts as well followed.
        return padded >= std::min (walkEnd, file.size) || chunkStartsAt (file, padded, order, audioId)
               || (padded != end && chunkStartsAt (file, end, order, audioId));
    }
} // namespace

uint64_t nextChunkOffset (const FileBytes& file, uint64_t body, uint64_t size, uint64_t walkEnd, ByteOrder order,
                          const char* audioId)
{
    const auto end = body + size;

    // An even size has no pad byte to resolve.
    if (size % 2 == 0)
        return end;

    const bool padded = chunkStartsAt (file, end + 1, order, audioId);
    const bool unpadded = chunkStartsAt (file, end, order, audioId);

    if (unpadded && ! padded)
        return end;

    // In a tie, the unpadded offset wins only when it alone is followed well; otherwise the padded
    // one is taken.
    if (unpadded && padded && followedWell (file, end, walkEnd, order, audioId)
        && ! followedWell (file, end + 1, walkEnd, order, audioId))
        return end;

    // This offset is also used when no chunk starts at either place, for example at the end of the
    // walk.
    return end + 1;
}
} // namespace ombrel::chunks
