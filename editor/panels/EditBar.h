#pragma once

#include "Panel.h"

#include <functional>

class Processor;

namespace ombrel::editor::panels
{
/** The bar between the displays and the page tabs: which source the pages edit,
    the waveform's zoom, undo and redo, and one place at the right end that holds
    the drive layer (on "Drive"), the gain band (on "Gain") or the history button
    (elsewhere; on those two pages the top bar holds it). Message thread.
*/
class EditBar : public Panel
{
public:
    static constexpr int height = 27;

    struct Layout
    {
        juce::Rectangle<int> editSourceBox, zoomBox, undoButton, redoButton, rightSlot;
    };

    /** Where everything sits in a bar this wide: the right slot keeps to the right. Pure. */
    static Layout layout (int width);

    explicit EditBar (Processor& processor);

    void resized() override;

    /** Which of the right slot's controls show; a history button shown here is taken
        back from wherever it was.
    */
    void showRightSlot (bool driveLayer, bool gainBand, bool history);

    /** The drive layer chosen (0 … 2) and the gain band (1 … 4). */
    int getDriveLayer() const;
    int getGainBand() const;

    /** The edit source box's choice (0 … 3), or −1 while nothing is chosen. */
    int getChosenEditSource() const;

    /** The edit source chosen in the box. */
    std::function<void()> onEditSourceChosen;
    /** The drive layer or the gain band changed (the page shows other rows). */
    std::function<void()> onLayerOrBandChanged;
    /** The zoom changed. */
    std::function<void()> onZoomChanged;
    /** "History" was clicked. */
    std::function<void()> onHistory;

    juce::ComboBox editSourceBox, zoomBox, driveLayerBox, gainBandBox;
    juce::TextButton undoButton, redoButton, historyButton;

private:
    void undoOrRedo (bool undo);

    Processor& processor;

    JUCE_DECLARE_NON_COPYABLE (EditBar)
};
} // namespace ombrel::editor::panels
