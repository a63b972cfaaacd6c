/*
 * A fake `WavBrowser` library for tests. `ScriptedLibrary` keeps one shared `State`, and every
 * `View` it hands out through `view()` reads and writes that same `State`. A test can therefore
 * change the scan, the busy flag or whether folder saves succeed after the browser owns its view.
 * It can also read back how many rescans were requested and which folders were added. `publish`
 * swaps in a new scan built from a list of entries.
 */
#pragma once

#include "editor/RecordingDesktop.h"
#include "editor/browsers/WavBrowser.h"
#include "editor/window/DesktopServices.h"

#include <map>

namespace vurutest
{
/** A library whose scans, busy flag and folder saving the test sets by hand. */
struct ScriptedLibrary
{
    struct State
    {
        // Starts as an empty scan, so `getCurrentScan` returns a non-null scan before any
        // `publish`.
        std::shared_ptr<const WaveScan> scan = std::make_shared<WaveScan>();
        bool busy = false;
        bool folderSaves = true;
        // Counts calls to `requestRescan`; nothing else changes it.
        int rescanRequests = 0;
        juce::Array<juce::File> addedFolders;
        juce::File libraryFolder;
    };

    struct View : ombrel::editor::browsers::WavBrowser::Library
    {
        explicit View (std::shared_ptr<State> s) : state (std::move (s)) {}

        std::shared_ptr<const WaveScan> getCurrentScan() const override { return state->scan; }
        bool isBusy() const override { return state->busy; }
        void requestRescan() override { ++state->rescanRequests; }
        juce::File getLibraryFolder() const override { return state->libraryFolder; }

        bool addUserFolder (const juce::File& folder) override
        {
            // The folder is recorded even when `folderSaves` is false, so tests can see attempted
            // adds as well as accepted ones.
            state->addedFolders.add (folder);
            return state->folderSaves;
        }

        std::shared_ptr<State> state;
    };

    // Shared with every `View`, so the state outlives the `ScriptedLibrary` while the browser
    // still holds a view.
    std::shared_ptr<State> state = std::make_shared<State>();

    std::unique_ptr<ombrel::editor::browsers::WavBrowser::Library> view() const { return std::make_unique<View> (state); }

    /** Publishes a new scan of these entries (labels in first-seen order). */
    void publish (std::vector<WaveEntry> entries)
    {
        auto scan = std::make_shared<WaveScan>();

        // Labels are de-duplicated in first-seen order, e.g. entries labelled A, B, A give labels
        // A, B.
        for (auto& entry : entries)
            scan->labels.addIfNotAlreadyThere (entry.label);

        scan->entries = std::move (entries);
        // Replaces the scan pointer; a scan already returned to a caller stays alive through that
        // caller's `shared_ptr`.
        state->scan = std::move (scan);
    }
};

} // namespace vurutest
