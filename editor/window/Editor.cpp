/*
 * Builds, lays out, paints and ticks the plug-in window, and handles its theme, zoom and tool
 * windows. What the user is looking at lives in `state`: the panel callbacks wired in
 * connectPanels change it through small methods that end in refreshPageControls. That method
 * updates the page controls and raises needsRefresh. The displays read the same state through the
 * displayViewState lambda. Each timer tick passes needsRefresh to the displays once, clears it and
 * lets the TickPacer choose the next rate. Construction applies the theme before building panels
 * and displays and connects them last; destruction stops capture and the timer, then drops
 * everything that draws with the theme before the look and feel is cleared.
 */
#include "Editor.h"

#include "EditorLayout.h"
#include "EditorPainting.h"
#include "HostWindowMove.h"
#include "VuruEditorData.h"
#include "editor/PageModel.h"
#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/WavLibraryWindow.h"
#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"
#include "theme/ThemeDialog.h"
#include "theme/ThemeMenu.h"
#include "theme/ThemeStore.h"

namespace ombrel::editor::window
{
// The logo comes from image data in memory through the image cache; the panels are made with the
// processor, so they exist before the body adds them.
Editor::Editor (Processor& p) :
    juce::AudioProcessorEditor (p), processor (p),
    logo (juce::ImageCache::getFromMemory (VuruEditorData::VuruLogo_png, VuruEditorData::VuruLogo_pngSize)), editorPanels (p)
{
    // The themes in use are read once and serve both the colours here and the remembered zoom
    // further down.
    const auto themes = studio::loadThemesInUse();
    studio::applySelectedTheme (theme, *themes);

    for (auto* panel : editorPanels.all())
        addAndMakeVisible (panel);

    // The lambda reads the editor's state at each call, so the displays always see the current
    // view. `displays` is declared after `state` and the panels, so it is destroyed before them
    // and the lambda never reads a member that is gone.
    displays = std::make_unique<displays::EditorDisplays> (p, theme, [this] { return displayViewState(); });
    displays->addTo (*this);

    // Set once every control is in place: the change reaches them all, and a slider
    // makes its value box again with the theme's field colours (a value box takes
    // its colours when it is made, not when it is drawn).
    setLookAndFeel (&theme);

    // This has to follow the displays' creation, because it hooks the waveform graph's gain-band
    // callback.
    connectPanels();
    // Sets the page controls for the starting state before the first layout.
    refreshPageControls();

    // The editor fills every pixel it owns, so nothing behind it (the host's window)
    // is painted again when part of it changes.
    setOpaque (true);

    // The second argument puts a corner resizer on the editor as well as letting the host resize
    // it.
    setResizable (true, true);
    setResizeLimits (EditorLayout::defaultWidth, EditorLayout::defaultHeight, EditorLayout::maximumWidth,
                     EditorLayout::maximumHeight);
    setSize (EditorLayout::defaultWidth, EditorLayout::defaultHeight);
    // Runs after setSize and does not store the zoom again. With the host scale still at 1.0, a
    // remembered 125 % gives a scale factor of 1.25.
    setZoom (studio::zoomPercentOf (*themes), false);

    // Starting the capture discards a block left over from an earlier editor.
    processor.getCaptureBuffer().setCapturing (true);

    // The pacer is listened to on every nested child, so mouse activity anywhere in the window
    // reaches it; its rate changes come back through retime.
    pacer.onRateChanged = [this] (int hz) { retime (hz); };
    addMouseListener (&pacer, true);
    startTimerHz (pacer.getHz());
}

// Teardown runs in the reverse order of setup: capture, then the timer, so no tick reaches the
// displays while members are going.
Editor::~Editor()
{
    processor.getCaptureBuffer().setCapturing (false);
    stopTimer();
    removeMouseListener (&pacer);

    // Menus and the template form hold on to the theme; they go before it does.
    juce::PopupMenu::dismissAllActiveMenus();
    // The SafePointer is null when no form is open, and deleting null does nothing.
    delete themeDialog.getComponent();
    wavLibraryWindow.reset();
    presetBrowserWindow.reset();

    // Cleared while the theme member still exists; members are destroyed only after this body
    // returns.
    setLookAndFeel (nullptr);
}

//==============================================================================
void Editor::connectPanels()
{
    // Each callback captures `this`. The panels are members of the editor, so no callback outlives
    // it.
    auto& header = editorPanels.header;
    header.themeButton.onClick = [this] { showThemeMenu(); };
    header.wavLibraryButton.onClick = [this] { showWavLibrary(); };
    header.browsePresetsButton.onClick = [this] { showPresetBrowser(); };

    auto& sources = editorPanels.sources;
    sources.onSweepStarting = [this] { sweepStarting(); };
    // Stepping makes the preset window on first use without showing it.
    sources.onStepKick = [this] (int source, int direction) { presetBrowser().getBrowser().stepSource (source, direction); };
    sources.saveSetupButton.onClick = [this] { openSetupChooser (true); };
    // A running sweep is stopped before the load chooser opens.
    sources.loadSetupButton.onClick = [this]
    {
        processor.model.stopSweep();
        openSetupChooser (false);
    };

    auto& auditions = editorPanels.auditions;
    auditions.onAuditionChosen = [this] (int selection) { selectAudition (selection); };
    // Previews whatever audition is selected at click time: 0 is the mix, above 0 a source.
    auditions.previewButton.onClick = [this] { processor.postPreview (state.audition); };
    auditions.randomButton.onClick = [this] { randomise(); };
    auditions.saveWavButton.onClick = [this] { openWavExportChooser(); };
    auditions.dragWave.onDragOut = [this] { dragKickOut(); };

    // Spectrum range and tilt changes touch only the displays, so the page is not re-evaluated.
    editorPanels.frequencyBar.onChange = [this] { needsRefresh = true; };

    auto& editBar = editorPanels.editBar;
    editBar.onEditSourceChosen = [this] { editSourceChosen(); };
    editBar.onLayerOrBandChanged = [this] { refreshPageControls(); };
    editBar.onZoomChanged = [this] { needsRefresh = true; };
    editBar.onHistory = [this] { showHistoryMenu(); };

    editorPanels.pages.onPageChosen = [this] (int page) { selectPage (page); };
    editorPanels.pages.onEnvelopeToggled = [this] { repaint(); };

    // A double-click in the waveform that places a gain band shows it on its page.
    displays->waveformView.graph.onShowGainBand = [this] (int band)
    {
        // The band box is set without notification so onLayerOrBandChanged does not fire; the page
        // is then refreshed once here.
        state.page = gainPage;
        editorPanels.editBar.gainBandBox.setSelectedId (band, juce::dontSendNotification);
        refreshPageControls();
    };
}

void Editor::selectPage (int page)
{
    state.page = page;
    refreshPageControls();
}

// An audition above 0 selects the edit-source item with the same id, silently, so editSourceChosen
// does not run as well.
void Editor::selectAudition (int selection)
{
    state.audition = selection;

    if (selection > 0)
        editorPanels.editBar.editSourceBox.setSelectedId (selection, juce::dontSendNotification);

    refreshPageControls();
}

// For example, with audition 3 and source index 0 chosen, the audition becomes 1. A negative
// choice or audition 0 leaves it unchanged.
void Editor::editSourceChosen()
{
    // The audition follows the edited source; Mix stays Mix.
    if (const int chosen = editorPanels.editBar.getChosenEditSource(); state.audition > 0 && chosen >= 0)
        state.audition = chosen + 1;

    refreshPageControls();
}

// Pages other than click and grit keep showing; the displays are flagged either way.
void Editor::sweepStarting()
{
    // A sweep plays the mix, on a page that shows it.
    state.audition = 0;

    if (state.page == clickPage || state.page == gritPage)
    {
        state.page = pitchPage;
        refreshPageControls();
    }

    needsRefresh = true;
}

//==============================================================================
void Editor::refreshPageControls()
{
    auto& editBar = editorPanels.editBar;
    // A negative choice from the box (nothing chosen) is clamped to source 0, and an index past
    // the end to the last source.
    state.editSource = juce::jlimit (0, ombrel::numSources - 1, editBar.getChosenEditSource());

    // Whether the source plays a loaded sample decides which controls PageModel offers.
    const bool playsWav = processor.loadSourceSample (state.editSource) != nullptr;
    const auto view = PageModel::compute (state.page, editBar.getDriveLayer(), editBar.getGainBand(), playsWav);

    // The history button gives its place in the edit bar to the drive layer or gain
    // band box, and shows in the top bar meanwhile.
    const bool historyInHeader = view.driveLayerBox || view.gainBandBox;
    // For example, on a page with a drive layer box, historyInHeader is true: the right slot shows
    // the layer box without the history button, and the header takes that button. Otherwise the
    // header is given null and the button stays in the edit bar.
    editBar.showRightSlot (view.driveLayerBox, view.gainBandBox, ! historyInHeader);
    editorPanels.header.showInHistorySlot (historyInHeader ? &editBar.historyButton : nullptr);

    editorPanels.pages.showPage (view, state, editBar.getGainBand());

    needsRefresh = true;
    repaint();
}

//==============================================================================
void Editor::resized()
{
    // The areas are cached for paint, mouseDown and the timer's partial repaint; the displays get
    // the same four.
    const auto b = EditorLayout::compute (getWidth(), getHeight());
    auto& p = editorPanels;

    p.header.setBounds (b.headerBar);
    p.sources.setBounds (b.sourceColumn);
    p.auditions.setBounds (b.auditionBar);
    p.frequencyBar.setBounds (b.frequencyBar);
    p.editBar.setBounds (b.editBar);
    p.pages.setBounds (b.pagePanel);
    p.timelineBar.setBounds (b.timelineBar);

    waveformArea = b.waveformArea;
    spectrumArea = b.spectrumArea;
    morphFieldArea = b.morphFieldArea;
    timelineArea = b.timelineArea;
    displays->setAreas (morphFieldArea, waveformArea, spectrumArea, timelineArea);
}

void Editor::paint (juce::Graphics& g)
{
    const auto& colours = theme.getColours();
    // Laid out again here because the logo and title rectangles are not cached by resized.
    const auto b = EditorLayout::compute (getWidth(), getHeight());

    {
        // The panels cover most of the editor with their own opaque fields: the
        // background goes around them, not under them as well.
        juce::Graphics::ScopedSaveState saved (g);

        // Only the display interiors are cut out. The save state restores the clip afterwards so
        // the panel frames and titles below still draw.
        for (auto area : { morphFieldArea, waveformArea, timelineArea, spectrumArea })
            g.excludeClipRegion (EditorPainting::panelInterior (area));

        g.fillAll (colours.background);
    }

    // Most repaints are small (a value box, the playhead): what lies outside the
    // area being painted is skipped before any path or text is laid out for it.
    const auto shows = [&g] (juce::Rectangle<int> area) { return g.clipRegionIntersects (area); };

    // The header check covers the full-width top strip joined with the logo and title rectangles,
    // which may reach below it.
    if (shows (juce::Rectangle<int> (getWidth(), EditorPainting::headerHeight).getUnion (b.logo).getUnion (b.title)))
        EditorPainting::drawHeader (g, colours, getWidth(), logo, b.logo, b.title);

    if (shows (morphFieldArea))
        EditorPainting::drawPanel (g, colours, morphFieldArea,
                                   displays::morphFieldTitle (state.page, (int) processor.model.reader.morphLayout()));

    if (shows (waveformArea))
    {
        // The parameter is read as a switch at 0.5. The edit source is named in the title only
        // while the mix is auditioned; otherwise -1 is passed.
        const bool keyTracking = parameterValue (ombrel::ParameterIds::global (gp::keyTracking)) > 0.5f;
        EditorPainting::drawPanel (
            g, colours, waveformArea,
            EditorPainting::waveformTitle (keyTracking, displayedNote, state.audition == 0 ? state.editSource : -1));
    }

    if (shows (timelineArea))
        EditorPainting::drawPanel (g, colours, timelineArea, EditorPainting::timelineTitle (processor.model.getReturnBlend()));

    if (shows (spectrumArea))
        EditorPainting::drawPanel (g, colours, spectrumArea, "SPECTRUM");
}

//==============================================================================
void Editor::timerCallback()
{
    auto& p = editorPanels;

    // A true result from the sources' sync leads to a page re-evaluation, such as when a source's
    // sample changed.
    if (p.sources.sync())
        refreshPageControls();

    p.timelineBar.syncIncludeToggles();

    const bool keyTracking = parameterValue (ombrel::ParameterIds::global (gp::keyTracking)) > 0.5f;
    // With key tracking off the title shows the default note, so turning it off also counts as a
    // change.
    const int note = keyTracking ? processor.getLastNote() : ombrel::defaultNote;

    const bool noteChanged = note != displayedNote;

    if (noteChanged)
    {
        displayedNote = note;
        // Only the waveform panel is repainted, since the note appears only in its title.
        repaint (waveformArea);
    }

    p.auditions.lightAuditionButton (state.audition);
    // std::exchange hands the flag to tick and clears it, so a refresh asked for between ticks is
    // served once.
    displays->tick (std::exchange (needsRefresh, false));
    // The pacer is told whether anything visible changed and whether a sweep runs, and returns the
    // next rate.
    retime (pacer.afterTick ({ noteChanged || displays->changedOnLastTick(), processor.model.isSweepRunning() }));
}

void Editor::retime (int hz)
{
    // A timer stopped (tests that tick by hand) stays stopped.
    if (isTimerRunning() && getTimerInterval() != 1000 / hz)
        startTimerHz (hz);
}

displays::DisplayViewState Editor::displayViewState() const
{
    const auto& p = editorPanels;
    // The fields follow DisplayViewState's order; the box ids and toggles are read live, not from
    // `state`.
    return { state.page,
             state.editSource,
             state.audition,
             p.editBar.zoomBox.getSelectedId(),
             p.frequencyBar.spectrumRangeBox.getSelectedId(),
             p.editBar.getGainBand(),
             p.frequencyBar.tiltToggle.getToggleState(),
             p.editBar.getDriveLayer(),
             p.pages.envelopeToggle.getToggleState() };
}

float Editor::parameterValue (const juce::String& id) const
{
    return processor.model.getParameterValue (id);
}

//==============================================================================
studio::ThemeDialog* Editor::getThemeDialog() const noexcept
{
    return themeDialog.getComponent();
}

void Editor::showThemeMenu()
{
    // The list is moved into the callback, so a result is looked up in the same list the menu was
    // built from.
    auto themes = studio::readThemeList (*studio::loadThemesInUse());
    auto menu = studio::ThemeMenu::build (themes, theme.getThemeName(), zoomPercent);
    menu.setLookAndFeel (&theme);

    juce::Component::SafePointer<Editor> safeThis (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editorPanels.header.themeButton),
                        [safeThis, themes = std::move (themes)] (int result)
                        {
                            // A result of 0 means the menu was dismissed; a gone editor ignores
                            // the result.
                            if (safeThis == nullptr || result == 0)
                                return;

                            // Template item first, then zoom items (zoomForItem above 0), then
                            // theme items; an unmatched id does nothing.
                            if (result == studio::ThemeMenu::createTemplateItemId)
                                safeThis->openThemeDialog();
                            else if (const int zoom = studio::ThemeMenu::zoomForItem (result); zoom > 0)
                                safeThis->setZoom (zoom, true);
                            else if (auto* choice = studio::ThemeMenu::themeForItem (themes, result))
                                safeThis->applyAndSaveTheme (*choice, false);
                        });
}

void Editor::setZoom (int percent, bool remember)
{
    zoomPercent = percent;
    // Calls the base class directly so the override below does not overwrite hostScale. For
    // example, a host scale of 1.5 at 150 % gives 2.25.
    juce::AudioProcessorEditor::setScaleFactor (hostScale * (float) percent / 100.0f);

    if (remember)
        studio::storeZoom (percent);
}

void Editor::setScaleFactor (float newScale)
{
    // Keeps the host's part so the user's zoom can be applied on top again.
    hostScale = newScale;
    setZoom (zoomPercent, false);
}

void Editor::openThemeDialog()
{
    // Only one form exists at a time; an older one is deleted first.
    delete themeDialog.getComponent();

    auto* dialog = new studio::ThemeDialog (this, theme.getColours());
    themeDialog = dialog;

    juce::Component::SafePointer<Editor> safeThis (this);

    // The modal manager calls back before it deletes the form, so the fields can
    // still be read through the form's own safe pointer.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeThis] (int result)
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->themeDialogFinished (result);
                                 }),
                             true);
}

void Editor::themeDialogFinished (int result)
{
    auto* dialog = themeDialog.getComponent();

    // Only result 1, with the form still alive, reads the fields.
    if (result != 1 || dialog == nullptr)
        return;

    // An empty result from templateFromFields means the fields were rejected.
    if (auto choice = studio::templateFromFields (dialog->getFields()))
        applyAndSaveTheme (*choice, true);
    else
        studio::showTemplateRejectedMessage (this);
}

bool Editor::applyAndSaveTheme (const studio::ThemeColours& choice, bool storeTemplate)
{
    if (! studio::applyAndSaveTheme (theme, *this, {}, choice, storeTemplate))
        return false;

    // The tool windows follow only a theme that was applied; a failure returns before touching
    // them.
    if (wavLibraryWindow != nullptr)
        wavLibraryWindow->themeChanged();

    if (presetBrowserWindow != nullptr)
        presetBrowserWindow->themeChanged();

    return true;
}

void Editor::showWavLibrary()
{
    // Made once with the theme; hiding keeps its state until the editor destroys it.
    if (wavLibraryWindow == nullptr)
        wavLibraryWindow = std::make_unique<browsers::WavLibraryWindow> (processor, theme);

    wavLibraryWindow->showCentredOn (*this);
}

browsers::PresetBrowserWindow& Editor::presetBrowser()
{
    if (presetBrowserWindow == nullptr)
    {
        presetBrowserWindow = std::make_unique<browsers::PresetBrowserWindow> (processor, theme);
        // The provider reads the edit source at each call. The window is owned by the editor, so
        // `this` stays valid for it.
        presetBrowserWindow->getBrowser().setEditSourceProvider ([this] { return state.editSource; });
    }

    return *presetBrowserWindow;
}

void Editor::showPresetBrowser()
{
    presetBrowser().showCentredOn (*this);
}

void Editor::mouseDown (const juce::MouseEvent& event)
{
    // Only presses that reach the editor itself count; the four display areas are passed to
    // startsWindowMove.
    if (HostWindowMove::startsWindowMove (event, { timelineArea, morphFieldArea, waveformArea, spectrumArea }))
        HostWindowMove::beginMovingHostWindow (*this);
}
} // namespace ombrel::editor::window
