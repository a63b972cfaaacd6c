#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vurufuzz
{
/** What a WAV file's header must yield, worked out on its own from the rules the
    import follows: the chunks are first listed the way the check walks them, then
    judged. Faults up to the first "data" chunk refuse the file; after it, the first
    faulty chunk ends the list (only a second "fmt " chunk there still refuses).
*/
struct WavHeaderModel
{
    bool readable = false;
    int formatTag = 0, channels = 0, bitsPerSample = 0; ///< of the "fmt " chunk, when readable
    uint64_t formatStart = 0, formatSize = 0;           ///< its body, when readable
    uint64_t audioStart = 0, audioSize = 0;             ///< the first "data" chunk's body and declared size, when readable
    std::vector<std::pair<uint64_t, uint64_t>> audio;   ///< [start, end) of every "data" chunk's body, clipped to the file
    std::vector<std::pair<uint64_t, uint64_t>> xmlText; ///< [start, end) of the "iXML" and "axml" chunks' bodies checked
    std::vector<uint64_t> lookedAt; ///< where a chunk was looked for after a chunk of odd size (its 8 header bytes)
};

WavHeaderModel modelWavHeader (const uint8_t* data, size_t size);
} // namespace vurufuzz
