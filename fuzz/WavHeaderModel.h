#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vurufuzz
{
/** What a WAV file's header must yield, worked out on its own from the rules the
    import follows (a file the framework's reader would misread never reaches it):
    the chunks are first listed the way that reader walks them, then judged.
*/
struct WavHeaderModel
{
    bool readable = false;
    int formatTag = 0, channels = 0, bitsPerSample = 0; ///< of the "fmt " chunk, when readable
    std::vector<std::pair<uint64_t, uint64_t>> audio;   ///< [start, end) of every "data" chunk's body, clipped to the file
    std::vector<std::pair<uint64_t, uint64_t>> xmlText; ///< [start, end) of the "iXML" and "axml" chunks' bodies checked
};

WavHeaderModel modelWavHeader (const uint8_t* data, size_t size);
} // namespace vurufuzz
