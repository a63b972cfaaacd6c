#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuru::test
{
/** Bytes to compare in tests. A plain vector rather than juce::MemoryBlock, whose
    equality passes a null pointer to memcmp when a block is empty.
*/
using ByteVector = std::vector<std::uint8_t>;

inline ByteVector bytesOf (const void* data, size_t size)
{
    const auto* first = static_cast<const std::uint8_t*> (data);
    return size == 0 ? ByteVector() : ByteVector (first, first + size);
}

inline ByteVector bytesOf (std::string_view text)
{
    return bytesOf (text.data(), text.size());
}

inline ByteVector bytesOf (const std::string& text)
{
    return bytesOf (text.data(), text.size());
}

inline ByteVector bytesOf (const juce::MemoryBlock& block)
{
    return bytesOf (block.getData(), block.getSize());
}

/** The UTF-8 bytes of `text`, without a terminator. */
inline ByteVector bytesOf (const juce::String& text)
{
    return bytesOf (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A file's whole content (empty when it cannot be read). */
inline ByteVector bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return bytesOf (block);
}
} // namespace vuru::test
