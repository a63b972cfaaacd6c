#pragma once

#include <juce_core/juce_core.h>

class Processor;

/** File extension of setup files, without the dot. */
inline constexpr const char* setupFileExtension = "ombrelkick";

/** Writes the whole state (parameters, preset records, WAVs) as indented XML text.
    The extension is forced to ".ombrelkick"; the file is written with writeFileSafely,
    so a file that was there stays unchanged unless the whole setup reached the disk.
    Returns false when it did not. Message thread.
*/
bool saveSetupFile (Processor& processor, const juce::File& chosenFile);

/** Loads a setup file as one "Load setup" undo step: values are snapped to their
    ranges, values that are not numbers are skipped, WAVs are swapped undoably, the
    favourites and preset records stay as they are. A file that is not such a
    document changes nothing and returns false. Message thread.
*/
bool loadSetupFile (Processor& processor, const juce::File& file);
