/*
 * Makes a combo box deliver the user's choice synchronously. The popup is built from a copy of the
 * box's menu with only the selected item ticked. Its asynchronous result goes to choose, which
 * selects with a synchronous notification. The arrow keys step to the nearest enabled item in the
 * same way.
 */
#include "ChoiceBox.h"

namespace ombrel::editor::widgets
{
void ChoiceBox::showPopup()
{
    auto* root = getRootMenu();

    if (root == nullptr)
        return;

    // Ticks are set on a copy, so the box's own menu stays as it was; items with id 0 are skipped.
    auto menu = *root;
    const int selectedId = getSelectedId();

    for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        if (auto& item = iterator.getItem(); item.itemID != 0)
            item.isTicked = item.itemID == selectedId;

    if (menu.getNumItems() == 0)
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);

    auto& theme = getLookAndFeel();
    menu.setLookAndFeel (&theme);

    // The box can be deleted while its menu is open; the safe pointer then reads null and the
    // result is dropped.
    juce::Component::SafePointer<ChoiceBox> safeThis (this);
    juce::Label* textLabel = nullptr;

    for (auto* child : getChildren())
        if (textLabel == nullptr)
            textLabel = dynamic_cast<juce::Label*> (child);

    jassert (textLabel != nullptr);
    juce::Label fallback;
    menu.showMenuAsync (theme.getOptionsForComboBoxPopupMenu (*this, textLabel != nullptr ? *textLabel : fallback),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->choose (result);
                        });
}

void ChoiceBox::choose (int itemId)
{
    hidePopup();

    if (itemId != 0)
        setSelectedId (itemId, juce::sendNotificationSync);
}

bool ChoiceBox::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        step (-1);
        return true;
    }

    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        step (1);
        return true;
    }

    return juce::ComboBox::keyPressed (key);
}

void ChoiceBox::step (int delta)
{
    // The search starts next to the current item and skips disabled ones. With nothing selected
    // the index is -1, so down selects index 0 and up does nothing. Running off either end leaves
    // the selection as it is.
    for (int index = getSelectedItemIndex() + delta; index >= 0 && index < getNumItems(); index += delta)
    {
        if (isItemEnabled (getItemId (index)))
        {
            setSelectedItemIndex (index, juce::sendNotificationSync);
            return;
        }
    }
}
} // namespace ombrel::editor::widgets
