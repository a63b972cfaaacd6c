/*
 * Makes the search box select all its text on Ctrl+A, whether the key arrives as character 1 or as
 * Ctrl with A.
 */
#include "SearchField.h"

namespace ombrel::editor::browsers
{
bool SearchField::isSelectAllKey (const juce::KeyPress& key) noexcept
{
    if (key.getTextCharacter() == 1)
        return true;

    const auto mods = key.getModifiers();

    // Only a plain Ctrl counts; with Alt or Shift the key goes to the text editor.
    if (! mods.isCtrlDown() || mods.isAltDown() || mods.isShiftDown())
        return false;

    const auto code = key.getKeyCode();
    return code == 'A' || code == 'a' || code == 1;
}

bool SearchField::keyPressed (const juce::KeyPress& key)
{
    if (isSelectAllKey (key))
    {
        setHighlightedRegion ({ 0, getTotalNumChars() });
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}
} // namespace ombrel::editor::browsers
