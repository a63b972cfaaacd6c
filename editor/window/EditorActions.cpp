// What the editor's buttons, boxes and toggles do to the kick. Every change of a
// parameter is filed under a named undo step (or, for the sweep time and the Morph
// drawn by "Random", joins the step that is open).

#include "Editor.h"

#include "editor/PageModel.h"
#include "editor/widgets/SweepStopper.h"
#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"

namespace ombrel::editor::window
{

void Editor::connectEditActions()
{
    auto& c = controls;
    auto& model = processor.model;

    for (int s = 0; s < panels::EditorControls::numSources; ++s)
    {
        c.sourceBoxes[(size_t) s].onChange = [this, s]
        {
            const int preset = controls.sourceBoxes[(size_t) s].getSelectedItemIndex();

            if (preset >= 0)
                processor.model.loadSource (s, preset);
        };
    }

    c.morphLayoutBox.onChange = [this]
    {
        if (const int choice = controls.morphLayoutBox.getSelectedId(); choice > 0)
            processor.model.setMorphLayout (choice);
    };

    c.resetSourceButton.onClick = [this]
    {
        auto& m = processor.model;
        m.beginNamedEdit ("Reset source " + sourceLetter (editSource));
        m.resetSource (editSource, processor.loadSourceSample (editSource));
        m.flushParameters();
    };

    c.resetCurveButton.onClick = [this] { resetCurve(); };
    c.presetClickButton.onClick = [this] { processor.model.restorePresetClick (editSource); };
    c.removeBandButton.onClick = [this] { removeGainBand(); };
    c.randomButton.onClick = [this] { randomise(); };

    c.undoButton.onClick = [this] { undoOrRedo (true); };
    c.redoButton.onClick = [this] { undoOrRedo (false); };
    c.historyButton.onClick = [this] { showHistoryMenu(); };

    c.saveSetupButton.onClick = [this] { openSetupChooser (true); };
    c.loadSetupButton.onClick = [this]
    {
        processor.model.stopSweep();
        openSetupChooser (false);
    };
    c.saveWavButton.onClick = [this] { openWavExportChooser(); };
    c.dragWave.onDragOut = [this] { dragKickOut(); };

    for (int s = 0; s < panels::EditorControls::numSources; ++s)
    {
        c.includeToggles[(size_t) s].onClick = [this, s]
        {
            processor.model.toggleIncluded (s);
            syncIncludeToggles();
        };
    }

    c.sweepButton.onClick = [this] { sweepButtonClicked(); };
    c.sweepTimeSlider.slider.onValueChange = [this] { sweepTimeChanged(); };

    sweepStopper = std::make_unique<widgets::SweepStopper> (
        model, std::vector<juce::Slider*>{ &c.globalSliders[(size_t) gp::morph].slider,
                                           &c.globalSliders[(size_t) gp::lowMorph].slider });
}

void Editor::undoOrRedo (bool undo)
{
    auto& model = processor.model;
    model.stopSweep();
    model.flushParameters();

    if (undo)
        model.undoManager.undo();
    else
        model.undoManager.redo();
}

void Editor::resetCurve()
{
    auto& model = processor.model;
    model.beginNamedEdit ("Reset envelope");

    const bool pointGraph = (currentPage == pitchPage || currentPage == bodyPage) && ! controls.envelopeToggle.getToggleState();

    if (pointGraph)
    {
        // A point time of −1 removes the point.
        const int first = currentPage == pitchPage ? sp::pitchPointTime1 : sp::bodyPointTime1;

        for (int i = first; i < first + 8; ++i)
            model.setParameterValue (ParameterIds::source (editSource, i), -1.0f);

        return;
    }

    const int base = PageModel::envelopeBase (currentPage);

    if (base < 0)
        return;

    for (int i = base; i < base + 8; ++i)
        model.setParameterValue (ParameterIds::source (editSource, i), sourceParameterInfo (i).defaultValue);
}

void Editor::removeGainBand()
{
    auto& model = processor.model;
    model.beginNamedEdit ("Remove gain band");

    const int band = controls.gainBandBox.getSelectedId();
    model.setParameterValue (ParameterIds::source (editSource, gainBandGain (band)), 0.0f);
}

void Editor::randomise()
{
    auto& random = juce::Random::getSystemRandom();

    for (int s = 0; s < panels::EditorControls::numSources; ++s)
    {
        const int preset = random.nextInt (numFactoryPresets);
        controls.sourceBoxes[(size_t) s].setSelectedId (preset + 1, juce::dontSendNotification);
        processor.model.loadSource (s, preset);
    }

    processor.model.setParameterValue (ParameterIds::global (gp::morph), random.nextFloat());
}

void Editor::sweepButtonClicked()
{
    auto& model = processor.model;

    if (model.isSweepRunning())
    {
        model.stopSweep();
    }
    else
    {
        previewSelection = 0;

        if (currentPage == clickPage || currentPage == gritPage)
        {
            currentPage = pitchPage;
            refreshPageControls();
        }

        needsRefresh = true;
        model.startSweep();
    }

    syncSweepControls();
}

void Editor::sweepTimeChanged()
{
    processor.model.setSweepSeconds ((float) controls.sweepTimeSlider.slider.getValue());
}

//==============================================================================
std::vector<widgets::HistoryMenu::Item> Editor::currentHistoryItems()
{
    processor.model.flushParameters();
    const auto& undoManager = processor.undoManager;
    return widgets::HistoryMenu::items (undoManager.getUndoDescriptions(), undoManager.getRedoDescriptions());
}

void Editor::showHistoryMenu()
{
    const auto items = currentHistoryItems();
    const int numUndoSteps = processor.undoManager.getUndoDescriptions().size();

    auto menu = widgets::HistoryMenu::build (items);
    menu.setLookAndFeel (&theme);

    juce::Component::SafePointer<Editor> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&controls.historyButton),
                        [safeThis, numUndoSteps] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->historyItemChosen (result, numUndoSteps);
                        });
}

void Editor::historyItemChosen (int chosenItem, int numUndoSteps)
{
    // A jump through the history leaves a running sweep running.
    widgets::HistoryMenu::jump (processor.undoManager, chosenItem, numUndoSteps);
}
} // namespace ombrel::editor::window
