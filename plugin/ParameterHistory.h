#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Files the parameter changes the user makes in the undo history, and nothing else.

    A change is the user's when it happens inside a gesture on the message thread: the
    editor's controls (their attachments open a new step, then begin a gesture), the
    named edits and the sweep (KickModel::setParameterValue). A gesture is filed when it
    ends, under the step open then, so a named edit's values are in its own step before
    the next control opens another. Values that arrive outside any gesture (host
    automation, a host's restore, an undo itself) are never filed, so undoing a step
    leaves them alone.

    Within a step, repeated writes of one parameter merge into one entry (its value
    before the step and its latest), so a step holds at most one entry per parameter
    however long a drag or a sweep runs.

    Threads: everything on the message thread. Parameters report values and gestures on
    whichever thread sets them; value reports are ignored, and so are gestures off the
    message thread (the framework's wrappers never begin one for the host).
*/
class ParameterHistory : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterHistory (juce::UndoManager& undoManager, const juce::Array<juce::AudioProcessorParameter*>& parameters);
    ~ParameterHistory() override;

    /** Files what the gestures still open have changed so far under the open step; the
        rest of such a gesture is filed when it ends.
    */
    void fileOpenGestures();

private:
    class Changes;

    struct Tracked
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        int openGestures = 0;
        float filedValue = 0.0f; ///< normalised: when its gesture began, or when it was last filed
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void file (const std::vector<size_t>& indices);

    juce::UndoManager& undoManager;
    std::vector<Tracked> tracked; // by parameter index

    JUCE_DECLARE_NON_COPYABLE (ParameterHistory)
};
