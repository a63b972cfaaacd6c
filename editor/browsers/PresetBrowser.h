#pragma once

#include "PresetThumbnail.h"
#include "SearchField.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class Processor;

namespace ombrel::editor::browsers
{
/** The factory kick browser: a searchable, sortable list with a small waveform in
    every row, a favourites filter, a larger waveform of the selected kick, and
    buttons that audition the kick or load it into source A … D.

    The sixteen waveforms are rendered once, in the constructor; painting only reads
    their summaries. Favourites live in the processor's state (never undoable);
    search text, sort and filter belong to the browser and are not saved.

    Threads: message thread only.
*/
class PresetBrowser : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int numSources = 4;
    static constexpr int rowHeight = 26;
    static constexpr int defaultWidth = 660, defaultHeight = 570;

    /** Loads factory preset 0 … 15 into source 0 … 3. */
    using LoadFunction = std::function<void (int source, int preset)>;

    /** Renders factory preset 0 … 15 alone, mono. */
    using RenderFunction = std::function<juce::AudioBuffer<float> (int preset)>;

    /** Loads through the processor's "Load source" edit. */
    static LoadFunction loadInto (Processor& target);

    /** The processor's offline render of the preset alone at note 36, full length. */
    static RenderFunction renderWith (Processor& renderer);

    PresetBrowser (Processor& processorToUse, LoadFunction loadToUse, RenderFunction render);
    PresetBrowser (Processor& processorToUse, LoadFunction loadToUse);
    ~PresetBrowser() override;

    /** Filters and sorts the rows again, keeping the selected preset selected when
        it is still listed, otherwise selecting row 0; then updates the buttons.
    */
    void refreshList();

    /** Enables the buttons for the selected preset and sets the favourite button's text. */
    void updateButtons();

    /** The preset of the selected row, or −1. */
    int selectedPreset() const;

    /** The preset a list row shows, or −1 for a row outside the list. */
    int presetForRow (int row) const;

    const std::vector<int>& getRows() const noexcept { return rows; }
    const PresetThumbnail::Summary& getThumbnail (int preset) const { return thumbnails[(size_t) preset]; }
    juce::Rectangle<int> getWaveformStrip() const noexcept { return waveformStrip; }

    SearchField& getSearchField() noexcept { return searchField; }
    juce::ComboBox& getSortSelector() noexcept { return sortSelector; }
    juce::ToggleButton& getFavouritesFilter() noexcept { return favouritesFilter; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::TextButton& getFavouriteButton() noexcept { return favouriteButton; }
    juce::TextButton& getLoadButton (int source) { return loadButtons[(size_t) source]; }
    juce::ListBox& getList() noexcept { return list; }

    //==============================================================================
    /** The component in each row: four buttons that load the row's preset into A … D. */
    class RowButtons : public juce::Component
    {
    public:
        explicit RowButtons (PresetBrowser& owner);

        void setPreset (int preset);
        int getPreset() const noexcept { return preset; }
        juce::TextButton& getButton (int source) { return buttons[(size_t) source]; }

        void resized() override;

    private:
        PresetBrowser& owner;
        int preset = -1;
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
    void preview();
    void toggleFavourite();
    void load (int source, int preset);
    int favouriteMask() const;

    Processor& processor;
    LoadFunction loadFunction;
    std::array<PresetThumbnail::Summary, 16> thumbnails;
    std::vector<int> rows;
    juce::Rectangle<int> waveformStrip;

    SearchField searchField;
    juce::ComboBox sortSelector;
    juce::ToggleButton favouritesFilter{ "Favourites" };
    juce::TextButton previewButton{ "Preview" }, favouriteButton{ "Favourite" };
    std::array<juce::TextButton, numSources> loadButtons;
    juce::ListBox list{ "Vuru presets", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace ombrel::editor::browsers
