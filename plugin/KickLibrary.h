#pragma once

#include <juce_core/juce_core.h>

#include "plugin/KickFile.h"

#include <memory>
#include <vector>

class KickModel;

/** The user's own kicks: one kick file each in the "Kicks" folder inside the library
    folder, and the user's favourites among them in "Kick favourites.txt" beside it.

    Nothing is cached: every scan reads the folder again, so kicks saved by another
    copy of the plug-in or copied in by hand appear at the next scan. Files are only
    ever replaced whole (writeFileSafely); a save never replaces a kick unless asked
    to in so many words, also when two names make the same file name (kick file names
    are compared ignoring case, as Windows and macOS compare them). The favourites
    file is changed under UserFileLock, so two copies never lose each other's marks.

    Message thread (or any one thread at a time: it holds no state but the folder).
*/
class KickLibrary
{
public:
    /** The library in a library folder (getLibraryFolder() for the user's). */
    explicit KickLibrary (juce::File libraryFolder);

    /** The "Kicks" folder; created by the first save. */
    juce::File folder() const { return kicksFolder; }

    /** The favourites file: one kick file name a line. */
    juce::File favouritesFile() const { return favourites; }

    struct Entry
    {
        juce::File file;
        std::shared_ptr<const ombrel::Kick> kick;
    };

    struct Scan
    {
        std::vector<Entry> kicks;   ///< by file name (code points, case ignored)
        juce::StringArray refusals; ///< one message for each file that could not be read
    };

    /** Reads every kick file in the folder; damaged ones are reported and skipped. */
    Scan scan() const;

    //==============================================================================
    enum class Outcome
    {
        done,
        nameRefused, ///< nothing but spaces, dots or characters no file name can hold
        nameTaken,   ///< a kick file of that name exists (ask, then overwrite)
        missing,     ///< the kick to rename or delete is gone
        failed       ///< the disk refused; nothing was changed
    };

    struct Result
    {
        Outcome outcome;
        juce::File file; ///< the kick's file (when done, or the one in the way)
    };

    /** Saves a kick under its own name; refuses to replace an existing kick file. */
    Result save (const ombrel::Kick& kick) const;

    /** Saves a kick under its own name, replacing the kick file of that name (the
        user was asked). The favourite mark stays with the name.
    */
    Result overwrite (const ombrel::Kick& kick) const;

    /** Gives a kick a new name: its file is written again under the new name and the
        old one removed; never replaces another kick. Its favourite mark moves along.
    */
    Result rename (const juce::File& kickFile, const juce::String& newName) const;

    /** Removes a kick file and its favourite mark. */
    Result remove (const juce::File& kickFile) const;

    //==============================================================================
    /** The favourite kicks' file names, as the file lists them now. */
    juce::StringArray favouriteFileNames() const;

    bool isFavourite (const juce::File& kickFile) const;

    /** Marks or unmarks a kick; false when the favourites file could not be written
        (or exists but could not be read: it is then left alone).
    */
    bool setFavourite (const juce::File& kickFile, bool favourite) const;

    //==============================================================================
    /** A kick name as the user will see it again: white space at either end and
        control characters removed.
    */
    static juce::String cleanedName (const juce::String& name);

    /** The file name (with the extension) a kick name is saved under, safe on every
        platform: characters Windows reserves (< > : " / \ | ? *) and control
        characters become "_", trailing dots and spaces go, a reserved device name
        (CON, PRN, AUX, NUL, COM1 … COM9, LPT1 … LPT9, also before a dot) gains a "_",
        and long names are cut to 100 characters. Empty when nothing usable is left.
    */
    static juce::String fileNameFor (const juce::String& name);

private:
    Result write (const ombrel::Kick& kick, bool replacing) const;
    juce::File existingFileNamed (const juce::String& fileName) const;
    bool changeFavourites (const std::function<void (juce::StringArray&)>& change) const;

    juce::File kicksFolder, favourites;
};

/** Reads a kick file (from the library or dropped on the editor) and loads it into a
    source as one "Load source" step. Returns the message to show when the file is
    refused (nothing is loaded then), or an empty string. Message thread.
*/
juce::String loadKickFileIntoSource (KickModel& model, int source, const juce::File& file);
