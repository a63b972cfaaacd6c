#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's per-user folder: "Ombrel Vuru" / "Library" in the user's
    application-data folder. It holds the colour templates, the list of the
    user's WAV folders and any WAV files the user puts there.
*/
juce::File getLibraryFolder();

/** "Wave folders.txt" in the library folder: one full folder path per line. */
juce::File getWaveFoldersFile();

/** The folder paths listed in a folders file, in order. LF and CR LF both end a
    line; byte-order marks at the start of a line are dropped, then empty and
    all-white-space lines. A missing file gives none.
*/
juce::StringArray readWaveFoldersFile (const juce::File& file);

/** Replaces the file's content with the folder paths, one per line, CR LF
    between lines and none after the last (through writeFileSafely: the old
    content stays in place unless the whole new text reached the disk).
*/
bool writeWaveFoldersFile (const juce::File& file, const juce::StringArray& folders);
