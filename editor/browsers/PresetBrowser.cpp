/*
 * Lists the factory presets and the user's own kick files in one filterable, sortable list, and
 * lets the user preview, favourite, load into a source, save, rename and delete them. The
 * constructor renders every factory preset once into renders and thumbnails. rescan reads the kick
 * library, renders only kicks whose file changed, then calls refreshList, which rebuilds rows
 * through KickList::listed and restores the selection. Selection changes pass through
 * updateButtons into updateStrip, which rebuilds the waveform strip. The list box callbacks at the
 * end read rows, and library edits go through actions, whose callback rescans and selects the
 * given kick.
 */
#include "PresetBrowser.h"

#include "PresetListModel.h"
#include "PresetRowLayout.h"
#include "common/LibraryFolder.h"
#include "plugin/NoteSetup.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "plugin/RenderVuru.h"
#include "presets/FactoryPresets.h"
#include "theme/Theme.h"

namespace ombrel::editor::browsers
{
namespace
{
    const juce::String searchPlaceholder = "Search name or style";

    bool isPreset (int preset)
    {
        // A valid factory index lies in 0 … numFactoryPresets − 1; every lookup into renders and
        // thumbnails passes this check first, so a user kick's key (preset −1) never indexes them.
        return preset >= 0 && preset < ombrel::numFactoryPresets;
    }

    PresetThumbnail::Summary summaryOf (const juce::AudioBuffer<float>& buffer)
    {
        // Only the first channel is summarised; a buffer with no channels is passed as a null
        // pointer together with its sample count.
        return PresetThumbnail::summarise (buffer.getNumChannels() > 0 ? buffer.getReadPointer (0) : nullptr,
                                           buffer.getNumSamples());
    }

    // Returned by reference when a key has no thumbnail, so it has to outlive every caller.
    const PresetThumbnail::Summary emptySummary{};
} // namespace

PresetBrowser::LoadFunction PresetBrowser::loadInto (Processor& target)
{
    // The processor is captured by reference, so the returned function must not outlive it.
    return [&target] (int source, int preset) { target.model.loadSource (source, preset); };
}

PresetBrowser::RenderFunction PresetBrowser::renderWith (Processor& renderer)
{
    // Source A's lane alone, playing the preset's values with no WAV.
    return [&renderer] (int preset) { return renderer.renderVuru (1, preset, 0, ombrel::defaultNote); };
}

PresetBrowser::KickLoadFunction PresetBrowser::loadKickInto (Processor& target)
{
    // Returns the load's message; loadEntry treats an empty string as success and shows any other
    // text as a warning.
    return [&target] (int source, const juce::File& file) { return loadKickFileIntoSource (target.model, source, file); };
}

PresetBrowser::KickRenderFunction PresetBrowser::renderKickWith (Processor& renderer)
{
    return [&renderer] (const ombrel::Kick& kick) { return renderKick (renderer.model, kick, 0, ombrel::defaultNote); };
}

PresetBrowser::PresetBrowser (Processor& processorToUse, LoadFunction loadToUse) :
    PresetBrowser (processorToUse, std::move (loadToUse), renderWith (processorToUse))
{
}

// The library folder defaults to getLibraryFolder(). The actions' callback rescans after every
// library change, then selects the given key, if one is passed, so a freshly saved or renamed kick
// comes up selected.
PresetBrowser::PresetBrowser (Processor& processorToUse, LoadFunction loadToUse, RenderFunction render,
                              std::optional<juce::File> libraryFolder) :
    processor (processorToUse),
    loadFunction (std::move (loadToUse)), kickLoadFunction (loadKickInto (processorToUse)),
    kickRender (renderKickWith (processorToUse)), editSourceProvider ([] { return 0; }),
    library (libraryFolder.value_or (getLibraryFolder())), actions (processorToUse.model, library, *this,
                                                                    [this] (std::optional<KickList::Key> select)
                                                                    {
                                                                        rescan();

                                                                        if (select.has_value())
                                                                            selectKey (*select);
                                                                    })
{
    jassert (loadFunction != nullptr && render != nullptr);
    // One thumbnail per factory preset; if the array size drifts from numFactoryPresets, this
    // fails to compile.
    static_assert (std::tuple_size_v<decltype (thumbnails)> == ombrel::numFactoryPresets);

    // Every factory preset is rendered synchronously here, so construction time grows with the
    // number of presets. The buffers are kept so the waveform strip can be drawn later.
    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
    {
        renders[(size_t) p] = render (p);
        thumbnails[(size_t) p] = summaryOf (renders[(size_t) p]);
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

    originSelector.addItem ("Factory", PresetListModel::originFactory);
    originSelector.addItem ("User", PresetListModel::originUser);
    originSelector.addItem ("All", PresetListModel::originAll);
    // Starts on "All" without a notification, because the rescan at the end of the constructor
    // builds the list once.
    originSelector.setSelectedId (PresetListModel::originAll, juce::dontSendNotification);
    originSelector.setTitle ("Factory / User / All");
    originSelector.setTooltip ("List the factory kicks, your own kicks or both");
    originSelector.onChange = [this] { refreshList(); };
    addAndMakeVisible (originSelector);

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
        button.onClick = [this, s]
        {
            // A Load button acts only on the selected entry and does nothing when no row is
            // selected.
            if (const auto entry = selectedEntry())
                load (s, *entry);
        };
        addAndMakeVisible (button);
    }

    saveButton.setTooltip ("Save the edit source's kick among your own kicks");
    renameButton.setTooltip ("Give the selected kick of your own a new name");
    deleteButton.setTooltip ("Delete the selected kick of your own");
    showFolderButton.setTooltip ("Show your kicks' folder");
    saveButton.onClick = [this] { askToSave(); };
    renameButton.onClick = [this] { askToRename(); };
    deleteButton.onClick = [this] { askToDelete(); };
    showFolderButton.onClick = [this] { showInFolder(); };

    for (auto* button : { &saveButton, &renameButton, &deleteButton, &showFolderButton })
        addAndMakeVisible (button);

    list.setRowHeight (rowHeight);
    addAndMakeVisible (list);

    // Called once by hand so the search placeholder gets its theme colour before the first layout.
    lookAndFeelChanged();
    setSize (defaultWidth, defaultHeight);
    // Must come last: refreshList reads the selectors, the favourites toggle and the search text,
    // so all of them have to exist first.
    rescan();
}

PresetBrowser::~PresetBrowser()
{
    // Clears the list's model before this object's members are destroyed.
    list.setModel (nullptr);
}

//==============================================================================
void PresetBrowser::setKickFunctions (KickLoadFunction load, KickRenderFunction render)
{
    jassert (load != nullptr && render != nullptr);
    kickLoadFunction = std::move (load);
    kickRender = std::move (render);
    // The render cache compares only file, modification time and size, so it is emptied to force
    // every kick to be rendered again with the new function.
    userKicks.clear(); // rendered again
    rescan();
}

void PresetBrowser::setLibraryFolder (const juce::File& libraryFolder)
{
    library = KickLibrary (libraryFolder);
    userKicks.clear();
    // Forgetting the old refusals means every refusal in the new folder is warned about once.
    reportedRefusals.clear();
    rescan();
}

void PresetBrowser::setEditSourceProvider (std::function<int()> provider)
{
    // A null provider falls back to the first source.
    editSourceProvider = provider != nullptr ? std::move (provider) : [] { return 0; };
}

int PresetBrowser::editSource() const
{
    // The provider's answer is clamped to a real source, so −2, for example, gives 0.
    return juce::jlimit (0, numSources - 1, editSourceProvider());
}

void PresetBrowser::rescan()
{
    auto scan = library.scan();
    std::vector<UserKick> fresh;
    fresh.reserve (scan.kicks.size());

    for (auto& entry : scan.kicks)
    {
        // render and thumbnail start empty and are filled below, from the cache or from a new
        // render.
        UserKick kick{ entry.file, entry.kick, entry.file.getLastModificationTime(), entry.file.getSize(), {}, {} };

        // A kick whose file is unchanged keeps its render and thumbnail.
        const auto old = std::find_if (userKicks.begin(), userKicks.end(),
                                       [&kick] (const UserKick& u)
                                       { return u.file == kick.file && u.modified == kick.modified && u.size == kick.size; });

        // The cached buffer is shared through its shared_ptr rather than rendered again.
        if (old != userKicks.end())
        {
            kick.render = old->render;
            kick.thumbnail = old->thumbnail;
        }
        else
        {
            // A new or changed file is rendered now, once per rescan.
            kick.render = std::make_shared<const juce::AudioBuffer<float>> (kickRender (*kick.kick));
            kick.thumbnail = summaryOf (*kick.render);
        }
        fresh.push_back (std::move (kick));
    }

    userKicks = std::move (fresh);
    stripKey.reset(); // a kick's file may have changed under the same name
    userFavourites = library.favouriteFileNames();

    // Only refusals missing from the previous scan are warned about, and reportedRefusals becomes
    // this scan's list, so a refusal that goes away and comes back is warned about again.
    juce::StringArray unreported;

    for (const auto& refusal : scan.refusals)
        if (! reportedRefusals.contains (refusal))
            unreported.add (refusal);

    reportedRefusals = scan.refusals;
    refreshList();

    // The warning comes after refreshList, so the list already shows the new scan.
    if (! unreported.isEmpty())
        warn ("Kick library", unreported.joinIntoString ("\n"));
}

//==============================================================================
int PresetBrowser::favouriteMask() const
{
    return processor.model.favouriteKicks();
}

std::vector<KickList::Entry> PresetBrowser::allEntries() const
{
    // The factory kicks first: on equal sort keys they list first.
    auto entries = KickList::factoryEntries (favouriteMask());

    for (const auto& kick : userKicks)
    {
        const auto fileName = kick.file.getFileName();
        // A user kick's favourite flag comes from the library's favourites, matched by file name.
        entries.push_back (KickList::userEntry (fileName, *kick.kick, userFavourites.contains (fileName)));
    }

    return entries;
}

std::optional<KickList::Entry> PresetBrowser::entryForRow (int row) const
{
    // Out-of-range rows, including −1 when nothing is selected, give nullopt.
    if (row >= 0 && (size_t) row < rows.size())
        return rows[(size_t) row];

    return std::nullopt;
}

std::optional<KickList::Entry> PresetBrowser::selectedEntry() const
{
    return entryForRow (list.getSelectedRow());
}

int PresetBrowser::presetForRow (int row) const
{
    const auto entry = entryForRow (row);
    // User kicks and empty rows both give −1.
    return entry.has_value() && entry->key.isFactory() ? entry->key.preset : -1;
}

int PresetBrowser::selectedPreset() const
{
    return presetForRow (list.getSelectedRow());
}

std::vector<int> PresetBrowser::getRows() const
{
    std::vector<int> presets;

    // One int per listed row: the factory preset index, or −1 for a user kick.
    for (const auto& entry : rows)
        presets.push_back (entry.key.isFactory() ? entry.key.preset : -1);

    return presets;
}

juce::File PresetBrowser::fileOf (const KickList::Key& key) const
{
    // Factory keys have no file. A user key is matched by file name among the scanned kicks, and
    // an empty File comes back when no scanned kick has that name.
    if (key.isFactory())
        return {};

    for (const auto& kick : userKicks)
        if (kick.file.getFileName() == key.fileName)
            return kick.file;

    return {};
}

const PresetThumbnail::Summary& PresetBrowser::getThumbnail (const KickList::Key& key) const
{
    // A factory key outside the preset range, or a user file missing from the scan, gives the
    // shared empty summary.
    if (key.isFactory())
        return isPreset (key.preset) ? thumbnails[(size_t) key.preset] : emptySummary;

    for (const auto& kick : userKicks)
        if (kick.file.getFileName() == key.fileName)
            return kick.thumbnail;

    return emptySummary;
}

void PresetBrowser::refreshList()
{
    // The selection is remembered before rows change and found again by key. If it has gone,
    // indexOf gives −1 and std::max moves the selection to row 0; with nothing remembered, row 0
    // is also chosen.
    const auto remembered = selectedEntry();
    list.deselectAllRows();

    rows = KickList::listed (allEntries(), PresetListModel::originOf (originSelector.getSelectedId()),
                             favouritesFilter.getToggleState(), searchField.getText(), sortSelector.getSelectedId());
    list.updateContent();
    list.repaint();

    // An empty list leaves nothing selected, so updateButtons disables the row actions.
    if (! rows.empty())
        list.selectRow (remembered.has_value() ? std::max (0, KickList::indexOf (rows, remembered->key)) : 0, false, true);

    updateButtons();
}

void PresetBrowser::selectKey (const KickList::Key& key)
{
    // A key that is not among the listed rows leaves the current selection as it is.
    if (const int row = KickList::indexOf (rows, key); row >= 0)
        list.selectRow (row, false, true);

    updateButtons();
}

void PresetBrowser::updateButtons()
{
    const auto entry = selectedEntry();
    const bool valid = entry.has_value();
    // Only the user's own kicks can be renamed or deleted; factory rows keep those buttons
    // disabled.
    const bool user = valid && ! entry->key.isFactory();

    previewButton.setEnabled (valid);
    favouriteButton.setEnabled (valid);
    favouriteButton.setButtonText (valid && entry->favourite ? "Unfavourite" : "Favourite");
    renameButton.setEnabled (user);
    deleteButton.setEnabled (user);

    for (auto& button : loadButtons)
        button.setEnabled (valid);

    updateStrip();
    repaint();
}

const juce::AudioBuffer<float>* PresetBrowser::renderOf (const KickList::Key& key) const
{
    if (key.isFactory())
        return isPreset (key.preset) ? &renders[(size_t) key.preset] : nullptr;

    for (const auto& kick : userKicks)
        if (kick.file.getFileName() == key.fileName)
            return kick.render.get();

    return nullptr;
}

void PresetBrowser::updateStrip()
{
    const auto entry = selectedEntry();
    const auto key = entry.has_value() ? std::optional<KickList::Key> (entry->key) : std::nullopt;

    // Made again only when the selected kick or the strip's width changed.
    if (key == stripKey && (int) stripColumns.size() == (key.has_value() ? waveformStrip.getWidth() : 0))
        return;

    stripKey = key;
    stripColumns.clear();

    // When there is no render, whether from an out-of-range preset or a kick no longer scanned,
    // the strip stays empty.
    if (const auto* render = key.has_value() ? renderOf (*key) : nullptr)
        stripColumns = PresetThumbnail::columnsFor (render->getNumChannels() > 0 ? render->getReadPointer (0) : nullptr,
                                                    render->getNumSamples(), waveformStrip.getWidth());
}

void PresetBrowser::preview()
{
    const auto entry = selectedEntry();

    if (! entry.has_value())
        return;

    if (entry->key.isFactory())
    {
        // A factory preview is posted as an offset from previewFactoryPreset: preset 3 posts
        // previewFactoryPreset + 3.
        if (isPreset (entry->key.preset))
            processor.postPreview (ombrel::previewFactoryPreset + entry->key.preset);

        return;
    }

    // Read as a load reads it, so the audition is what loading the kick would play now.
    const auto file = fileOf (entry->key);
    // A kick missing from the scan is looked for by name directly in the library folder. A read
    // error is shown instead of an audition.
    const auto reading = ombrel::readKickFile (file != juce::File() ? file : library.folder().getChildFile (entry->key.fileName));

    if (reading.kick.has_value())
        processor.postKickAudition (*reading.kick);
    else
        warn ("Kick file", reading.error);
}

void PresetBrowser::toggleFavourite()
{
    const auto entry = selectedEntry();

    if (! entry.has_value())
        return;

    if (entry->key.isFactory())
    {
        // Factory favourites are a mask in the processor's model, toggled by preset index; user
        // favourites live in the library's favourites file.
        processor.model.setFavouriteKicks (PresetListModel::toggledFavourite (favouriteMask(), entry->key.preset));
    }
    else
    {
        if (! library.setFavourite (fileOf (entry->key), ! entry->favourite))
            warn ("Favourites", "Your favourite kicks could not be saved in " + library.favouritesFile().getFullPathName() + ".");

        // Read back even after a failed save, so the list shows what is actually stored.
        userFavourites = library.favouriteFileNames();
    }

    refreshList();
}

void PresetBrowser::load (int source, const KickList::Entry& entry)
{
    loadEntry (source, entry);
}

bool PresetBrowser::loadEntry (int source, const KickList::Entry& entry)
{
    if (source < 0 || source >= numSources)
        return false;

    if (entry.key.isFactory())
    {
        if (! isPreset (entry.key.preset))
            return false;

        // The factory load function returns nothing, so a factory load counts as done once the
        // index checks pass.
        loadFunction (source, entry.key.preset);
        return true;
    }

    const auto file = fileOf (entry.key);
    // The same folder fallback as preview: a name missing from the scan is looked for directly in
    // the library folder.
    const auto message =
        kickLoadFunction (source, file != juce::File() ? file : library.folder().getChildFile (entry.key.fileName));

    if (message.isEmpty())
        return true;

    warn ("Kick file", message);
    return false;
}

//==============================================================================
KickList::Key PresetBrowser::keyOfSource (int source) const
{
    const auto name = processor.model.kickNameOfSource (source);

    // A source with no kick name holds a factory preset and is keyed by its preset index.
    if (name.isEmpty())
        return { processor.model.presetOfSource (source), {} };

    // The user kick of that name: the file its name is saved under, else any file holding it.
    const auto savedAs = KickLibrary::fileNameFor (name);
    const UserKick* found = nullptr;

    // The first kick with the name is taken, and a later one replaces it only when its file name
    // is the one the name would be saved under.
    for (const auto& kick : userKicks)
        if (kick.kick->name == name && (found == nullptr || kick.file.getFileName() == savedAs))
            found = &kick;

    // With no scanned kick of that name, the key still carries the saved-as file name.
    return { -1, found != nullptr ? found->file.getFileName() : savedAs };
}

bool PresetBrowser::stepSource (int source, int direction)
{
    // An out-of-range source or a zero direction loads nothing and returns false.
    if (source < 0 || source >= numSources || direction == 0)
        return false;

    // Steps through the rows as currently filtered and sorted, starting from the source's kick;
    // returns true only when the load succeeds.
    const auto next = KickList::stepFrom (rows, keyOfSource (source), direction);
    return next.has_value() && loadEntry (source, *next);
}

//==============================================================================
void PresetBrowser::warn (const juce::String& title, const juce::String& message)
{
    actions.warn (title, message);
}

void PresetBrowser::askToSave()
{
    const int source = editSource();
    auto name = processor.model.kickNameOfSource (source);
    juce::String style;

    // The form starts with the name and style of the kick the source holds.
    if (name.isEmpty())
    {
        const int preset = processor.model.presetOfSource (source);

        // A source with neither a kick name nor a valid preset opens the form with an empty name
        // and style.
        if (isPreset (preset))
        {
            name = ombrel::factoryPresets[(size_t) preset].name;
            style = ombrel::factoryPresets[(size_t) preset].style;
        }
    }
    else if (const auto file = fileOf (keyOfSource (source)); file != juce::File())
    {
        // The style comes from the scanned kick whose file is the one keyOfSource resolved for the
        // source.
        for (const auto& kick : userKicks)
            if (kick.file == file)
                style = kick.kick->style;
    }

    actions.askToSave (source, name, style);
}

void PresetBrowser::askToRename()
{
    if (const auto entry = selectedEntry(); entry.has_value() && ! entry->key.isFactory())
        actions.askToRename (fileOf (entry->key), entry->name);
}

void PresetBrowser::askToDelete()
{
    if (const auto entry = selectedEntry(); entry.has_value() && ! entry->key.isFactory())
        actions.askToDelete (fileOf (entry->key), entry->name);
}

void PresetBrowser::showInFolder()
{
    const auto entry = selectedEntry();
    // With nothing selected, an empty File is passed on.
    actions.showInFolder (entry.has_value() ? fileOf (entry->key) : juce::File());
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
        // Each letter button loads its row's entry into source s through load, so it gets the same
        // checks and warnings as the bottom bar.
        button.onClick = [this, s] { owner.load (s, entry); };
        addAndMakeVisible (button);
    }
}

void PresetBrowser::RowButtons::setPreset (int presetToShow)
{
    // Built with an empty favourites mask only to pick the preset's entry; an out-of-range preset
    // shows an empty entry.
    const auto factory = KickList::factoryEntries (0);
    setEntry (isPreset (presetToShow) ? factory[(size_t) presetToShow] : KickList::Entry{});
}

void PresetBrowser::RowButtons::setEntry (const KickList::Entry& entryToShow)
{
    entry = entryToShow;

    for (int s = 0; s < numSources; ++s)
        buttons[(size_t) s].setTitle (PresetListModel::rowButtonTitle (entry, s));
}

void PresetBrowser::RowButtons::resized()
{
    auto area = getLocalBounds();
    // The buttons sit at the row's right edge, in an area at most buttonsWidth wide.
    area = area.removeFromRight (std::min (PresetRowLayout::buttonsWidth, area.getWidth()));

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
    const auto entry = entryForRow (row);

    if (! entry.has_value())
        return;

    const auto& colours = studio::themeColoursOf (getLookAndFeel());
    // Selected rows get a much stronger mix of the theme colours than the others (0.26 against
    // 0.025).
    g.fillAll (colours.mix (rowIsSelected ? 0.26f : 0.025f));

    g.setColour (colours.mix (0.14f));
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);

    PresetThumbnail::draw (g, getThumbnail (entry->key), PresetRowLayout::compute (w, h, 0.0f).thumbnail,
                           rowIsSelected ? colours.accent : colours.secondary);

    // The user's own kicks carry a bar at the row's left edge.
    if (! entry->key.isFactory())
    {
        g.setColour (rowIsSelected ? colours.accent : colours.secondary);
        g.fillRect (userMarkX, 4, userMarkWidth, h - 8);
    }

    // The details end where the row's buttons begin and take the room they need.
    const auto font = PresetRowLayout::textFont();
    // The detail is fitted against the full row width, and the second layout then sizes its area
    // to the text's measured width.
    const auto detail = PresetRowLayout::fittedDetail (entry->style.trim(), PresetListModel::rowNoteAndLength (*entry), w);
    const auto areas = PresetRowLayout::compute (w, h, font.getStringWidthFloat (detail));
    g.setColour (rowIsSelected ? colours.accent : colours.contrast());
    g.setFont (font);
    g.drawText (PresetListModel::rowName (*entry), areas.name, juce::Justification::centredLeft, true);
    g.drawText (detail, areas.detail, juce::Justification::centredRight, false);
}

juce::Component* PresetBrowser::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // An existing component that is not a RowButtons is deleted and replaced. For a row past the
    // end, the component is deleted and null is returned, so that row shows no buttons.
    auto* rowButtons = dynamic_cast<RowButtons*> (existing);
    const auto entry = entryForRow (row);

    if (! entry.has_value())
    {
        delete existing;
        return nullptr;
    }

    if (rowButtons == nullptr)
    {
        delete existing;
        rowButtons = new RowButtons (*this);
    }

    rowButtons->setEntry (*entry);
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
    const auto entry = entryForRow (row);
    return entry.has_value() ? entry->name + ", " + PresetListModel::rowDetail (*entry) : juce::String();
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& colours = studio::themeColoursOf (getLookAndFeel());
    g.fillAll (colours.mix (0.07f));

    if (! stripColumns.empty())
        PresetThumbnail::draw (g, stripColumns, waveformStrip, colours.accent);
}

void PresetBrowser::resized()
{
    constexpr int cellMargin = 2;
    auto area = getLocalBounds().reduced (12);

    auto topBar = area.removeFromTop (30);
    searchField.setBounds (topBar.removeFromLeft (365).reduced (cellMargin));
    sortSelector.setBounds (topBar.removeFromLeft (130).reduced (cellMargin));
    favouritesFilter.setBounds (topBar.reduced (cellMargin));

    // Your own kicks' bar lies below the loading bar.
    auto libraryBar = area.removeFromBottom (31);
    // Five equal slots, one per control: a 700-pixel bar gives 140-pixel slots, and any remainder
    // is left empty at the right.
    const int librarySlot = libraryBar.getWidth() / 5;

    for (auto* control :
         std::initializer_list<juce::Component*>{ &originSelector, &saveButton, &renameButton, &deleteButton, &showFolderButton })
        control->setBounds (libraryBar.removeFromLeft (librarySlot).reduced (cellMargin));

    auto bottomBar = area.removeFromBottom (31);
    // Six equal slots for Preview, Favourite and the four Load buttons: 700 pixels give 116 each,
    // with 4 left over.
    const int slotWidth = bottomBar.getWidth() / 6;

    for (auto* button : { &previewButton, &favouriteButton, &loadButtons[0], &loadButtons[1], &loadButtons[2], &loadButtons[3] })
        button->setBounds (bottomBar.removeFromLeft (slotWidth).reduced (cellMargin));

    // The strip takes 60 pixels above the bars, inset by 3, and the list gets the rest.
    // updateStrip runs after this so its columns match the new width.
    waveformStrip = area.removeFromBottom (60).reduced (3);
    list.setBounds (area.reduced (cellMargin));
    updateStrip();
}

void PresetBrowser::lookAndFeelChanged()
{
    // The placeholder's colour comes from the theme, so it is set again on every look-and-feel
    // change.
    searchField.setTextToShowWhenEmpty (searchPlaceholder, studio::themeColoursOf (getLookAndFeel()).mix (0.67f));
    list.repaint();
    repaint();
}
} // namespace ombrel::editor::browsers
