#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** A WAV sample's frames as a state document holds them: Base64 (the framework's
    alphabet and padding) of little-endian 32-bit floats, one per frame. Both
    directions work in bulk, one pass over the raw bytes into a buffer sized once:
    the framework's encoder and decoder go through a stream call every three bytes,
    which took seconds for the longest WAVs. Pure functions; any thread.
*/
namespace ombrel
{
/** The number of characters of the text of `numFrames` frames. */
size_t sampleTextLength (size_t numFrames) noexcept;

/** Writes the text of the frames to `out`, which has room for
    sampleTextLength (frames.size()) characters (no terminator is written).
*/
void writeSampleText (const std::vector<float>& frames, char* out) noexcept;

/** Reads a text as juce::Base64::convertFromBase64 does, into frames. The framework's
    rules hold: the text is read in groups of four characters, a length that is no
    multiple of four or any character outside the alphabet and '=' fails, '=' may not
    be a group's first or second character, and a group ending in "=" or "==" (even
    in the middle of the text) gives two or one bytes.

    Fails (returning false, frames unspecified) also when the bytes number 0, more than
    maxBytes, or no multiple of 4. Otherwise frames holds the floats as stored,
    not yet checked for their values.
*/
bool readSampleText (const char* text, size_t length, int64_t maxBytes, std::vector<float>& frames);

/** For a buffer of many megabytes that is about to be written for the first time: asks
    the system to back it with large pages (Linux transparent huge pages), which saves
    most of the cost of those first writes (a fault and a cleared page per 4 kB
    otherwise). Only whole 2 MB pages inside the buffer are affected; elsewhere, and
    on other systems, nothing happens.
*/
void preferLargePages (void* data, size_t numBytes) noexcept;

} // namespace ombrel
