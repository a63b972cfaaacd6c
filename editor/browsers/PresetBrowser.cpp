#include "PresetBrowser.h"

#include "PresetListModel.h"
#include "plugin/NoteSetup.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"
#include "theme/Theme.h"

namespace ombrel::editor::browsers
{
namespace
{
    const juce::String searchPlaceholder = "Search name or style";

    bool isPreset (int preset)
    {
        return preset >= 0 && preset < ombrel::numFactoryPresets;
    }
} // namespace

PresetBrowser::LoadFunction PresetBrowser::loadInto (Processor& target)
{
    return [&target] (int source, int preset) { target.model.loadSource (source, preset); };
}

PresetBrowser::RenderFunction PresetBrowser::renderWith (Processor& renderer)
{
    // Source A's lane alone, playing the preset's values with no WAV.
    return [&renderer] (int preset) { return renderer.renderVuru (1, preset, 0, ombrel::defaultNote); };
}

PresetBrowser::PresetBrowser (Processor& processorToUse, LoadFunction loadToUse) :
    PresetBrowser (processorToUse, std::move (loadToUse), renderWith (processorToUse))
{
}

PresetBrowser::PresetBrowser (Processor& processorToUse, LoadFunction loadToUse, RenderFunction render) :
    processor (processorToUse), loadFunction (std::move (loadToUse))
{
    jassert (loadFunction != nullptr && render != nullptr);
    static_assert (std::tuple_size_v<decltype (thumbnails)> == ombrel::numFactoryPresets);

    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
    {
        const auto buffer = render (p);
        thumbnails[(size_t) p] = PresetThumbnail::summarise (buffer.getNumChannels() > 0 ? buffer.getReadPointer (0) : nullptr,
                                                             buffer.getNumSamples());
    }

    searchField.setTitle ("Search presets by name or style");
    // Escape goes on to the window, which hides.
    searchField.setEscapeAndReturnKeysConsumed (false);
    searchField.onTextChange = [this] { refreshList(); };
    addAndMakeVisible (searchField);

    sortSelector.addItem ("Name", PresetListModel::sortByName);
    sortSelector.addItem ("Root note", PresetListModel::sortByRootNote);
    sortSelector.addItem ("Duration", PresetListModel::sortByDuration);
    sortSelector.setTextWhenNothingSelected ("Sort by");
    sortSelector.onChange = [this] { refreshList(); };
    addAndMakeVisible (sortSelector);

    favouritesFilter.onClick = [this] { refreshList(); };
    addAndMakeVisible (favouritesFilter);

    previewButton.onClick = [this] { preview(); };
    favouriteButton.onClick = [this] { toggleFavourite(); };
    addAndMakeVisible (previewButton);
    addAndMakeVisible (favouriteButton);

    for (int s = 0; s < numSources; ++s)
    {
        auto& button = loadButtons[(size_t) s];
        button.setButtonText ("Load " + ombrel::sourceLetter (s));
        button.onClick = [this, s] { load (s, selectedPreset()); };
        addAndMakeVisible (button);
    }

    list.setRowHeight (rowHeight);
    addAndMakeVisible (list);

    lookAndFeelChanged();
    setSize (defaultWidth, defaultHeight);
    refreshList();
}

PresetBrowser::~PresetBrowser()
{
    list.setModel (nullptr);
}

//==============================================================================
int PresetBrowser::favouriteMask() const
{
    return processor.model.favouriteKicks();
}

int PresetBrowser::presetForRow (int row) const
{
    return row >= 0 && (size_t) row < rows.size() ? rows[(size_t) row] : -1;
}

int PresetBrowser::selectedPreset() const
{
    return presetForRow (list.getSelectedRow());
}

void PresetBrowser::refreshList()
{
    const int remembered = selectedPreset();
    list.deselectAllRows();

    rows = PresetListModel::listedPresets (searchField.getText(), favouritesFilter.getToggleState(), favouriteMask(),
                                           sortSelector.getSelectedId());
    list.updateContent();
    list.repaint();

    const int row = PresetListModel::rowToSelect (rows, remembered);

    if (row >= 0)
        list.selectRow (row, false, true);

    updateButtons();
}

void PresetBrowser::updateButtons()
{
    const int preset = selectedPreset();
    const bool valid = isPreset (preset);

    previewButton.setEnabled (valid);
    favouriteButton.setEnabled (valid);
    favouriteButton.setButtonText (PresetListModel::favouriteButtonText (preset, favouriteMask()));

    for (auto& button : loadButtons)
        button.setEnabled (valid);

    repaint();
}

void PresetBrowser::preview()
{
    const int preset = selectedPreset();

    if (isPreset (preset))
        processor.postPreview (ombrel::previewFactoryPreset + preset);
}

void PresetBrowser::toggleFavourite()
{
    const int preset = selectedPreset();

    if (! isPreset (preset))
        return;

    processor.model.setFavouriteKicks (PresetListModel::toggledFavourite (favouriteMask(), preset));
    refreshList();
}

void PresetBrowser::load (int source, int preset)
{
    if (isPreset (preset))
        loadFunction (source, preset);
}

//==============================================================================
PresetBrowser::RowButtons::RowButtons (PresetBrowser& ownerToUse) : owner (ownerToUse)
{
    // A click between the buttons reaches the list and selects the row.
    setInterceptsMouseClicks (false, true);

    for (int s = 0; s < numSources; ++s)
    {
        auto& button = buttons[(size_t) s];
        button.setButtonText (ombrel::sourceLetter (s));
        button.onClick = [this, s] { owner.load (s, preset); };
        addAndMakeVisible (button);
    }
}

void PresetBrowser::RowButtons::setPreset (int presetToShow)
{
    preset = presetToShow;

    for (int s = 0; s < numSources; ++s)
        buttons[(size_t) s].setTitle (PresetListModel::rowButtonTitle (preset, s));
}

void PresetBrowser::RowButtons::resized()
{
    auto area = getLocalBounds();
    area = area.removeFromRight (std::min (128, area.getWidth()));

    for (int s = 0; s < numSources; ++s)
        buttons[(size_t) s].setBounds (area.getX() + 4 + 31 * s, 2, 27, getHeight() - 4);
}

//==============================================================================
int PresetBrowser::getNumRows()
{
    return (int) rows.size();
}

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool rowIsSelected)
{
    const int preset = presetForRow (row);

    if (! isPreset (preset))
        return;

    const auto& colours = studio::themeColoursOf (getLookAndFeel());
    g.fillAll (colours.mix (rowIsSelected ? 0.26f : 0.025f));

    g.setColour (colours.mix (0.14f));
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);

    PresetThumbnail::draw (g, thumbnails[(size_t) preset], { 12, 2, 145, h - 4 },
                           rowIsSelected ? colours.accent : colours.secondary);

    g.setColour (rowIsSelected ? colours.accent : colours.contrast());
    g.setFont (juce::Font (13.0f));
    g.drawText (PresetListModel::rowName (preset, PresetListModel::isFavourite (favouriteMask(), preset)), 172, 0, 240, h,
                juce::Justification::centredLeft, true);
    g.drawText (PresetListModel::rowDetail (preset), 405, 0, w - 539, h, juce::Justification::centredRight, true);
}

juce::Component* PresetBrowser::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* rowButtons = dynamic_cast<RowButtons*> (existing);
    const int preset = presetForRow (row);

    if (! isPreset (preset))
    {
        delete existing;
        return nullptr;
    }

    if (rowButtons == nullptr)
    {
        delete existing;
        rowButtons = new RowButtons (*this);
    }

    rowButtons->setPreset (preset);
    return rowButtons;
}

void PresetBrowser::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    // The first click of the pair has selected the row.
    previewButton.triggerClick();
}

void PresetBrowser::selectedRowsChanged (int)
{
    updateButtons();
}

juce::String PresetBrowser::getNameForRow (int row)
{
    // What a screen reader announces for the row.
    const int preset = presetForRow (row);
    return isPreset (preset)
               ? juce::String (ombrel::factoryPresets[(size_t) preset].name) + ", " + PresetListModel::rowDetail (preset)
               : juce::String();
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& colours = studio::themeColoursOf (getLookAndFeel());
    g.fillAll (colours.mix (0.07f));

    const int preset = selectedPreset();

    if (isPreset (preset))
        PresetThumbnail::draw (g, thumbnails[(size_t) preset], waveformStrip, colours.accent);
}

void PresetBrowser::resized()
{
    constexpr int cellMargin = 2;
    auto area = getLocalBounds().reduced (12);

    auto topBar = area.removeFromTop (30);
    searchField.setBounds (topBar.removeFromLeft (365).reduced (cellMargin));
    sortSelector.setBounds (topBar.removeFromLeft (130).reduced (cellMargin));
    favouritesFilter.setBounds (topBar.reduced (cellMargin));

    auto bottomBar = area.removeFromBottom (31);
    const int slotWidth = bottomBar.getWidth() / 6;

    for (auto* button : { &previewButton, &favouriteButton, &loadButtons[0], &loadButtons[1], &loadButtons[2], &loadButtons[3] })
        button->setBounds (bottomBar.removeFromLeft (slotWidth).reduced (cellMargin));

    waveformStrip = area.removeFromBottom (60).reduced (3);
    list.setBounds (area.reduced (cellMargin));
}

void PresetBrowser::lookAndFeelChanged()
{
    searchField.setTextToShowWhenEmpty (searchPlaceholder, studio::themeColoursOf (getLookAndFeel()).mix (0.67f));
    list.repaint();
    repaint();
}
} // namespace ombrel::editor::browsers
