#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ombrel::editor::window
{
/** What a file chooser is asked for. */
struct ChooserRequest
{
    juce::String title;
    juce::File startFile;
    juce::String patterns; // e.g. "*.wav"; empty = any file
    int flags = 0;         // juce::FileBrowserComponent::FileChooserFlags
};

/** A field of a small form: a text field, or an editable choice box when it has
    choices to offer.
*/
struct FormField
{
    juce::String label;
    juce::String text; // what the field starts with
    juce::StringArray choices;
};

/** Where an owner keeps its open chooser: one at a time, and destroying the slot
    (with its owner) cancels the chooser.
*/
struct ChooserSlot
{
    std::unique_ptr<juce::FileChooser> chooser;
};

/** The editor's ways out to the desktop: file choosers, warning boxes, dragging
    a file out to another program and showing a folder. The editor and its tool
    windows reach the desktop only through these, so that tests can stand in for
    them; the default set does the real thing.

    Threads: message thread only.
*/
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    /** Opens an asynchronous chooser. `onChosen` gets the chosen file, or a
        default-constructed File when the user cancels. A newer chooser in the same
        slot replaces the older one; once `owner` is gone the callback does nothing.
    */
    virtual void chooseFile (ChooserSlot& slot, juce::Component& owner, const ChooserRequest& request,
                             std::function<void (const juce::File&)> onChosen);

    /** Shows an asynchronous warning box with one OK button. */
    virtual void showWarning (juce::Component* associatedComponent, const juce::String& title, const juce::String& message);

    /** Starts dragging a file out of `source` to another program. Call it from
        the source's mouseDown or mouseDrag. On Linux the file goes out as an
        encoded file:// URL. Returns false when no drag could start.
    */
    virtual bool dragFileOut (juce::Component& source, const juce::File& file);

    /** Asks a question in an asynchronous box with two buttons. `onAnswer` gets true
        for the first button (`yesText`), false for the second or when the box is
        dismissed; the caller's callback checks that what it acts on still exists.
    */
    virtual void askQuestion (juce::Component* associatedComponent, const juce::String& title, const juce::String& message,
                              const juce::String& yesText, const juce::String& noText, std::function<void (bool)> onAnswer);

    /** Shows a small asynchronous form drawn in the colours of `owner` (a message,
        the fields, `okText` and Cancel). `onDone` gets the fields' texts in order when
        `okText` (or Return) is pressed, and nothing when the form is cancelled; when
        `owner` goes first, the form closes and `onDone` is never called.
    */
    virtual void askForm (juce::Component& owner, const juce::String& title, const juce::String& message,
                          const std::vector<FormField>& fields, const juce::String& okText,
                          std::function<void (std::optional<juce::StringArray>)> onDone);

    /** Shows a folder in the system's file manager; given a file, the folder holding
        it (with the file selected where the system can).
    */
    virtual void revealFolder (const juce::File& folder);
};

/** The services in use: the real ones unless a test has put others in place. */
DesktopServices& desktopServices();

/** Puts other services in place for its lifetime (tests). */
class ScopedDesktopServices
{
public:
    explicit ScopedDesktopServices (DesktopServices& replacement);
    ~ScopedDesktopServices();

private:
    DesktopServices* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDesktopServices)
};

/** What dragFileOut hands to the framework for a file: the encoded file:// URL
    on Linux (the framework passes a plain path through unencoded there), the
    plain path elsewhere.
*/
juce::String externalDragText (const juce::File& file, bool linux);

} // namespace ombrel::editor::window
