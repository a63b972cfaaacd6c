#pragma once

#include "PresetThumbnail.h"
#include "SearchField.h"
#include "UserKickActions.h"

#include "plugin/KickLibrary.h"
#include "plugin/KickList.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Processor;

namespace ombrel::editor::browsers
{
/** The kick browser: the sixteen factory kicks and the user's own kicks (the "Kicks"
    folder of the library folder) in one searchable, sortable list with a small
    waveform in every row, a Factory / User / All choice, a favourites filter, a
    larger waveform of the selected kick, and buttons that audition the kick or load
    it into source A … D. The user's kicks can be saved from the edit source, renamed,
    deleted and shown in their folder.

    The sixteen factory waveforms are rendered once, in the constructor; a user
    kick's when it is first listed (again only when its file changes); painting only
    reads their summaries. Factory favourites live in the processor's state (never
    undoable), the user's in the library's favourites file; search text, origin, sort
    and filter belong to the browser and are not saved. The library is read again by
    rescan (the window calls it each time it is shown), after every change the
    browser makes, and never otherwise.

    The previous/next arrows beside the editor's source boxes call stepSource, which
    steps through the list as it stands now, also while the window is hidden.

    Threads: message thread only.
*/
class PresetBrowser : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int numSources = 4;
    static constexpr int rowHeight = 26;
    static constexpr int defaultWidth = 660, defaultHeight = 601;

    /** Where a user kick's row carries its mark: a bar at the left edge. */
    static constexpr int userMarkX = 3, userMarkWidth = 3;

    /** Loads factory preset 0 … 15 into source 0 … 3. */
    using LoadFunction = std::function<void (int source, int preset)>;

    /** Renders factory preset 0 … 15 alone, mono. */
    using RenderFunction = std::function<juce::AudioBuffer<float> (int preset)>;

    /** Loads a kick file into source 0 … 3; returns the message naming the file when
        it is refused (nothing is loaded then), else an empty string.
    */
    using KickLoadFunction = std::function<juce::String (int source, const juce::File& kickFile)>;

    /** Renders a user kick alone, mono. */
    using KickRenderFunction = std::function<juce::AudioBuffer<float> (const ombrel::Kick& kick)>;

    /** Loads through the processor's "Load source" edit. */
    static LoadFunction loadInto (Processor& target);

    /** The processor's offline render of the preset alone at note 36, full length. */
    static RenderFunction renderWith (Processor& renderer);

    /** Loads through loadKickFileIntoSource (one "Load source" step). */
    static KickLoadFunction loadKickInto (Processor& target);

    /** The processor's offline render of a user kick alone at note 36, full length,
        as renderWith renders a factory preset.
    */
    static KickRenderFunction renderKickWith (Processor& renderer);

    /** A browser of the user's library folder (getLibraryFolder()) unless another is given. */
    PresetBrowser (Processor& processorToUse, LoadFunction loadToUse, RenderFunction render,
                   std::optional<juce::File> libraryFolder = std::nullopt);
    PresetBrowser (Processor& processorToUse, LoadFunction loadToUse);
    ~PresetBrowser() override;

    //==============================================================================
    /** Replaces how user kicks are loaded and rendered (tests count them), then
        reads the library again.
    */
    void setKickFunctions (KickLoadFunction load, KickRenderFunction render);

    /** Reads the user kicks of another library folder (tests use a temporary one). */
    void setLibraryFolder (const juce::File& libraryFolder);

    const KickLibrary& getLibrary() const noexcept { return library; }

    /** The source "Save kick…" saves; source A unless given. */
    void setEditSourceProvider (std::function<int()> provider);

    /** Reads the "Kicks" folder again, keeping the selected kick selected while it is
        still listed. A kick file that cannot be read is left out and named in one
        warning (each only once while it stays unreadable).
    */
    void rescan();

    /** Loads the kick before (direction −1) or after (+1) the one a source holds in
        the list as it stands now (origin, favourites, search, sort), as one "Load
        source" step: going round at either end; from a kick the list does not hold,
        next gives the first and previous the last. False when there is nothing to
        load (an empty list, or one holding only the source's kick) or the kick file
        is refused (the warning names it).
    */
    bool stepSource (int source, int direction);

    //==============================================================================
    /** Filters and sorts the rows again, keeping the selected kick selected when it
        is still listed, otherwise selecting row 0; then updates the buttons.
    */
    void refreshList();

    /** Enables the buttons for the selected kick and sets the favourite button's text. */
    void updateButtons();

    /** The kick of the selected row, or nothing. */
    std::optional<KickList::Entry> selectedEntry() const;

    /** The listed kick of a row; nothing for a row outside the list. */
    std::optional<KickList::Entry> entryForRow (int row) const;

    /** The factory preset of the selected row, or −1 (none, or a user kick). */
    int selectedPreset() const;

    /** The factory preset a list row shows, or −1 (a user kick, or outside the list). */
    int presetForRow (int row) const;

    /** The listed kicks, in row order. */
    const std::vector<KickList::Entry>& getEntries() const noexcept { return rows; }

    /** The factory preset of each row, −1 for a user kick's. */
    std::vector<int> getRows() const;

    /** A user kick's file (an invalid File for a factory kick or one not in the library). */
    juce::File fileOf (const KickList::Key& key) const;

    const PresetThumbnail::Summary& getThumbnail (int preset) const { return thumbnails[(size_t) preset]; }
    const PresetThumbnail::Summary& getThumbnail (const KickList::Key& key) const;
    juce::Rectangle<int> getWaveformStrip() const noexcept { return waveformStrip; }

    /** The large waveform of the selected kick: one {min, max} column per pixel of
        the strip, from the kick's full render; made again when the strip's size or
        the selection changes (empty with nothing selected).
    */
    const std::vector<PresetThumbnail::Column>& getStripColumns() const noexcept { return stripColumns; }

    SearchField& getSearchField() noexcept { return searchField; }
    juce::ComboBox& getSortSelector() noexcept { return sortSelector; }
    juce::ComboBox& getOriginSelector() noexcept { return originSelector; }
    juce::ToggleButton& getFavouritesFilter() noexcept { return favouritesFilter; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::TextButton& getFavouriteButton() noexcept { return favouriteButton; }
    juce::TextButton& getLoadButton (int source) { return loadButtons[(size_t) source]; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getRenameButton() noexcept { return renameButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getShowFolderButton() noexcept { return showFolderButton; }
    juce::ListBox& getList() noexcept { return list; }

    //==============================================================================
    /** The component in each row: four buttons that load the row's kick into A … D. */
    class RowButtons : public juce::Component
    {
    public:
        explicit RowButtons (PresetBrowser& owner);

        /** Shows a factory preset's row. */
        void setPreset (int preset);

        /** Shows any kick's row. */
        void setEntry (const KickList::Entry& entry);

        int getPreset() const noexcept { return entry.key.preset; }
        const KickList::Entry& getEntry() const noexcept { return entry; }
        juce::TextButton& getButton (int source) { return buttons[(size_t) source]; }

        void resized() override;

    private:
        PresetBrowser& owner;
        KickList::Entry entry;
        std::array<juce::TextButton, numSources> buttons;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowButtons)
    };

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::String getNameForRow (int row) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    struct UserKick
    {
        juce::File file;
        std::shared_ptr<const ombrel::Kick> kick;
        juce::Time modified;
        juce::int64 size = 0;
        PresetThumbnail::Summary thumbnail{};
        std::shared_ptr<const juce::AudioBuffer<float>> render;
    };

    /** The render of a listed kick (null when there is none). */
    const juce::AudioBuffer<float>* renderOf (const KickList::Key& key) const;
    void updateStrip();

    void preview();
    void toggleFavourite();
    void load (int source, const KickList::Entry& entry);
    bool loadEntry (int source, const KickList::Entry& entry);
    int favouriteMask() const;
    int editSource() const;
    std::vector<KickList::Entry> allEntries() const;
    KickList::Key keyOfSource (int source) const;
    void selectKey (const KickList::Key& key);

    void askToSave();
    void askToRename();
    void askToDelete();
    void showInFolder();
    void warn (const juce::String& title, const juce::String& message);

    Processor& processor;
    LoadFunction loadFunction;
    KickLoadFunction kickLoadFunction;
    KickRenderFunction kickRender;
    std::function<int()> editSourceProvider;
    KickLibrary library;
    UserKickActions actions;
    std::array<PresetThumbnail::Summary, 16> thumbnails;
    std::array<juce::AudioBuffer<float>, 16> renders;
    std::vector<PresetThumbnail::Column> stripColumns;
    std::optional<KickList::Key> stripKey;
    std::vector<UserKick> userKicks;
    juce::StringArray userFavourites, reportedRefusals;
    std::vector<KickList::Entry> rows;
    juce::Rectangle<int> waveformStrip;

    SearchField searchField;
    juce::ComboBox sortSelector, originSelector;
    juce::ToggleButton favouritesFilter{ "Favourites" };
    juce::TextButton previewButton{ "Preview" }, favouriteButton{ "Favourite" };
    std::array<juce::TextButton, numSources> loadButtons;
    juce::TextButton saveButton{ "Save kick..." }, renameButton{ "Rename..." }, deleteButton{ "Delete" },
        showFolderButton{ "Show in folder" };
    juce::ListBox list{ "Vuru presets", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace ombrel::editor::browsers
