#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ombrel
{
/** Decoded audio of a source's WAV: one channel of samples within −1 … 1.
    Never changed once it has been installed into a source; shared between the
    message thread, the processor and any voice still playing it.
*/
struct WaveSample
{
    float sampleRate = 48000.0f;
    std::string name; // UTF-8 file name with extension
    std::vector<float> samples;
};

using WaveSamplePtr = std::shared_ptr<const WaveSample>;

} // namespace ombrel
