#include "editor/browsers/WavListModel.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::browsers;

namespace
{
WaveScan sampleScan()
{
    WaveScan scan;
    scan.labels = { "Ombrel Vuru Library", "My folders / Kicks", "My folders / Kicks 2", "Core Library" };
    scan.entries = {
        { "/lib/Boom.wav", "Ombrel Vuru Library", "." },
        { "/k/DEEP SUB.WAV", "My folders / Kicks", "." },
        { "/k/Round/thud.wav", "My folders / Kicks", "Round" },
        { "/k2/deep/room.wav", "My folders / Kicks 2", "deep" },
        { "/core/Drums/Kick Tight.wav", "Core Library", "Drums/Kick" },
    };
    return scan;
}

juce::StringArray namesOf (const WaveScan& scan, const std::vector<size_t>& rows)
{
    juce::StringArray names;

    for (auto row : rows)
        names.add (juce::File (scan.entries[row].path).getFileName());

    return names;
}

struct FilterCase
{
    const char* folder;
    const char* search;
    juce::StringArray expected;
};

TEST (WavListModel, FolderFilterAndSearchKeepTheMatchingEntriesInScanOrder)
{
    const auto scan = sampleScan();
    const FilterCase cases[] = {
        { "", "", { "Boom.wav", "DEEP SUB.WAV", "thud.wav", "room.wav", "Kick Tight.wav" } },
        // a label is matched exactly, not as the start of a longer one
        { "My folders / Kicks", "", { "DEEP SUB.WAV", "thud.wav" } },
        { "My folders / Kicks 2", "", { "room.wav" } },
        { "No such label", "", {} },
        // lower case finds upper case in a name, and the text in a folder
        { "", "deep", { "DEEP SUB.WAV", "room.wav" } },
        { "My folders / Kicks", "deep", { "DEEP SUB.WAV" } },
        // the label is searched too, and the extension is part of the name
        { "", "core lib", { "Kick Tight.wav" } },
        { "", ".wav", { "Boom.wav", "DEEP SUB.WAV", "thud.wav", "room.wav", "Kick Tight.wav" } },
        // the relative folder, with its slash
        { "", "drums/kick", { "Kick Tight.wav" } },
        // name, folder and label are joined by single spaces
        { "", "thud.wav round", { "thud.wav" } },
        { "", "thud.wavround", {} },
        // leading and trailing spaces are trimmed; spaces alone search nothing
        { "", "  boom  ", { "Boom.wav" } },
        { "My folders / Kicks", "    ", { "DEEP SUB.WAV", "thud.wav" } },
        { "", "snare", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (namesOf (scan, WavListModel::filterEntries (scan, c.folder, c.search)), c.expected)
            << "folder \"" << c.folder << "\", search \"" << c.search << "\"";
}

TEST (WavListModel, AnEmptyScanKeepsNothing)
{
    EXPECT_TRUE (WavListModel::filterEntries (WaveScan(), "", "").empty());
}

TEST (WavListModel, AFolderLabelSurvivesARescanOnlyWhenItIsStillThere)
{
    struct Case
    {
        juce::StringArray labels;
        const char* previous;
        int expectedId;
    };

    const Case cases[] = {
        { { "Ombrel Vuru Library", "My folders / Kicks" }, "My folders / Kicks", 3 },
        // the label moved: it is found at its new place
        { { "My folders / Kicks", "Ombrel Vuru Library" }, "My folders / Kicks", 2 },
        { { "Ombrel Vuru Library" }, "My folders / Kicks", 1 },
        // labels compare with case
        { { "Ombrel Vuru Library", "my folders / kicks" }, "My folders / Kicks", 1 },
        // "All folders" before the rescan stays "All folders"
        { { "Ombrel Vuru Library" }, "", 1 },
        { {}, "Ombrel Vuru Library", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WavListModel::folderIdAfterRescan (c.labels, c.previous), c.expectedId) << c.previous;
}

TEST (WavListModel, StatusShowsScanningBeforeTheMessageBeforeTheCount)
{
    struct Case
    {
        bool busy;
        const char* message;
        int rows;
        const char* expected;
    };

    const Case cases[] = {
        { true, "Loaded into B: kick.wav", 12, "Scanning WAV folders..." },
        { true, "", 0, "Scanning WAV folders..." },
        { false, "Loaded into B: kick.wav", 12, "Loaded into B: kick.wav" },
        { false, "", 12, "12 WAV files" },
        { false, "", 1, "1 WAV files" },
        { false, "", 0, "0 WAV files" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WavListModel::statusText (c.busy, c.message, c.rows), juce::String (c.expected));
}

TEST (WavListModel, LoadedMessageNamesTheSourceLetterAndTheFileWithItsExtension)
{
    EXPECT_EQ (WavListModel::loadedMessage (0, juce::File ("/a/Kick 1.wav")), "Loaded into A: Kick 1.wav");
    EXPECT_EQ (WavListModel::loadedMessage (3, juce::File ("/a/b/LOUD.WAV")), "Loaded into D: LOUD.WAV");
    EXPECT_EQ (WavListModel::detailLine ({ "/x/y.wav", "Core Library", "Drums/Kick" }), "Core Library / Drums/Kick");

    // A file directly in a root folder: the root's label, with no trailing dot or slash.
    EXPECT_EQ (WavListModel::detailLine ({ "/x/y.wav", "My folders / vuru-badwavs", "." }), "My folders / vuru-badwavs");
    EXPECT_EQ (WavListModel::detailLine ({ "/x/y.wav", "Core Library", "" }), "Core Library");
    EXPECT_EQ (WavListModel::detailLine ({ "/x/y.wav", "Core Library", ".hidden" }), "Core Library / .hidden");
}
} // namespace
