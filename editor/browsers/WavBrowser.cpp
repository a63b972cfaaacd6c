/*
 * Shows a scanned WAV library as a filterable list and imports a WAV file into a source. The file
 * comes either from the selected row or from a file chooser. The library is reached only through
 * the Library interface, which ProcessLibrary adapts to a WaveLibrary. Importing goes only through
 * importFile, which returns an error text, empty on success. A 5 Hz timer picks up new scans,
 * rebuilds the folder filter while keeping the chosen folder, and refreshes the list. refreshList
 * rebuilds visibleRows, a list of indices into the scan's entries, then selects the first row and
 * enables the Load buttons to match.
 */
#include "WavBrowser.h"

#include "WavListModel.h"
#include "plugin/ParameterTable.h"
#include "theme/Theme.h"
#include "wav/WavImport.h"
#include "wav/WaveLibrary.h"

#include <cmath>

namespace ombrel::editor::browsers
{
namespace
{
    // Forwards each call to the WaveLibrary.
    struct ProcessLibrary : WavBrowser::Library
    {
        explicit ProcessLibrary (WaveLibrary& l) : library (l) {}

        std::shared_ptr<const WaveScan> getCurrentScan() const override { return library.getCurrentScan(); }
        bool isBusy() const override { return library.isBusy(); }
        void requestRescan() override { library.requestRescan(); }
        bool addUserFolder (const juce::File& folder) override { return library.addUserFolder (folder); }
        // The library folder is the directory that holds the folders file.
        juce::File getLibraryFolder() const override { return library.getFoldersFile().getParentDirectory(); }

        WaveLibrary& library;
    };

    juce::File documentsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }
} // namespace

std::unique_ptr<WavBrowser::Library> WavBrowser::viewOf (WaveLibrary& library)
{
    return std::make_unique<ProcessLibrary> (library);
}

WavBrowser::WavBrowser (std::unique_ptr<Library> libraryToUse, ImportFunction importFunction) :
    library (std::move (libraryToUse)), importFile (std::move (importFunction))
{
    // Both are used below without null checks, so both must be given.
    jassert (library != nullptr && importFile != nullptr);

    searchField.setTitle ("Search WAV library");
    searchField.setTextToShowWhenEmpty ("Search WAV name, folder or pack", studio::themeColoursOf (getLookAndFeel()).mix (0.67f));
    // Escape goes on to the window, which hides.
    searchField.setEscapeAndReturnKeysConsumed (false);
    // Every edit refilters the list.
    searchField.onTextChange = [this] { refreshList(); };
    addAndMakeVisible (searchField);

    folderFilter.addItem ("All folders", WavListModel::allFoldersId);
    // No notification is sent, so the list is not refreshed before the first scan is taken.
    folderFilter.setSelectedId (WavListModel::allFoldersId, juce::dontSendNotification);
    folderFilter.onChange = [this] { refreshList(); };
    addAndMakeVisible (folderFilter);

    addAndMakeVisible (statusLine);

    addFolderButton.onClick = [this] { addFolder(); };
    openLibraryButton.onClick = [this] { openLibraryFolder(); };
    rescanButton.onClick = [this] { library->requestRescan(); };

    for (auto* button : { &addFolderButton, &openLibraryButton, &rescanButton })
        addAndMakeVisible (*button);

    // Each source gets an Import button, which asks for a file, and a Load button, which loads the
    // selected row.
    for (int s = 0; s < numSources; ++s)
    {
        auto& import = importButtons[(size_t) s];
        import.setButtonText ("Import " + ombrel::sourceLetter (s));
        import.onClick = [ this, s ] { chooseFileToImport (s);
    };
    addAndMakeVisible (import);

    auto& load = loadButtons[(size_t) s];
    load.setButtonText ("Load " + ombrel::sourceLetter (s));
    load.onClick = [this, s] { loadSelected (s); };
    // Stays disabled until a row holding an entry is selected, because enableLoadButtons drives
    // it.
    load.setEnabled (false);
    addAndMakeVisible (load);
}

fileList.setRowHeight (rowHeight);
addAndMakeVisible (fileList);

setSize (740, 500);

// Filled before the window first shows.
timerCallback();
// The scan is polled rather than notified. Each tick also refreshes the status line, so the
// library's busy state shows while it scans.
startTimerHz (5);
} // namespace ombrel::editor::browsers

WavBrowser::~WavBrowser()
{
    // The timer is stopped first so no tick reaches a browser being destroyed.
    stopTimer();
    // Detaches the list from its model before the members it reads are destroyed.
    fileList.setModel (nullptr);
}

//==============================================================================
void WavBrowser::timerCallback()
{
    // Scans are compared by pointer, so only a new scan object rebuilds the filter and the list.
    auto latest = library->getCurrentScan();

    if (latest != nullptr && latest != scan)
    {
        // Read before clearing the filter, because clearing loses the selected item's text.
        const auto previousLabel = selectedFolderLabel();
        scan = std::move (latest);

        folderFilter.clear (juce::dontSendNotification);
        folderFilter.addItem ("All folders", WavListModel::allFoldersId);

        for (int i = 0; i < scan->labels.size(); ++i)
            folderFilter.addItem (scan->labels[i], i + 2);

        // Reselects the previous folder by its label among the new labels, because the IDs can
        // shift between scans.
        folderFilter.setSelectedId (WavListModel::folderIdAfterRescan (scan->labels, previousLabel), juce::dontSendNotification);
        refreshList();
    }

    updateStatus();
}

juce::String WavBrowser::selectedFolderLabel() const
{
    // An empty label stands for all folders.
    return folderFilter.getSelectedId() > WavListModel::allFoldersId ? folderFilter.getText() : juce::String();
}

void WavBrowser::refreshList()
{
    // Deselected first so the selection never refers to rows that are about to be replaced.
    fileList.deselectAllRows();
    visibleRows.clear();

    if (scan != nullptr)
        visibleRows = WavListModel::filterEntries (*scan, selectedFolderLabel(), searchField.getText());

    fileList.updateContent();
    fileList.repaint();

    // An empty list leaves nothing selected, and getSelectedRow then disables the Load buttons.
    if (! visibleRows.empty())
        fileList.selectRow (0);

    enableLoadButtons (fileList.getSelectedRow());
    updateStatus();
}

void WavBrowser::updateStatus()
{
    statusLine.setText (WavListModel::statusText (library->isBusy(), message, (int) visibleRows.size()),
                        juce::dontSendNotification);
}

void WavBrowser::importIntoSource (int source, const juce::File& file)
{
    // An empty text means success, and anything else is shown as a warning.
    const auto error = importFile (source, file);

    if (error.isNotEmpty())
    {
        window::desktopServices().showWarning (this, "WAV import", error);
        return;
    }

    // The message stays in the status line until the next import replaces it.
    message = WavListModel::loadedMessage (source, file);
    updateStatus();
}

const WaveEntry* WavBrowser::entryForRow (int row) const
{
    // visibleRows holds indices into scan->entries, so each row is checked against the list's size
    // before it is used.
    if (scan == nullptr || row < 0 || (size_t) row >= visibleRows.size())
        return nullptr;

    return &scan->entries[visibleRows[(size_t) row]];
}

//==============================================================================
void WavBrowser::addFolder()
{
    window::ChooserRequest request;
    request.title = "Add a folder of WAV files";
    request.startFile = documentsFolder();
    // With canSelectDirectories, the chooser returns a folder rather than files.
    request.patterns = "*";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

    window::desktopServices().chooseFile (chooser, *this, request,
                                          [this] (const juce::File& folder)
                                          {
                                              // A default File means the chooser was cancelled.
                                              if (folder == juce::File())
                                                  return;

                                              // It shows up after the rescan that adding it starts.
                                              if (! library->addUserFolder (folder))
                                                  window::desktopServices().showWarning (this, "WAV library",
                                                                                         "The folder could not be saved.");
                                          });
}

void WavBrowser::openLibraryFolder()
{
    const auto folder = library->getLibraryFolder();

    // createDirectory also succeeds on an existing folder. If it cannot be made, nothing is shown.
    if (folder.createDirectory().wasOk() && folder.isDirectory())
        window::desktopServices().revealFolder (folder);
}

void WavBrowser::chooseFileToImport (int source)
{
    window::ChooserRequest request;
    request.title = "Import WAV";
    request.startFile = documentsFolder();
    request.patterns = ombrel::sampleFilePatterns;
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    window::desktopServices().chooseFile (chooser, *this, request,
                                          [this, source] (const juce::File& file)
                                          {
                                              // A cancelled chooser imports nothing.
                                              if (file != juce::File())
                                                  importIntoSource (source, file);
                                          });
}

void WavBrowser::loadSelected (int source)
{
    // With no row selected, entryForRow gives null and nothing is loaded.
    if (auto* entry = entryForRow (fileList.getSelectedRow()))
        importIntoSource (source, juce::File (entry->path));
}

void WavBrowser::enableLoadButtons (int selectedRow)
{
    const bool valid = entryForRow (selectedRow) != nullptr;

    for (auto& load : loadButtons)
        load.setEnabled (valid);
}

//==============================================================================
int WavBrowser::getNumRows()
{
    return (int) visibleRows.size();
}

void WavBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto* entry = entryForRow (row);

    // Rows past the visible list draw nothing.
    if (entry == nullptr)
        return;

    const auto& colours = studio::themeColoursOf (getLookAndFeel());
    g.fillAll (colours.mix (rowIsSelected ? 0.26f : 0.025f));

    g.setColour (rowIsSelected ? colours.accent : colours.contrast());
    g.setFont (juce::Font (13.0f));
    // The file name takes the top 16 px in the larger font, and the detail line fills the rest of
    // the row.
    g.drawFittedText (juce::File (entry->path).getFileName(), 8, 1, width - 16, 16, juce::Justification::centredLeft, 1);

    g.setColour (colours.mix (0.67f));
    g.setFont (juce::Font (10.0f));
    g.drawFittedText (WavListModel::detailLine (*entry), 8, 16, width - 16, height - 16, juce::Justification::centredLeft, 1);
}

void WavBrowser::selectedRowsChanged (int lastRowSelected)
{
    enableLoadButtons (lastRowSelected);
}

void WavBrowser::paint (juce::Graphics& g)
{
    g.fillAll (studio::themeColoursOf (getLookAndFeel()).mix (0.07f));
}

std::vector<juce::Rectangle<int>> WavBrowser::topBarCells (juce::Rectangle<int> bar, const std::vector<float>& textWidths,
                                                           float fontHeight)
{
    // A text button keeps up to 0.6 × the font height clear at each side, and the
    // cell a margin of 2 px around the button.
    const int padding = 2 * juce::roundToInt (fontHeight * 0.6f) + 2 * 2 + 2;
    // The padding comes from the font. For example, a font height of 14 gives 2 × roundToInt (8.4)
    // + 4 + 2 = 22 px.
    std::vector<int> widths;
    int needed = 0;

    for (auto w : textWidths)
    {
        // For example, a 50.3 px text gets 51 + 22 = 73 px.
        widths.push_back ((int) std::ceil (w) + padding);
        needed += widths.back();
    }

    const int count = (int) widths.size();

    if (count == 0)
        return {};

    const int spare = bar.getWidth() - needed;

    // When the texts do not fit, the cells are made equal and the text is left for the buttons to
    // fit.
    if (spare < 0)
        for (auto& w : widths)
            w = bar.getWidth() / count;
    else
        for (int i = 0; i < count; ++i)
            widths[(size_t) i] += spare / count + (i < spare % count ? 1 : 0);

    std::vector<juce::Rectangle<int>> cells;

    for (auto w : widths)
        cells.push_back (bar.removeFromLeft (w));

    return cells;
}

void WavBrowser::resized()
{
    constexpr int cellMargin = 2;
    auto area = getLocalBounds().reduced (12);

    const auto topBar = area.removeFromTop (32);
    const std::vector<juce::TextButton*> topButtons{ &addFolderButton,  &openLibraryButton, &rescanButton,    &importButtons[0],
                                                     &importButtons[1], &importButtons[2],  &importButtons[3] };
    // The font is measured at the height the buttons get inside their margins, so the widths match
    // what the buttons draw.
    const auto font = getLookAndFeel().getTextButtonFont (addFolderButton, topBar.getHeight() - 2 * cellMargin);
    std::vector<float> textWidths;

    for (auto* button : topButtons)
        textWidths.push_back (font.getStringWidthFloat (button->getButtonText()));

    const auto cells = topBarCells (topBar, textWidths, font.getHeight());

    // topBarCells returns one cell per measured width, so cells and buttons line up index for
    // index.
    for (size_t i = 0; i < topButtons.size(); ++i)
        topButtons[i]->setBounds (cells[i].reduced (cellMargin));

    auto filterRow = area.removeFromTop (34);
    // The folder filter takes up to 230 px at the right, and the search field takes the rest.
    folderFilter.setBounds (filterRow.removeFromRight (std::min (230, filterRow.getWidth())).reduced (cellMargin));
    searchField.setBounds (filterRow.reduced (cellMargin));

    auto bottomRow = area.removeFromBottom (34);
    std::array<juce::Rectangle<int>, numSources> loadCells;

    // Cells are taken from the right starting with the last source, so source 0's button ends up
    // leftmost. Each cell is at most 88 px wide.
    for (int s = numSources; --s >= 0;)
        loadCells[(size_t) s] = bottomRow.removeFromRight (std::min (88, bottomRow.getWidth()));

    for (int s = 0; s < numSources; ++s)
        loadButtons[(size_t) s].setBounds (loadCells[(size_t) s].reduced (cellMargin));

    // The status line gets whatever room the Load buttons leave.
    statusLine.setBounds (bottomRow.reduced (cellMargin));
    fileList.setBounds (area.reduced (cellMargin));
}

void WavBrowser::lookAndFeelChanged()
{
    // The placeholder colour comes from the theme, so it is set again whenever the look and feel
    // changes.
    searchField.setTextToShowWhenEmpty ("Search WAV name, folder or pack", studio::themeColoursOf (getLookAndFeel()).mix (0.67f));
    fileList.repaint();
    repaint();
}
} // namespace ombrel::editor::browsers
