#pragma once

#include "SearchField.h"
#include "editor/window/DesktopServices.h"
#include "wav/WaveEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class WaveLibrary;

namespace ombrel::editor::browsers
{
/** The WAV library browser: a searchable list of every WAV file the library has
    found, filtered by folder, with buttons that load the selected file into a
    source, import any WAV file, add a folder, rescan and show the library folder.

    It never scans by itself: it shows the library's latest snapshot and looks for
    a newer one five times a second.

    Threads: message thread only.
*/
class WavBrowser : public juce::Component, public juce::ListBoxModel, public juce::Timer
{
public:
    static constexpr int numSources = 4;
    static constexpr int rowHeight = 32;

    /** What the browser uses of the library (a test can stand in for it). */
    struct Library
    {
        virtual ~Library() = default;
        virtual std::shared_ptr<const WaveScan> getCurrentScan() const = 0;
        virtual bool isBusy() const = 0;
        virtual void requestRescan() = 0;
        virtual bool addUserFolder (const juce::File& folder) = 0;
        virtual juce::File getLibraryFolder() const = 0;
    };

    /** The library of the process, seen through Library. It must outlive the result. */
    static std::unique_ptr<Library> viewOf (WaveLibrary& library);

    /** The top bar's cells, left to right, for buttons whose texts are this wide:
        each cell gets its text's width plus padding for the button's edges, and
        the rest of the bar is shared out evenly, so that no text has to be drawn
        smaller to fit. Cells are as wide as the bar allows when it is too narrow.
    */
    static std::vector<juce::Rectangle<int>> topBarCells (juce::Rectangle<int> bar, const std::vector<float>& textWidths,
                                                          float fontHeight);

    /** Loads a WAV file into source 0 … 3 as one undoable step; returns the message
        to show when it fails, an empty string on success.
    */
    using ImportFunction = std::function<juce::String (int source, const juce::File& file)>;

    WavBrowser (std::unique_ptr<Library> library, ImportFunction importFile);
    ~WavBrowser() override;

    /** Picks up a newer scan (keeping the folder filter's label when it is still
        there) and refreshes the status line.
    */
    void timerCallback() override;

    /** Re-applies the folder filter and the search text; selects the first row. */
    void refreshList();

    /** Sets the status line from the library's state, the message and the rows. */
    void updateStatus();

    /** Loads a file into a source; a failure shows the "WAV import" warning, a
        success becomes the status message.
    */
    void importIntoSource (int source, const juce::File& file);

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    //==============================================================================
    /** The entry a list row shows, or nullptr for a row outside the list. */
    const WaveEntry* entryForRow (int row) const;

    const std::vector<size_t>& getVisibleRows() const noexcept { return visibleRows; }
    const juce::String& getMessage() const noexcept { return message; }
    const std::shared_ptr<const WaveScan>& getScan() const noexcept { return scan; }

    SearchField& getSearchField() noexcept { return searchField; }
    juce::ComboBox& getFolderFilter() noexcept { return folderFilter; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    juce::ListBox& getFileList() noexcept { return fileList; }
    juce::TextButton& getAddFolderButton() noexcept { return addFolderButton; }
    juce::TextButton& getOpenLibraryButton() noexcept { return openLibraryButton; }
    juce::TextButton& getRescanButton() noexcept { return rescanButton; }
    juce::TextButton& getImportButton (int source) { return importButtons[(size_t) source]; }
    juce::TextButton& getLoadButton (int source) { return loadButtons[(size_t) source]; }

private:
    void addFolder();
    void openLibraryFolder();
    void chooseFileToImport (int source);
    void loadSelected (int source);
    void enableLoadButtons (int selectedRow);
    juce::String selectedFolderLabel() const;

    std::unique_ptr<Library> library;
    ImportFunction importFile;

    std::shared_ptr<const WaveScan> scan;
    std::vector<size_t> visibleRows;

    SearchField searchField;
    juce::ComboBox folderFilter;
    juce::Label statusLine;
    juce::String message;
    juce::TextButton addFolderButton{ "Add folder" }, openLibraryButton{ "Open Library" }, rescanButton{ "Rescan" };
    std::array<juce::TextButton, numSources> importButtons, loadButtons;
    juce::ListBox fileList{ "WAV files", this };
    window::ChooserSlot chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavBrowser)
};
} // namespace ombrel::editor::browsers
