#pragma once

#include "wav/WaveEntry.h"

#include <vector>

/** The WAV library window's list, worked out without any component: which
    entries a folder filter and a search text keep, which filter item survives a
    new scan, and what the status line says. Pure: any thread.
*/
namespace ombrel::editor::browsers::WavListModel
{
/** Item ID of "All folders" in the folder filter; the scan's labels follow from 2. */
constexpr int allFoldersId = 1;

/** The entries a filter keeps, as indices into the scan's entries in scan order.
    An empty folderLabel keeps every folder, otherwise only entries with exactly
    that label. The search text is trimmed; when anything is left, an entry is kept
    only if "file name + space + folder + space + label" contains it, ignoring case.
*/
std::vector<size_t> filterEntries (const WaveScan& scan, const juce::String& folderLabel, const juce::String& searchText);

/** The folder filter's item ID for a label after a new scan: the label's position
    in the new labels (case-sensitive) + 2, or allFoldersId when the label is gone
    or empty.
*/
int folderIdAfterRescan (const juce::StringArray& newLabels, const juce::String& previousLabel);

/** The status line: the scanning notice while the library is busy, else the last
    import message when there is one, else the number of listed files.
*/
juce::String statusText (bool libraryBusy, const juce::String& message, int numRows);

/** The message after a successful import, e.g. "Loaded into B: Kick 1.wav". */
juce::String loadedMessage (int source, const juce::File& file);

/** The text of a row's second line: label, a slash, the entry's folder; the label
    alone for a file directly in its root folder.
*/
juce::String detailLine (const WaveEntry& entry);
} // namespace ombrel::editor::browsers::WavListModel
