/*
 * Runs save, rename, delete and reveal on the user's kick library. Each action asks through the
 * desktop services first and acts in the answer's callback. Every callback first checks a
 * SafePointer to the owner and does nothing once the owner is gone. Each library outcome ends in
 * either a warning or onChanged. onChanged receives a key of -1 with the resulting file name, or
 * nullopt when no kick should be selected.
 */
#include "UserKickActions.h"

#include "editor/window/DesktopServices.h"
#include "plugin/KickModel.h"
#include "plugin/ParameterTable.h"

namespace ombrel::editor::browsers
{
namespace
{
    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }

    // Appended after the quoted name by both save and rename when the library refuses a name.
    const juce::String unusableName = " cannot be a kick's name: give it a name with letters or digits.";
} // namespace

const juce::StringArray UserKickActions::styleWords{ "Soft", "Punch", "Deep", "Driven" };

UserKickActions::UserKickActions (KickModel& modelToUse, const KickLibrary& libraryToUse, juce::Component& ownerToUse,
                                  std::function<void (std::optional<KickList::Key>)> onChangedToUse) :
    model (modelToUse),
    library (libraryToUse), owner (ownerToUse), onChanged (std::move (onChangedToUse))
{
}

void UserKickActions::warn (const juce::String& title, const juce::String& message)
{
    window::desktopServices().showWarning (&owner, title, message);
}

void UserKickActions::askToSave (int source, const juce::String& name, const juce::String& style)
{
    // Taken before the form opens, because the answer can arrive after the owner has been
    // destroyed.
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
    window::desktopServices().askForm (
        owner, "Save kick", "Saves source " + ombrel::sourceLetter (source) + "'s kick among your own kicks.",
        { { "Name", name, {} }, { "Style", style, styleWords } }, "Save",
        [this, ownerAlive, source] (std::optional<juce::StringArray> texts)
        {
            // A cancelled form gives no texts. The size check guards the two indexed reads below.
            if (ownerAlive == nullptr || ! texts.has_value() || texts->size() != 2)
                return;

            // The kick as the source holds it when the user confirms.
            save (model.kickOfSource (source, KickLibrary::cleanedName ((*texts)[0]), KickLibrary::cleanedName ((*texts)[1])));
        });
}

void UserKickActions::save (const ombrel::Kick& kick)
{
    const auto result = library.save (kick);
    // Built up front so the replace callback can take a copy of it along with the kick.
    const auto failure = "The kick " + quoted (kick.name) + " could not be saved in " + library.folder().getFullPathName() + ".";

    switch (result.outcome)
    {
        // Success selects the newly saved file by its name.
        case KickLibrary::Outcome::done: onChanged (KickList::Key{ -1, result.file.getFileName() }); return;

        case KickLibrary::Outcome::nameTaken:
        {
            // This case returns at once, and any change happens only in the answer's callback.
            juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
            window::desktopServices().askQuestion (&owner, "Save kick",
                                                   "A kick named " + quoted (kick.name) + " is in your kicks already ("
                                                       + result.file.getFileName() + "). Replace it with this one?",
                                                   "Replace", "Keep it",
                                                   [this, ownerAlive, kick, failure] (bool replace)
                                                   {
                                                       if (ownerAlive == nullptr || ! replace)
                                                           return;

                                                       // Overwriting only happens after the user chose
                                                       // Replace. On failure the warning states that the
                                                       // existing kick was not touched.
                                                       const auto replaced = library.overwrite (kick);

                                                       if (replaced.outcome == KickLibrary::Outcome::done)
                                                           onChanged (KickList::Key{ -1, replaced.file.getFileName() });
                                                       else
                                                           warn ("Save kick", failure + " The kick that was there is unchanged.");
                                                   });
            return;
        }

        case KickLibrary::Outcome::nameRefused: warn ("Save kick", quoted (kick.name) + unusableName); return;

        case KickLibrary::Outcome::missing:
        // A missing folder and a failed write get the same warning.
        case KickLibrary::Outcome::failed: warn ("Save kick", failure + " Nothing was changed."); return;
    }
}

void UserKickActions::askToRename (const juce::File& kickFile, const juce::String& name)
{
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
    window::desktopServices().askForm (owner, "Rename kick", "A new name for " + quoted (name) + ":", { { "Name", name, {} } },
                                       "Rename",
                                       [this, ownerAlive, kickFile, name] (std::optional<juce::StringArray> texts)
                                       {
                                           // Renames only when the owner still exists and the form
                                           // was confirmed with its single field.
                                           if (ownerAlive != nullptr && texts.has_value() && texts->size() == 1)
                                               rename (kickFile, name, KickLibrary::cleanedName ((*texts)[0]));
                                       });
}

void UserKickActions::rename (const juce::File& kickFile, const juce::String& oldName, const juce::String& newName)
{
    const auto result = library.rename (kickFile, newName);
    // Read once because both warnings below quote the folder.
    const auto folder = library.folder().getFullPathName();

    switch (result.outcome)
    {
        case KickLibrary::Outcome::done: onChanged (KickList::Key{ -1, result.file.getFileName() }); return;
        case KickLibrary::Outcome::nameTaken:
            // The clashing file's name, taken from result.file, is shown so the user can find it.
            warn ("Rename kick", "A kick named " + quoted (newName) + " is in your kicks already (" + result.file.getFileName()
                                     + "). Choose another name.");
            return;
        case KickLibrary::Outcome::nameRefused: warn ("Rename kick", quoted (newName) + unusableName); return;
        case KickLibrary::Outcome::missing:
            // The file has gone from disk, so after the warning the list is refreshed with nothing
            // selected.
            warn ("Rename kick", quoted (oldName) + " is no longer in " + folder + ".");
            onChanged (std::nullopt);
            return;
        case KickLibrary::Outcome::failed:
            warn ("Rename kick", quoted (oldName) + " could not be renamed in " + folder + ". Nothing was changed.");
            return;
    }
}

void UserKickActions::askToDelete (const juce::File& kickFile, const juce::String& name)
{
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);
    window::desktopServices().askQuestion (
        &owner, "Delete kick",
        "Delete the kick " + quoted (name) + "? Its file (" + kickFile.getFileName() + ") is removed from your kicks.", "Delete",
        "Cancel",
        [this, ownerAlive, kickFile, name] (bool remove)
        {
            if (ownerAlive == nullptr || ! remove)
                return;

            // Only a failed removal warns. onChanged runs whatever the outcome, so the list
            // follows what is on disk.
            if (library.remove (kickFile).outcome == KickLibrary::Outcome::failed)
                warn ("Delete kick", quoted (name) + " could not be deleted from " + library.folder().getFullPathName() + ".");

            onChanged (std::nullopt);
        });
}

void UserKickActions::showInFolder (const juce::File& kickFile)
{
    // An existing kick file is revealed itself; otherwise the library folder is shown instead.
    if (kickFile.existsAsFile())
    {
        window::desktopServices().revealFolder (kickFile);
        return;
    }

    const auto folder = library.folder();

    // createDirectory is tried only when the folder does not exist yet.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        warn ("Show in folder", "The folder " + folder.getFullPathName() + " could not be made.");
        return;
    }

    window::desktopServices().revealFolder (folder);
}
} // namespace ombrel::editor::browsers
