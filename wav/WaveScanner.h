#pragma once

#include "WaveEntry.h"
#include "WaveScanEnvironment.h"

#include <functional>
#include <optional>

/** Lists the sample files (WAV, AIFF and FLAC by their names, see
    ombrel::sampleFilePatterns) of every library root, in this order: the library
    folder, the user's folders, the Ableton libraries in the documents and music
    folders, the running Ableton Live's Core Library, Ableton libraries on
    OneDrive, the Core Libraries of installed Live versions and the libraries
    named in Live's log. Roots that do not exist are skipped; a file reachable
    through several roots is listed once, under the first. Symbolic links to
    folders are not followed inside a root.

    @param userFolders  called once, when the user's folders are due
    @param shouldExit   polled before every root and every directory entry; once
                        it returns true the walk stops and nothing is returned
    @returns the entries sorted by file name, or nothing when the walk was cut short
*/
std::optional<WaveScan> buildWaveScan (const WaveScanEnvironment& environment,
                                       const std::function<juce::StringArray()>& userFolders,
                                       const std::function<bool()>& shouldExit);

/** Sorts by file name (case-insensitive, runs of digits by value), keeping the
    scan order of equal names.
*/
void sortWaveEntries (std::vector<WaveEntry>& entries);

/** The library folders that the lines of Live's log name last. */
struct AbletonLogFolders
{
    juce::String coreLibrary; ///< from the last "Core Library Slice dir: [...]" with an absolute path
    juce::String userLibrary; ///< ".../User Library" from the last absolute path through it
};

AbletonLogFolders findAbletonLogFolders (const juce::StringArray& logLines);

/** Live's log is only read up to this size. */
constexpr juce::int64 maxAbletonLogBytes = 24 * 1024 * 1024;

/** Reads Live's log file and finds the folders it names. A missing log, or one
    larger than maxAbletonLogBytes, names none.
*/
AbletonLogFolders readAbletonLogFolders (const juce::File& log);
