/*
 * Shows message boxes that draw in their owner's look-and-feel and close when the owner is
 * deleted. OwnedAlertWindow listens to its owner; when the owner is deleted it detaches, ends its
 * modal state with result 0 and hides. showThemedMessageBox builds such a window from the options
 * when they name an owner, and otherwise uses the framework's asynchronous box.
 */
#include "ThemedAlert.h"

namespace studio
{
OwnedAlertWindow::OwnedAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                                    juce::Component& ownerToWatch) :
    juce::AlertWindow (title, message, icon, &ownerToWatch),
    owner (&ownerToWatch)
{
    owner->addComponentListener (this);
    // The owner's look-and-feel is only borrowed, so both the destructor and componentBeingDeleted
    // clear it.
    setLookAndFeel (&owner->getLookAndFeel());
}

OwnedAlertWindow::~OwnedAlertWindow()
{
    stopWatching();
    setLookAndFeel (nullptr);
}

void OwnedAlertWindow::stopWatching()
{
    if (owner != nullptr)
        owner->removeComponentListener (this);

    // Set to null so that a second call, such as the destructor's after componentBeingDeleted,
    // does nothing.
    owner = nullptr;
}

void OwnedAlertWindow::componentBeingDeleted (juce::Component&)
{
    stopWatching();
    setLookAndFeel (nullptr);
    // Result 0 is what the last button returns, so a deleted owner is reported as if that button
    // had been pressed.
    exitModalState (0);
    setVisible (false);
}

void showThemedMessageBox (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
{
    auto* owner = options.getAssociatedComponent();
    // At least one button, so options with no buttons still get an "OK" button below.
    const int numButtons = juce::jmax (1, options.getNumButtons());

    auto callback = juce::ModalCallbackFunction::create (
        [onResult = std::move (onResult)] (int result)
        {
            if (onResult != nullptr)
                onResult (result);
        });

    if (owner == nullptr)
    {
        juce::AlertWindow::showAsync (options, callback);
        return;
    }

    auto box = std::make_unique<OwnedAlertWindow> (options.getTitle(), options.getMessage(), options.getIconType(), *owner);

    // The framework's keys: Return takes the first button and Escape the last, and
    // with several buttons each also answers to its initial unless another shares it.
    juce::StringArray texts, initials;

    for (int i = 0; i < numButtons; ++i)
    {
        texts.add (options.getButtonText (i).isNotEmpty() ? options.getButtonText (i) : juce::String ("OK"));
        initials.add (texts[i].substring (0, 1).toLowerCase());
    }

    for (int i = 0; i < numButtons; ++i)
    {
        const auto& text = texts[i];
        const bool first = i == 0, last = i == numButtons - 1;
        // Buttons return 1, 2 and so on in order, except the last, which returns 0: three buttons
        // give 1, 2 and 0, and a single button gives 0.
        const int result = last ? 0 : i + 1;
        int sharing = 0;

        for (const auto& other : initials)
            sharing += other == initials[i] ? 1 : 0;

        const bool shared = sharing > 1;
        // With "Save" and "Skip" both initials are "s", so neither button gets a letter key.
        const auto initial = shared ? juce::KeyPress() : juce::KeyPress ((int) initials[i][0], 0, 0);

        // A lone button is both the first and the last, so it takes both Escape and Return.
        if (numButtons == 1)
            box->addButton (text, result, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
        else if (first)
            box->addButton (text, result, juce::KeyPress (juce::KeyPress::returnKey), initial);
        else if (last)
            box->addButton (text, result, juce::KeyPress (juce::KeyPress::escapeKey), initial);
        else
            box->addButton (text, result, initial);
    }

    // With deleteWhenDismissed set, the window deletes itself after the callback, so the pointer
    // is released on the next line.
    box->enterModalState (true, callback, true);
    box.release()->toFront (true);
}

void showColourTemplateWarning (const juce::String& message, juce::Component* associatedEditor)
{
    showThemedMessageBox (juce::MessageBoxOptions()
                              .withIconType (juce::MessageBoxIconType::WarningIcon)
                              .withTitle ("Colour template")
                              .withMessage (message)
                              .withButton ("OK")
                              .withAssociatedComponent (associatedEditor));
}
} // namespace studio
