#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The "History" button's menu: every step that can be undone ("Before …", oldest
    first), the current point ("Current", ticked and disabled), then every step that
    can be redone ("After …", next first). Choosing an item jumps there with as many
    undo or redo calls as it takes. The menu keeps nothing between openings.
    Message thread.
*/
namespace ombrel::editor::widgets::HistoryMenu
{
struct Item
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;

    bool operator== (const Item& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled && ticked == other.ticked;
    }
};

/** The shown name of a step: its transaction name, or "parameter edit" for an unnamed one. */
juce::String stepName (const juce::String& transactionName);

/** The items for the undo descriptions (most recent first) and the redo
    descriptions (next to redo first), as the undo manager lists them.
*/
std::vector<Item> items (const juce::StringArray& undoDescriptions, const juce::StringArray& redoDescriptions);

/** The items as a menu. */
juce::PopupMenu build (const std::vector<Item>& items);

/** Carries out a chosen item (0 = dismissed) for a menu built when `numUndoSteps`
    steps could be undone: item k ≤ numUndoSteps undoes k steps, an item after
    "Current" redoes k − numUndoSteps − 1 steps; both stop at the first step that
    fails. Returns the number of steps taken (negative for undo).
*/
int jump (juce::UndoManager& undoManager, int chosenItem, int numUndoSteps);
} // namespace ombrel::editor::widgets::HistoryMenu
