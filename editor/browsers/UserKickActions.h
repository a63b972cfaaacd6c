#pragma once

#include "plugin/KickLibrary.h"
#include "plugin/KickList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class KickModel;

namespace ombrel::editor::browsers
{
/** What the kick browser does to the user's own kicks: "Save kick…" (a name and a
    style word asked in a small form, a question before replacing a kick of that
    name), "Rename…", "Delete" (after a question) and "Show in folder". Forms,
    questions, warnings and the file manager go through the desktop services; a
    refused name or a failed disk shows a warning and changes nothing.

    After each change the library holds, `onChanged` is called with the kick to
    select (nothing after a delete). Threads: message thread only.
*/
class UserKickActions
{
public:
    /** The style words the save form offers; the user may type their own. */
    static const juce::StringArray styleWords;

    /** Actions on `library` (the owner's, kept for its lifetime), with forms and
        warnings shown over `owner`.
    */
    UserKickActions (KickModel& model, const KickLibrary& library, juce::Component& owner,
                     std::function<void (std::optional<KickList::Key> select)> onChanged);

    /** Asks a name and a style word (the given ones to start with) and saves the
        source's kick as it is when the user confirms.
    */
    void askToSave (int source, const juce::String& name, const juce::String& style);

    /** Saves a kick under its own name; asks before replacing a kick of that name. */
    void save (const ombrel::Kick& kick);

    /** Asks a new name for a kick file. */
    void askToRename (const juce::File& kickFile, const juce::String& name);

    /** Asks, then removes a kick file. */
    void askToDelete (const juce::File& kickFile, const juce::String& name);

    /** Shows the kick's file in its folder, or the "Kicks" folder (made if needed). */
    void showInFolder (const juce::File& kickFile);

    /** A warning over the owner. */
    void warn (const juce::String& title, const juce::String& message);

private:
    void rename (const juce::File& kickFile, const juce::String& oldName, const juce::String& newName);

    KickModel& model;
    const KickLibrary& library;
    juce::Component& owner;
    std::function<void (std::optional<KickList::Key>)> onChanged;

    JUCE_DECLARE_NON_COPYABLE (UserKickActions)
};
} // namespace ombrel::editor::browsers
