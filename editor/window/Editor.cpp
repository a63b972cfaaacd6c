#include "Editor.h"

#include "EditorLayout.h"
#include "EditorPainting.h"
#include "HostWindowMove.h"
#include "VuruEditorData.h"
#include "editor/PageModel.h"
#include "editor/browsers/PresetBrowserWindow.h"
#include "editor/browsers/WavLibraryWindow.h"
#include "editor/widgets/SweepStopper.h"
#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"
#include "theme/ThemeDialog.h"
#include "theme/ThemeMenu.h"
#include "theme/ThemeStore.h"

namespace ombrel::editor::window
{
Editor::Editor (Processor& p) :
    juce::AudioProcessorEditor (p), processor (p),
    logo (juce::ImageCache::getFromMemory (VuruEditorData::VuruLogo_png, VuruEditorData::VuruLogo_pngSize)), controls (p.model)
{
    studio::applySelectedTheme (theme, *studio::loadThemesInUse());
    setLookAndFeel (&theme);

    for (auto* control : controls.inAddingOrder())
        addAndMakeVisible (control);

    displays = std::make_unique<displays::EditorDisplays> (p, theme, [this] { return displayViewState(); });
    displays->addTo (*this);

    connectViewActions();
    connectEditActions();
    controls.morphLayoutBox.setSelectedId (morphLayout() + 1, juce::dontSendNotification);
    syncSweepControls();
    refreshPageControls();

    setResizable (true, true);
    setResizeLimits (EditorLayout::defaultWidth, EditorLayout::defaultHeight, EditorLayout::maximumWidth,
                     EditorLayout::maximumHeight);
    setSize (EditorLayout::defaultWidth, EditorLayout::defaultHeight);

    // Starting the capture discards a block left over from an earlier editor.
    processor.getCaptureBuffer().setCapturing (true);
    startTimerHz (30);
}

Editor::~Editor()
{
    processor.getCaptureBuffer().setCapturing (false);
    stopTimer();

    // Menus and the template form hold on to the theme; they go before it does.
    juce::PopupMenu::dismissAllActiveMenus();
    delete themeDialog.getComponent();
    wavLibraryWindow.reset();
    presetBrowserWindow.reset();

    setLookAndFeel (nullptr);
}

//==============================================================================
void Editor::connectViewActions()
{
    auto& c = controls;

    c.themeButton.onClick = [this] { showThemeMenu(); };
    c.wavLibraryButton.onClick = [this] { showWavLibrary(); };
    c.browsePresetsButton.onClick = [this] { showPresetBrowser(); };

    for (int k = 0; k < (int) c.pageButtons.size(); ++k)
        c.pageButtons[(size_t) k].onClick = [this, k] { selectPage (k); };

    for (int k = 0; k < (int) c.auditionButtons.size(); ++k)
        c.auditionButtons[(size_t) k].onClick = [this, k] { selectAudition (k); };

    c.previewButton.onClick = [this] { processor.postPreview (previewSelection); };

    c.previewSoloButton.onClick = [this]
    {
        if (currentPage == clickPage)
            processor.postPreview (ombrel::previewClickSolo + editSource);
        else if (currentPage == gritPage)
            processor.postPreview (ombrel::previewGritSolo + editSource);
    };

    c.editSourceBox.onChange = [this]
    {
        // The audition follows the edited source; Mix stays Mix.
        if (previewSelection > 0 && controls.editSourceBox.getSelectedId() > 0)
            previewSelection = controls.editSourceBox.getSelectedId();

        refreshPageControls();
    };

    c.driveLayerBox.onChange = [this] { refreshPageControls(); };
    c.gainBandBox.onChange = [this] { refreshPageControls(); };

    c.zoomBox.onChange = [this] { needsRefresh = true; };
    c.spectrumRangeBox.onChange = [this] { needsRefresh = true; };
    c.tiltToggle.onClick = [this] { needsRefresh = true; };
    c.envelopeToggle.onClick = [this] { repaint(); };

    // A double-click in the waveform that places a gain band shows it on its page.
    displays->waveformView.graph.onShowGainBand = [this] (int band)
    {
        currentPage = gainPage;
        controls.gainBandBox.setSelectedId (band, juce::dontSendNotification);
        refreshPageControls();
    };
}

void Editor::selectPage (int page)
{
    currentPage = page;
    refreshPageControls();
}

void Editor::selectAudition (int selection)
{
    previewSelection = selection;

    if (selection > 0)
        controls.editSourceBox.setSelectedId (selection, juce::dontSendNotification);

    refreshPageControls();
}

//==============================================================================
void Editor::refreshPageControls()
{
    auto& c = controls;

    const int driveLayer = juce::jlimit (0, 2, c.driveLayerBox.getSelectedId() - 1);
    const int gainBand = juce::jmax (1, c.gainBandBox.getSelectedId());
    editSource = juce::jlimit (0, panels::EditorControls::numSources - 1, c.editSourceBox.getSelectedId() - 1);
    const bool playsWav = processor.loadSourceSample (editSource) != nullptr;
    const auto view = PageModel::compute (currentPage, driveLayer, gainBand, playsWav);

    c.driveLayerBox.setVisible (view.driveLayerBox);
    c.gainBandBox.setVisible (view.gainBandBox);
    c.historyButton.setBounds (EditorLayout::compute (getWidth(), getHeight(), currentPage).historyButton);
    c.presetClickButton.setVisible (view.presetClickButton);
    c.removeBandButton.setVisible (view.removeBandButton);

    const bool hasMute = view.muteIndex != PageModel::hiddenRow;
    c.muteLayerToggle.setVisible (hasMute);
    c.previewSoloButton.setVisible (hasMute);

    if (hasMute)
    {
        const auto id = ombrel::ParameterIds::source (editSource, view.muteIndex);

        if (c.muteAttachment == nullptr || c.muteAttachedId != id)
        {
            c.muteAttachment.reset();
            c.muteAttachment = processor.model.attachControl (id, c.muteLayerToggle);
            c.muteAttachedId = id;
        }
    }
    else
    {
        c.muteAttachment.reset();
        c.muteAttachedId = {};
    }

    c.envelopeToggle.setVisible (view.envelopeControls);
    c.resetCurveButton.setVisible (view.envelopeControls);

    for (size_t k = 0; k < view.rows.size(); ++k)
    {
        auto& row = c.pageSliders[k];
        const int index = view.rows[k];

        if (index == PageModel::hiddenRow)
        {
            // A hidden row keeps its attachment; it only stops showing.
            row.label.setVisible (false);
            row.slider.setVisible (false);
            continue;
        }

        row.label.setText (ombrel::parameterDescriptor (index).name, juce::dontSendNotification);
        addAndMakeVisible (row.label);
        addAndMakeVisible (row.slider);
        row.attach (processor.model, ombrel::ParameterIds::source (editSource, index));
    }

    for (size_t k = 0; k < c.pageButtons.size(); ++k)
        c.pageButtons[k].setToggleState ((int) k == currentPage, juce::dontSendNotification);

    needsRefresh = true;
    repaint();
}

//==============================================================================
static_assert (panels::EditorControls::shownGlobalSliders.size() == EditorLayout::numShownGlobalSliders);

void Editor::resized()
{
    const auto b = EditorLayout::compute (getWidth(), getHeight(), currentPage);
    auto& c = controls;

    for (size_t s = 0; s < c.sourceBoxes.size(); ++s)
        c.sourceBoxes[s].setBounds (b.sourceBoxes[s]);

    c.morphLayoutBox.setBounds (b.morphLayoutBox);

    for (size_t k = 0; k < panels::EditorControls::shownGlobalSliders.size(); ++k)
    {
        auto& row = c.globalSliders[(size_t) panels::EditorControls::shownGlobalSliders[k]];
        row.label.setBounds (b.globalRows[k].label);
        row.slider.setBounds (b.globalRows[k].slider);
    }

    for (size_t i = 0; i < c.globalToggles.size(); ++i)
        c.globalToggles[i].setBounds (b.globalToggles[i]);

    c.sweepTimeSlider.label.setBounds (b.sweepTime.label);
    c.sweepTimeSlider.slider.setBounds (b.sweepTime.slider);
    c.sweepButton.setBounds (b.sweepButton);
    c.sweepMaxSlider.label.setBounds (b.sweepMax.label);
    c.sweepMaxSlider.slider.setBounds (b.sweepMax.slider);
    c.saveSetupButton.setBounds (b.saveSetupButton);
    c.loadSetupButton.setBounds (b.loadSetupButton);

    c.browsePresetsButton.setBounds (b.browsePresetsButton);
    c.wavLibraryButton.setBounds (b.wavLibraryButton);
    c.themeButton.setBounds (b.themeButton);
    c.historyButton.setBounds (b.historyButton);

    for (size_t k = 0; k < c.auditionButtons.size(); ++k)
        c.auditionButtons[k].setBounds (b.auditionButtons[k]);

    c.previewButton.setBounds (b.previewButton);
    c.randomButton.setBounds (b.randomButton);
    c.saveWavButton.setBounds (b.saveWavButton);
    c.dragWave.setBounds (b.dragWave);

    waveformArea = b.waveformArea;
    spectrumArea = b.spectrumArea;
    morphFieldArea = b.morphFieldArea;
    timelineArea = b.timelineArea;
    displays->setAreas (morphFieldArea, waveformArea, spectrumArea, timelineArea);

    c.tiltToggle.setBounds (b.tiltToggle);
    c.spectrumRangeBox.setBounds (b.spectrumRangeBox);
    c.editSourceBox.setBounds (b.editSourceBox);
    c.zoomBox.setBounds (b.zoomBox);
    c.undoButton.setBounds (b.undoButton);
    c.redoButton.setBounds (b.redoButton);
    c.driveLayerBox.setBounds (b.driveLayerBox);
    c.gainBandBox.setBounds (b.gainBandBox);

    for (size_t k = 0; k < c.pageButtons.size(); ++k)
        c.pageButtons[k].setBounds (b.pageButtons[k]);

    for (size_t k = 0; k < c.pageSliders.size(); ++k)
    {
        c.pageSliders[k].label.setBounds (b.pageRows[k].label);
        c.pageSliders[k].slider.setBounds (b.pageRows[k].slider);
    }

    c.previewSoloButton.setBounds (b.previewSoloButton);
    c.removeBandButton.setBounds (b.removeBandButton);
    c.envelopeToggle.setBounds (b.envelopeToggle);
    c.resetCurveButton.setBounds (b.resetCurveButton);
    c.muteLayerToggle.setBounds (b.muteLayerToggle);
    c.presetClickButton.setBounds (b.presetClickButton);
    c.resetSourceButton.setBounds (b.resetSourceButton);

    for (size_t k = 0; k < c.includeToggles.size(); ++k)
        c.includeToggles[k].setBounds (b.includeToggles[k]);

    c.pingPongToggle.setBounds (b.pingPongToggle);
    c.loopToggle.setBounds (b.loopToggle);
}

void Editor::paint (juce::Graphics& g)
{
    const auto& colours = theme.getColours();
    const auto b = EditorLayout::compute (getWidth(), getHeight(), currentPage);

    g.fillAll (colours.background);
    EditorPainting::drawHeader (g, colours, getWidth(), logo, b.logo, b.title);

    const bool keyTracking = parameterValue (ombrel::ParameterIds::global (gp::keyTracking)) > 0.5f;
    EditorPainting::drawPanel (g, colours, morphFieldArea, EditorPainting::morphFieldTitle (currentPage, morphLayout()));
    EditorPainting::drawPanel (g, colours, waveformArea, EditorPainting::waveformTitle (keyTracking, displayedNote));
    EditorPainting::drawPanel (g, colours, timelineArea, EditorPainting::timelineTitle (processor.model.getReturnBlend()));
    EditorPainting::drawPanel (g, colours, spectrumArea, "SPECTRUM");
}

//==============================================================================
void Editor::timerCallback()
{
    syncSweepControls();
    syncIncludeToggles();
    repaint (timelineArea);
    syncSourceBoxes();

    const int layout = morphLayout();
    controls.morphLayoutBox.setSelectedId (layout + 1, juce::dontSendNotification);

    const bool keyTracking = parameterValue (ombrel::ParameterIds::global (gp::keyTracking)) > 0.5f;
    const int note = keyTracking ? processor.getLastNote() : ombrel::defaultNote;

    if (note != displayedNote)
    {
        displayedNote = note;
        repaint (waveformArea);
    }

    for (size_t k = 0; k < controls.auditionButtons.size(); ++k)
        controls.auditionButtons[k].setToggleState ((int) k == previewSelection, juce::dontSendNotification);

    displays->tick (std::exchange (needsRefresh, false));
}

displays::DisplayViewState Editor::displayViewState() const
{
    const auto& c = controls;
    return { currentPage,
             editSource,
             previewSelection,
             c.zoomBox.getSelectedId(),
             c.spectrumRangeBox.getSelectedId(),
             juce::jmax (1, c.gainBandBox.getSelectedId()),
             c.tiltToggle.getToggleState(),
             juce::jlimit (0, 2, c.driveLayerBox.getSelectedId() - 1),
             c.envelopeToggle.getToggleState() };
}

void Editor::syncSweepControls()
{
    auto& model = processor.model;
    const juce::String text = model.isSweepRunning() ? "Stop sweep" : "Sweep";

    if (controls.sweepButton.getButtonText() != text)
        controls.sweepButton.setButtonText (text);

    // The slider follows the values on every tick, so only finite numbers reach it
    // (a slider given NaN sees NaN ≠ NaN as a change and posts itself another update,
    // for ever): each value as its parameter's range reads it, NaN as its default.
    auto& slider = controls.sweepTimeSlider.slider;
    const auto legalValue = [this] (const juce::String& id)
    { return (double) processor.parameters.getParameter (id)->getNormalisableRange().snapToLegalValue (parameterValue (id)); };
    const double maximum = legalValue (ombrel::ParameterIds::morphSweepMaximumSeconds);

    if (slider.getMinimum() != 0.5 || slider.getMaximum() != maximum)
    {
        slider.setRange (0.5, maximum, 0.1);
        slider.setSkewFactorFromMidPoint (std::sqrt (maximum * 0.5));
    }

    const double seconds = model.effectiveSweepSeconds();
    slider.setValue (std::isfinite (seconds) ? seconds : legalValue (ombrel::ParameterIds::morphSweepSeconds),
                     juce::dontSendNotification);
}

void Editor::syncIncludeToggles()
{
    const int mask = processor.model.reader.includedMask();

    for (int s = 0; s < panels::EditorControls::numSources; ++s)
        controls.includeToggles[(size_t) s].setToggleState ((mask >> s) & 1, juce::dontSendNotification);
}

void Editor::syncSourceBoxes()
{
    for (int s = 0; s < panels::EditorControls::numSources; ++s)
    {
        auto sample = processor.loadSourceSample (s);
        const auto preset = juce::jlimit (0, ombrel::numFactoryPresets - 1, processor.model.presetOfSource (s));
        const auto name =
            sample != nullptr ? juce::String (sample->name) : juce::String (ombrel::factoryPresets[(size_t) preset].name);
        const auto text = ombrel::sourceLetter (s) + "  " + name;
        auto& box = controls.sourceBoxes[(size_t) s];

        if (box.getText() != text)
            box.setText (text, juce::dontSendNotification);

        if (sample != currentSamples[(size_t) s])
        {
            currentSamples[(size_t) s] = std::move (sample);
            refreshPageControls();
        }
    }
}

int Editor::morphLayout() const
{
    return (int) processor.model.reader.morphLayout();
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
    auto themes = studio::readThemeList (*studio::loadThemesInUse());
    auto menu = studio::ThemeMenu::build (themes, theme.getThemeName());
    menu.setLookAndFeel (&theme);

    juce::Component::SafePointer<Editor> safeThis (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&controls.themeButton),
                        [safeThis, themes = std::move (themes)] (int result)
                        {
                            if (safeThis == nullptr || result == 0)
                                return;

                            if (result == studio::ThemeMenu::createTemplateItemId)
                                safeThis->openThemeDialog();
                            else if (auto* choice = studio::ThemeMenu::themeForItem (themes, result))
                                safeThis->applyAndSaveTheme (*choice, false);
                        });
}

void Editor::openThemeDialog()
{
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

    if (result != 1 || dialog == nullptr)
        return;

    if (auto choice = studio::templateFromFields (dialog->getFields()))
        applyAndSaveTheme (*choice, true);
    else
        studio::showTemplateRejectedMessage (this);
}

bool Editor::applyAndSaveTheme (const studio::ThemeColours& choice, bool storeTemplate)
{
    if (! studio::applyAndSaveTheme (theme, *this, {}, choice, storeTemplate))
        return false;

    if (wavLibraryWindow != nullptr)
        wavLibraryWindow->themeChanged();

    if (presetBrowserWindow != nullptr)
        presetBrowserWindow->themeChanged();

    return true;
}

void Editor::showWavLibrary()
{
    if (wavLibraryWindow == nullptr)
        wavLibraryWindow = std::make_unique<browsers::WavLibraryWindow> (processor, theme);

    wavLibraryWindow->showCentredOn (*this);
}

void Editor::showPresetBrowser()
{
    if (presetBrowserWindow == nullptr)
        presetBrowserWindow = std::make_unique<browsers::PresetBrowserWindow> (processor, theme);

    presetBrowserWindow->showCentredOn (*this);
}

void Editor::mouseDown (const juce::MouseEvent& event)
{
    if (HostWindowMove::startsWindowMove (event, { timelineArea, morphFieldArea, waveformArea, spectrumArea }))
        HostWindowMove::beginMovingHostWindow (*this);
}
} // namespace ombrel::editor::window
