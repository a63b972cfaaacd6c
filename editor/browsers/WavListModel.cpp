/*
 * Works out the WAV list without any component. It filters scan entries by folder label and search
 * text, maps a remembered folder label to an item ID after a rescan, and builds the status, import
 * and detail texts.
 */
#include "WavListModel.h"

#include "presets/ParameterCatalogue.h"

namespace ombrel::editor::browsers::WavListModel
{
std::vector<size_t> filterEntries (const WaveScan& scan, const juce::String& folderLabel, const juce::String& searchText)
{
    const auto query = searchText.trim();
    std::vector<size_t> kept;

    for (size_t i = 0; i < scan.entries.size(); ++i)
    {
        const auto& entry = scan.entries[i];

        // Labels are compared exactly and case-sensitively; an empty label means all folders.
        if (folderLabel.isNotEmpty() && entry.label != folderLabel)
            continue;

        if (query.isNotEmpty())
        {
            // Joining with spaces lets one query span parts: Kick 1.wav in folder drums gives
            // "Kick 1.wav drums <label>", so "wav dr" matches.
            const auto searched = juce::File (entry.path).getFileName() + " " + entry.folder + " " + entry.label;

            if (! searched.containsIgnoreCase (query))
                continue;
        }

        kept.push_back (i);
    }

    return kept;
}

int folderIdAfterRescan (const juce::StringArray& newLabels, const juce::String& previousLabel)
{
    if (previousLabel.isEmpty())
        return allFoldersId;

    const auto index = newLabels.indexOf (previousLabel, false);
    // indexOf with false is case-sensitive; IDs start at 2 because 1 is All folders, so the label
    // at index 0 gets ID 2.
    return index >= 0 ? index + 2 : allFoldersId;
}

juce::String statusText (bool libraryBusy, const juce::String& message, int numRows)
{
    if (libraryBusy)
        return "Scanning WAV folders...";

    if (message.isNotEmpty())
        return message;

    return juce::String (numRows) + " WAV files";
}

juce::String loadedMessage (int source, const juce::File& file)
{
    return "Loaded into " + juce::String (ombrel::sourceLetterOf (source)) + ": " + file.getFileName();
}

juce::String detailLine (const WaveEntry& entry)
{
    // A file directly in its root folder ("." or nothing) shows the root's label alone.
    const auto folder = entry.folder.trim();
    return folder.isEmpty() || folder == "." ? entry.label : entry.label + " / " + folder;
}
} // namespace ombrel::editor::browsers::WavListModel
