/*
 * Tracks each parameter's gestures through the listener callbacks and keeps, per parameter, a
 * count of open gestures and the last value filed. When the last nested gesture ends, or
 * fileOpenGestures is called, file compares the current values with the filed ones. It turns the
 * differences into one Changes action handed to the undo manager. Changes writes the values
 * forward or back and merges with a following Changes, keeping one entry per parameter.
 */
#include "ParameterHistory.h"

#include <algorithm>

/** One step's parameter changes: each parameter's normalised value before and after
    (16 bytes a value). The changes that follow it in its step merge into it, one entry
    per parameter.
*/
class ParameterHistory::Changes : public juce::UndoableAction
{
public:
    struct Entry
    {
        // Not owned; it is one of the parameters passed to the constructor.
        juce::AudioProcessorParameter* parameter;
        float before, after;
    };

    explicit Changes (std::vector<Entry> changedValues) : entries (std::move (changedValues)) {}

    bool perform() override;
    bool undo() override;

    /** The bytes it holds. */
    int getSizeInUnits() override { return (int) (sizeof (*this) + entries.size() * sizeof (Entry)); }

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override;

private:
    // Const, so coalescing builds a new action instead of editing this one.
    const std::vector<Entry> entries;
};

namespace
{
bool onMessageThread()
{
    // A program without a message manager has no other thread that edits.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

void setValue (juce::AudioProcessorParameter& parameter, float value)
{
    // Only a differing value notifies the host, so replaying a step does not send writes that
    // change nothing.
    if (parameter.getValue() != value)
        parameter.setValueNotifyingHost (value);
}
} // namespace

ParameterHistory::ParameterHistory (juce::UndoManager& um, const juce::Array<juce::AudioProcessorParameter*>& parameters) :
    undoManager (um)
{
    // Sized by the number of parameters and filled by each parameter's index. An index outside
    // that size trips the assertion.
    tracked.resize ((size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        const auto index = (size_t) parameter->getParameterIndex();
        jassert (index < tracked.size());
        tracked[index].parameter = parameter;
        parameter->addListener (this);
    }
}

ParameterHistory::~ParameterHistory()
{
    // Skips slots that no parameter claimed.
    for (const auto& t : tracked)
        if (t.parameter != nullptr)
            t.parameter->removeListener (this);
}

void ParameterHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! onMessageThread() || parameterIndex < 0 || (size_t) parameterIndex >= tracked.size())
        return;

    auto& t = tracked[(size_t) parameterIndex];

    if (gestureIsStarting)
    {
        // Nested gestures share one starting value: only the first of them records it.
        if (t.openGestures++ == 0)
            t.filedValue = t.parameter->getValue();
    }
    else if (t.openGestures > 0 && --t.openGestures == 0)
    {
        file ({ (size_t) parameterIndex });
    }
}

void ParameterHistory::fileOpenGestures()
{
    std::vector<size_t> open;

    for (size_t i = 0; i < tracked.size(); ++i)
        if (tracked[i].openGestures > 0)
            open.push_back (i);

    if (! open.empty())
        file (open);
}

void ParameterHistory::file (const std::vector<size_t>& indices)
{
    std::vector<Changes::Entry> entries;

    for (const auto i : indices)
    {
        auto& t = tracked[i];
        const float value = t.parameter->getValue();

        if (value != t.filedValue)
        {
            entries.push_back ({ t.parameter, t.filedValue, value });
            // Moving the filed value forward means a gesture filed part-way by fileOpenGestures
            // later files only what changed after that point.
            t.filedValue = value;
        }
    }

    // A gesture that an undo or redo causes belongs to that step already.
    if (! entries.empty() && ! undoManager.isPerformingUndoRedo())
        undoManager.perform (new Changes (std::move (entries)));
}

//==============================================================================
bool ParameterHistory::Changes::perform()
{
    for (const auto& entry : entries)
        setValue (*entry.parameter, entry.after);

    return true;
}

bool ParameterHistory::Changes::undo()
{
    // Undoes in reverse order, the mirror of perform.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        setValue (*entry->parameter, entry->before);

    return true;
}

juce::UndoableAction* ParameterHistory::Changes::createCoalescedAction (juce::UndoableAction* nextAction)
{
    const auto* next = dynamic_cast<const Changes*> (nextAction);

    if (next == nullptr)
        return nullptr;

    // The merged entries keep this step's before value and take the next one's after value. For
    // example, x 0.2 → 0.5 followed by x 0.5 → 0.7 becomes x 0.2 → 0.7.
    auto merged = entries;

    for (const auto& entry : next->entries)
    {
        const auto same =
            std::find_if (merged.begin(), merged.end(), [&entry] (const Entry& e) { return e.parameter == entry.parameter; });

        if (same != merged.end())
            same->after = entry.after;
        else
            merged.push_back (entry);
    }

    return new Changes (std::move (merged));
}
