#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::widgets
{
/** A combo box that hands the user's choice to its handler at once.

    The framework's box announces a choice from its popup or the arrow keys
    asynchronously; a programmatic update that runs in between (the editor's 30 Hz
    sync) would reset the box, and the handler would then read the old selection.
    Here the popup's result and the arrow keys select with a synchronous
    notification, so the handler reads exactly what the user picked.

    Message thread.
*/
class ChoiceBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    /** Shows the item list; the chosen item is selected and announced synchronously. */
    void showPopup() override;

    /** Up/left and down/right step through the items, announced synchronously. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** What the popup does with its result: 0 (dismissed) changes nothing. */
    void choose (int itemId);

private:
    void step (int delta);
};
} // namespace ombrel::editor::widgets
