#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

    /** Shows a folder in the system's file manager. */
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
