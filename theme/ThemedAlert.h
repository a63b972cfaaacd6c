#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace studio
{
/** An alert window that belongs to a component (the editor or one of its windows):
    it draws with that component's look-and-feel, and closes (answering 0) when the
    component goes, since the look-and-feel may not outlive it. Message thread.
*/
class OwnedAlertWindow : public juce::AlertWindow, private juce::ComponentListener
{
public:
    OwnedAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                      juce::Component& owner);
    ~OwnedAlertWindow() override;

private:
    void stopWatching();
    void componentBeingDeleted (juce::Component&) override;

    juce::Component::SafePointer<juce::Component> owner;
};

/** Shows an asynchronous message box with the options' title, message, icon and
    buttons. With an associated component the box is an OwnedAlertWindow in that
    component's look-and-feel (the framework would draw it with the process-wide
    default, which a plug-in must leave alone); without one it is the framework's own.
    `onResult` gets 1 for the first of two buttons and 0 for the last or for Escape;
    with one button, 0.
*/
void showThemedMessageBox (const juce::MessageBoxOptions& options, std::function<void (int)> onResult = nullptr);

/** The "Colour template" warning with one OK button, themed when it has an editor. */
void showColourTemplateWarning (const juce::String& message, juce::Component* associatedEditor);
} // namespace studio
