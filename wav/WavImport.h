#pragma once

#include <juce_core/juce_core.h>

#include "engine/WaveSample.h"

/** Reading a sample file (WAV, AIFF or FLAC) into a source's sample. Pure work on the
    file it is given: any thread (the editor calls it on the message thread).
*/
namespace ombrel
{
/** Longest WAV a source accepts, in seconds. */
constexpr double maxWaveSeconds = 30.0;

/** The names of the files the import offers and the library lists (any letter case):
    WAV, AIFF and FLAC. What a file holds decides how it is read, not its name.
*/
constexpr const char* sampleFilePatterns = "*.wav;*.aif;*.aiff;*.flac";

/** Whether a file's name ends in one of sampleFilePatterns, in any letter case. */
bool hasSampleFileName (const juce::String& fileName);

struct WavDecodeResult
{
    WaveSamplePtr sample; ///< the decoded audio; empty on failure
    juce::String error;   ///< the message to show the user on failure
};

/** Decodes a WAV, AIFF, AIFF-C or FLAC file, recognised by its first bytes: its channels
    folded to mono, every value finite and within −1 … 1, named after the file. Refuses
    a file that cannot be opened, a format the reader cannot safely read, a rate outside
    8 … 192 kHz and anything longer than 30 seconds, with a message for the user (the
    same messages for every format). Builds without FLAC support refuse FLAC files with
    a message of their own.
*/
WavDecodeResult decodeWavFile (const juce::File& file);

/** The same for the bytes of a stream of known length, named `name`. */
WavDecodeResult decodeWavStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name);
} // namespace ombrel
