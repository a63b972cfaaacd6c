#pragma once

#include "wav/ChunkWalk.h"
#include "wav/WavImport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <memory>
#include <vector>

namespace vurufuzz
{
constexpr const char* unreadableMessage = "This WAV format could not be read.";
constexpr const char* tooLongMessage = "Choose a WAV of 30 seconds or less.";

/** The most frames the format targets have decoded per input: the import decodes up to
    30 s, and doing that twice per input would cost thousands of inputs a minute. Longer
    files are judged by their headers alone (their frames are the same code's work).
*/
constexpr juce::int64 maxDecodedFrames = 1 << 17;

/** What the import must do with a file. */
struct ImportExpectation
{
    juce::String message; ///< empty: the import must succeed
    float sampleRate = 0.0f;
    std::vector<float> samples;
    bool tooCostly = false; ///< more frames than the caller wanted decoded: nothing was read
};

/** What the import must make of a file that the framework's `reader` reads (nullptr:
    none): the rate, channel and length limits, then every frame folded to one value
    within −1 … 1, read in blocks of `blockFrames` (another size than the import's,
    where the reader must not depend on it). Past `maxFrames` frames, nothing is read.
*/
ImportExpectation expectedImport (std::unique_ptr<juce::AudioFormatReader> reader, int blockFrames,
                                  juce::int64 maxFrames = std::numeric_limits<juce::int64>::max());

/** Compares a decode with its expectation; empty when they agree. */
juce::String compareDecode (const ombrel::WavDecodeResult& result, const ImportExpectation& expected, const juce::String& name);

/** A reader of bytes held in memory that records every read outside the file or
    above `maxCount` bytes in `problems`.
*/
OutsideByteReader checkedByteReader (const uint8_t* data, size_t size, size_t maxCount, juce::String& problems);
} // namespace vurufuzz
