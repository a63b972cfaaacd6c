/*
 * Routes the editor's desktop interactions through one replaceable object: file choosers, warning
 * and question boxes, forms of text or combo fields, external file drags and revealing folders.
 * desktopServices returns the current object, which starts as a file-local real instance.
 * ScopedDesktopServices swaps in a replacement for its own lifetime and then restores the previous
 * object. The callbacks of chooseFile and askForm first check that their owner component still
 * exists, so a closed editor receives no result.
 */
#include "DesktopServices.h"

#include "theme/ThemedAlert.h"

namespace ombrel::editor::window
{
namespace
{
    DesktopServices realServices;
    DesktopServices* current = &realServices;
} // namespace

void DesktopServices::chooseFile (ChooserSlot& slot, juce::Component& owner, const ChooserRequest& request,
                                  std::function<void (const juce::File&)> onChosen)
{
    // Replacing the chooser cancels the older one.
    slot.chooser = std::make_unique<juce::FileChooser> (request.title, request.startFile, request.patterns);
    // If the owner is deleted before the user answers, this pointer reads null and the chosen file
    // is dropped instead of going to a handler that may refer to the owner.
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);

    slot.chooser->launchAsync (request.flags,
                               [ownerAlive, onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                               {
                                   if (ownerAlive == nullptr)
                                       return;

                                   onChosen (chooser.getResult());
                               });

    // Where the desktop offers no chooser of its own, the framework's opens modally at
    // once, as a window of its own drawn with the process-wide default; it takes the
    // owner's theme instead. The slot goes with the owner, before the theme does.
    if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
    {
        dialog->setLookAndFeel (&owner.getLookAndFeel());
        dialog->setBackgroundColour (owner.findColour (juce::AlertWindow::backgroundColourId));

        // Its title is laid out (in its colour) when it is sized.
        if (auto* content = dialog->getContentComponent())
        {
            content->resized();
            content->repaint();
        }
    }
}

void DesktopServices::showWarning (juce::Component* associatedComponent, const juce::String& title, const juce::String& message)
{
    // A single OK button; no callback, so nothing follows its dismissal.
    studio::showThemedMessageBox (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (associatedComponent));
}

void DesktopServices::askQuestion (juce::Component* associatedComponent, const juce::String& title, const juce::String& message,
                                   const juce::String& yesText, const juce::String& noText, std::function<void (bool)> onAnswer)
{
    studio::showThemedMessageBox (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (yesText)
                                      .withButton (noText)
                                      .withAssociatedComponent (associatedComponent),
                                  [onAnswer = std::move (onAnswer)] (int result)
                                  {
                                      // The first button (yesText) reports a non-zero result and
                                      // the second reports 0, so a non-zero result means yes. A
                                      // null onAnswer drops the answer.
                                      if (onAnswer != nullptr)
                                          onAnswer (result != 0);
                                  });
}

void DesktopServices::askForm (juce::Component& owner, const juce::String& title, const juce::String& message,
                               const std::vector<FormField>& fields, const juce::String& okText,
                               std::function<void (std::optional<juce::StringArray>)> onDone)
{
    auto form = std::make_unique<studio::OwnedAlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, owner);
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);

    for (size_t i = 0; i < fields.size(); ++i)
    {
        // Fields are named field0, field1 and so on by their index, so the callback can read them
        // back in the same order.
        const auto name = "field" + juce::String ((int) i);
        const auto& field = fields[i];

        // A field without choices becomes a text editor. One with choices becomes an editable
        // combo box, preset to field.text, so a value outside the list can still be typed.
        if (field.choices.isEmpty())
        {
            form->addTextEditor (name, field.text, field.label);
            continue;
        }

        form->addComboBox (name, field.choices, field.label);
        auto* box = form->getComboBoxComponent (name);
        box->setEditableText (true);
        box->setText (field.text, juce::dontSendNotification);
    }

    // Return ends the form with 1 and Escape with 0; the callback maps 0 to nullopt and any other
    // result to the field texts.
    form->addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    form->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<juce::AlertWindow> formAlive (form.get());
    // fields is only a reference that may be gone when the form closes, so just its count is
    // captured by value.
    const auto count = fields.size();

    // The modal manager calls back before it deletes the form, so its fields can be read.
    form->enterModalState (true,
                           juce::ModalCallbackFunction::create (
                               [formAlive, ownerAlive, count, onDone = std::move (onDone)] (int result)
                               {
                                   if (formAlive == nullptr || ownerAlive == nullptr || onDone == nullptr)
                                       return;

                                   if (result == 0)
                                   {
                                       onDone (std::nullopt);
                                       return;
                                   }

                                   juce::StringArray texts;

                                   // Each name is tried as a combo box first and otherwise read as
                                   // a text editor, giving one text per field in field order.
                                   for (size_t i = 0; i < count; ++i)
                                   {
                                       const auto name = "field" + juce::String ((int) i);

                                       if (auto* box = formAlive->getComboBoxComponent (name))
                                           texts.add (box->getText());
                                       else
                                           texts.add (formAlive->getTextEditorContents (name));
                                   }

                                   onDone (texts);
                               }),
                           true);
    // The last argument of enterModalState hands deletion to the modal manager on dismissal, so
    // the unique_ptr gives up ownership here instead of deleting the shown form.
    form.release()->toFront (true);
}

bool DesktopServices::dragFileOut (juce::Component& source, const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    constexpr bool onLinux = true;
#else
    constexpr bool onLinux = false;
#endif
    // The second argument, false, offers the file to be copied, not moved.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (juce::StringArray (externalDragText (file, onLinux)),
                                                                       false, &source);
}

void DesktopServices::revealFolder (const juce::File& folder)
{
    folder.revealToUser();
}

DesktopServices& desktopServices()
{
    return *current;
}

// The previous object is kept, so nested scopes restore in reverse order as they are destroyed.
ScopedDesktopServices::ScopedDesktopServices (DesktopServices& replacement) : previous (current)
{
    current = &replacement;
}

ScopedDesktopServices::~ScopedDesktopServices()
{
    current = previous;
}

// On Linux and BSD the file goes out as an encoded URL string, so a space in the name is escaped.
// Elsewhere it goes out as the plain full path.
juce::String externalDragText (const juce::File& file, bool linux)
{
    // The framework sends "file://" + path as it is unless the text already looks
    // like a URL, so a space in the name would go out unencoded.
    if (linux)
        return juce::URL (file).toString (false);

    return file.getFullPathName();
}

} // namespace ombrel::editor::window
