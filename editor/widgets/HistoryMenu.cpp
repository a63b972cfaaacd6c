/*
 * Maps the undo manager's step lists to numbered menu items and back. Ids 1 to u are undo points,
 * u + 1 is Current, and higher ids are redo points, so jump can tell from an id alone how many
 * undo or redo calls to make.
 */
#include "HistoryMenu.h"

namespace ombrel::editor::widgets::HistoryMenu
{
juce::String stepName (const juce::String& transactionName)
{
    return transactionName.isEmpty() ? juce::String ("parameter edit") : transactionName;
}

std::vector<Item> items (const juce::StringArray& undoDescriptions, const juce::StringArray& redoDescriptions)
{
    std::vector<Item> list;
    const int u = undoDescriptions.size();

    // Undo descriptions come most recent first, so walking from the end lists the oldest first.
    // With u = 3 the oldest item gets id 3, meaning three undos.
    for (int n = u - 1; n >= 0; --n)
        list.push_back ({ n + 1, "Before " + stepName (undoDescriptions[n]), true, false });

    list.push_back ({ u + 1, "Current", false, true });

    for (int i = 0; i < redoDescriptions.size(); ++i)
        list.push_back ({ u + 2 + i, "After " + stepName (redoDescriptions[i]), true, false });

    return list;
}

juce::PopupMenu build (const std::vector<Item>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
        menu.addItem (item.id, item.text, item.enabled, item.ticked);

    return menu;
}

int jump (juce::UndoManager& undoManager, int chosenItem, int numUndoSteps)
{
    int taken = 0;

    if (chosenItem >= 1 && chosenItem <= numUndoSteps)
    {
        // Stops as soon as undo returns false, so taken counts only the steps actually undone.
        for (int i = 0; i < chosenItem && undoManager.undo(); ++i)
            --taken;
    }
    else if (chosenItem > numUndoSteps + 1)
    {
        for (int i = 0; i < chosenItem - numUndoSteps - 1 && undoManager.redo(); ++i)
            ++taken;
    }

    return taken;
}
} // namespace ombrel::editor::widgets::HistoryMenu
