/*
 * Builds the edit bar's controls, passes their changes on through optional callbacks, and runs
 * undo and redo on the processor's model. The drive layer box, the gain band box and the history
 * button share one right-hand slot, and showRightSlot decides which of them show.
 */
#include "EditBar.h"

#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

namespace ombrel::editor::panels
{
namespace
{
    // Item ids run 1 … count. The first item is selected without notification, so no onChange
    // fires during construction.
    void addNumberedItems (juce::ComboBox& box, const juce::String& prefix, int count)
    {
        for (int i = 1; i <= count; ++i)
            box.addItem (prefix + juce::String (i), i);

        box.setSelectedId (1, juce::dontSendNotification);
    }

    void call (const std::function<void()>& f)
    {
        if (f != nullptr)
            f();
    }
} // namespace

EditBar::Layout EditBar::layout (int width)
{
    // Bounds follow the Layout members' order: edit source, zoom, undo, redo, and a 136 px right
    // slot flush with the right edge.
    return { { 0, 0, 144, height },
             { 154, 0, 134, height },
             { 299, 0, 58, height },
             { 363, 0, 58, height },
             { width - 136, 0, 136, height } };
}

EditBar::EditBar (Processor& p) : processor (p)
{
    // Ids are the source index + 1 because a ComboBox id of 0 means nothing is chosen;
    // getChosenEditSource takes the offset back off.
    for (int s = 0; s < ombrel::numSources; ++s)
        editSourceBox.addItem ("Edit source " + sourceLetter (s), s + 1);
    editSourceBox.setSelectedId (1, juce::dontSendNotification);

    const char* zoomTexts[] = { "Full kick", "First 100 ms", "First 25 ms", "First 10 ms", "First 5 ms" };
    for (int i = 0; i < 5; ++i)
        zoomBox.addItem (zoomTexts[i], i + 1);
    zoomBox.setSelectedId (1, juce::dontSendNotification);

    addNumberedItems (driveLayerBox, "Drive layer ", 3);
    addNumberedItems (gainBandBox, "Gain band ", 4);

    undoButton.setButtonText ("Undo");
    redoButton.setButtonText ("Redo");
    historyButton.setButtonText ("History");

    editSourceBox.onChange = [this] { call (onEditSourceChosen); };
    zoomBox.onChange = [this] { call (onZoomChanged); };
    driveLayerBox.onChange = [this] { call (onLayerOrBandChanged); };
    gainBandBox.onChange = [this] { call (onLayerOrBandChanged); };
    undoButton.onClick = [this] { undoOrRedo (true); };
    redoButton.onClick = [this] { undoOrRedo (false); };
    historyButton.onClick = [this] { call (onHistory); };

    addAndShow (undoButton, redoButton, historyButton, editSourceBox, driveLayerBox, zoomBox, gainBandBox);
}

void EditBar::resized()
{
    const auto b = layout (getWidth());
    editSourceBox.setBounds (b.editSourceBox);
    zoomBox.setBounds (b.zoomBox);
    undoButton.setBounds (b.undoButton);
    redoButton.setBounds (b.redoButton);
    driveLayerBox.setBounds (b.rightSlot);
    gainBandBox.setBounds (b.rightSlot);

    // The history button is positioned only while it is a child of this bar, since the top bar can
    // hold it instead.
    if (historyButton.getParentComponent() == this)
        historyButton.setBounds (b.rightSlot);
}

void EditBar::showRightSlot (bool driveLayer, bool gainBand, bool history)
{
    driveLayerBox.setVisible (driveLayer);
    gainBandBox.setVisible (gainBand);

    if (history)
    {
        // addAndMakeVisible moves the button here from any other parent.
        addAndMakeVisible (historyButton);
        historyButton.setBounds (layout (getWidth()).rightSlot);
    }
}

int EditBar::getDriveLayer() const
{
    // With nothing selected the id is 0, which clamps to layer 0; the gain band likewise falls
    // back to 1.
    return juce::jlimit (0, 2, driveLayerBox.getSelectedId() - 1);
}

int EditBar::getGainBand() const
{
    return juce::jmax (1, gainBandBox.getSelectedId());
}

int EditBar::getChosenEditSource() const
{
    return editSourceBox.getSelectedId() - 1;
}

void EditBar::undoOrRedo (bool undo)
{
    auto& model = processor.model;
    // The sweep is stopped and pending parameters are flushed before the undo manager steps, so
    // the step starts from the model's current values.
    model.stopSweep();
    model.flushParameters();

    if (undo)
        model.undoManager.undo();
    else
        model.undoManager.redo();
}
} // namespace ombrel::editor::panels
