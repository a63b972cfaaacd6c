// What the window's own actions do to the kick: "Random" (four presets and a Morph
// drawn at random, joining the step that is open) and the history menu. The panels
// carry out the rest themselves.

#include "Editor.h"

#include "plugin/Processor.h"
#include "presets/FactoryPresets.h"

namespace ombrel::editor::window
{

void Editor::randomise()
{
    auto& random = juce::Random::getSystemRandom();

    for (int s = 0; s < ombrel::numSources; ++s)
    {
        const int preset = random.nextInt (numFactoryPresets);
        editorPanels.sources.sourceBoxes[(size_t) s].setSelectedId (preset + 1, juce::dontSendNotification);
        processor.model.loadSource (s, preset);
    }

    processor.model.setParameterValue (ParameterIds::global (gp::morph), random.nextFloat());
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
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editorPanels.editBar.historyButton),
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
