#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One sample file (WAV, AIFF or FLAC) found in the library. */
struct WaveEntry
{
    juce::String path;   ///< full path of the file
    juce::String label;  ///< label of the root folder it was found through
    juce::String folder; ///< its folder relative to that root, "." directly in the root
};

/** One finished listing of the library, sorted by file name. */
struct WaveScan
{
    std::vector<WaveEntry> entries;

    /** The labels of the roots that exist, in the order they were first scanned. */
    juce::StringArray labels;
};
