#pragma once

#include <juce_core/juce_core.h>

#include "engine/WaveSample.h"

/** Reading a WAV file into a source's sample. Pure work on the file it is given:
    any thread (the editor calls it on the message thread).
*/
namespace ombrel
{
/** Longest WAV a source accepts, in seconds. */
constexpr double maxWaveSeconds = 30.0;

struct WavDecodeResult
{
    WaveSamplePtr sample; ///< the decoded audio; empty on failure
    juce::String error;   ///< the message to show the user on failure
};

/** Decodes a WAV file: its channels folded to mono, every value finite and within
    −1 … 1, named after the file. Refuses a file that cannot be opened, a format the
    reader cannot safely read, a rate outside 8 … 192 kHz and anything longer than
    30 seconds, with a message for the user.
*/
WavDecodeResult decodeWavFile (const juce::File& file);
} // namespace ombrel
