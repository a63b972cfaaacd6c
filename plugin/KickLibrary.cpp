/*
 * Keeps the user's kicks as one file each in a "Kicks" folder, with a favourites text file beside
 * it. Save, overwrite and rename turn a kick name into a file name with cleanedName and
 * fileNameFor, use existingFileNamed to look for a file of that name ignoring case, and then write
 * through writeKickFile. The favourites file lists one kick file name per line. Every change to it
 * goes through changeFavourites, which locks the file, reads the current list, applies the change
 * and writes the whole list back. Rename and remove keep that list in step with the files, and
 * scan reads every kick file afresh.
 */
#include "KickLibrary.h"

#include "common/OutsideText.h"
#include "common/SafeFileWriter.h"
#include "common/UserFileLock.h"
#include "plugin/KickModel.h"

#include <algorithm>

using namespace ombrel;

namespace
{
// The cut is made before the extension is added, and trailing dots and spaces are removed after
// it, so the base can end up shorter than this.
constexpr int maxFileNameCharacters = 100;

bool isReservedDeviceName (const juce::String& base)
{
    static const juce::StringArray reserved{ "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                             "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                             "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    // The match ignores case, and the base is trimmed first, so "con", "CON " and "Lpt3" all count
    // as reserved.
    return reserved.contains (base.trimEnd(), true);
}

juce::String withoutTrailingDotsAndSpaces (juce::String text)
{
    // Windows does not keep trailing dots or spaces in file names, so two names differing only
    // there would meet on disk.
    while (text.endsWithChar ('.') || text.endsWithChar (' '))
        text = text.dropLastCharacters (1);

    return text;
}
} // namespace

KickLibrary::KickLibrary (juce::File libraryFolder) :
    kicksFolder (libraryFolder.getChildFile ("Kicks")), favourites (libraryFolder.getChildFile ("Kick favourites.txt"))
{
}

//==============================================================================
juce::String KickLibrary::cleanedName (const juce::String& name)
{
    juce::String cleaned;

    // Code points below 0x20 and DEL are dropped; everything else, including non-ASCII text, is
    // kept.
    for (auto c : name)
        if (c >= 0x20 && c != 0x7f)
            cleaned += juce::String::charToString (c);

    return cleaned.trim();
}

juce::String KickLibrary::fileNameFor (const juce::String& name)
{
    juce::String safe;

    // Each Windows-reserved character becomes "_", so "Kick: 808?" becomes "Kick_ 808_".
    for (auto c : cleanedName (name))
        safe += juce::String::charToString (juce::String ("<>:\"/\\|?*").containsChar (c) ? (juce::juce_wchar) '_' : c);

    // A leading dot would hide the file (and scans skip hidden files).
    while (safe.startsWithChar ('.'))
        safe = "_" + safe.substring (1);

    // Cut, trim, then strip trailing dots and spaces: "Boom..." gives "Boom", while a name of only
    // dots and spaces gives an empty result and is refused.
    safe = withoutTrailingDotsAndSpaces (safe.substring (0, maxFileNameCharacters).trim());

    if (safe.isEmpty())
        return {};

    // The base is the text before the first dot: "NUL.old" has the base "NUL" and becomes
    // "NUL_.old" before the extension is added.
    const auto dot = safe.indexOfChar ('.');
    const auto base = dot < 0 ? safe : safe.substring (0, dot);

    if (isReservedDeviceName (base))
        safe = base.trimEnd() + "_" + safe.substring (base.trimEnd().length());

    return safe + kickFileExtension;
}

juce::File KickLibrary::existingFileNamed (const juce::String& fileName) const
{
    // The exact lookup comes first. The scan then catches a file whose name differs only in case
    // on case-sensitive file systems, and a directory of that name also matches. Returns an empty
    // File when nothing matches.
    if (auto exact = kicksFolder.getChildFile (fileName); exact.exists())
        return exact;

    for (const auto& entry : juce::RangedDirectoryIterator (kicksFolder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return entry.getFile();

    return {};
}

//==============================================================================
KickLibrary::Scan KickLibrary::scan() const
{
    Scan result;
    // Only the folder's own files with the kick extension are read, not subfolders, and hidden
    // files are skipped.
    auto files = kicksFolder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                             juce::String ("*") + kickFileExtension);

    // Sorting by file name ignoring case gives the same order on every platform, whatever order
    // the directory listing comes back in.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

    for (const auto& file : files)
    {
        // A file that cannot be read contributes its error message to refusals and is left out of
        // kicks.
        auto reading = readKickFile (file);

        if (reading.kick.has_value())
            result.kicks.push_back ({ file, std::make_shared<const Kick> (std::move (*reading.kick)) });
        else
            result.refusals.add (reading.error);
    }

    return result;
}

KickLibrary::Result KickLibrary::write (const Kick& kick, bool replacing) const
{
    // An unusable name is refused before anything on disk is touched.
    const auto fileName = fileNameFor (kick.name);

    if (fileName.isEmpty())
        return { Outcome::nameRefused, {} };

    // createDirectory also succeeds when the folder already exists, so this fails only when the
    // folder cannot be made.
    if (! kicksFolder.createDirectory())
        return { Outcome::failed, {} };

    auto target = kicksFolder.getChildFile (fileName);

    // A file differing only in case, or a directory, counts as taken. Overwriting writes to the
    // existing file under its own spelling, so its favourite entry still matches.
    if (const auto existing = existingFileNamed (fileName); existing != juce::File())
    {
        if (! replacing || ! existing.existsAsFile())
            return { Outcome::nameTaken, existing };

        target = existing;
    }

    // The stored name and style are cleaned, so reading the file back gives the name its file name
    // came from.
    auto stored = kick;
    stored.name = cleanedName (kick.name);
    stored.style = cleanedName (kick.style);
    return { writeKickFile (target, stored) ? Outcome::done : Outcome::failed, target };
}

KickLibrary::Result KickLibrary::save (const Kick& kick) const
{
    return write (kick, false);
}

KickLibrary::Result KickLibrary::overwrite (const Kick& kick) const
{
    return write (kick, true);
}

KickLibrary::Result KickLibrary::rename (const juce::File& kickFile, const juce::String& newName) const
{
    const auto fileName = fileNameFor (newName);

    if (fileName.isEmpty())
        return { Outcome::nameRefused, {} };

    if (! kickFile.existsAsFile())
        return { Outcome::missing, {} };

    auto reading = readKickFile (kickFile);

    if (! reading.kick.has_value())
        return { Outcome::failed, {} };

    // A new name whose file name differs from the old one's only in case keeps the
    // file: on Windows and macOS they are the same file.
    const bool sameFile = fileName.equalsIgnoreCase (kickFile.getFileName());
    // When the names match ignoring case, the old file is rewritten in place and keeps its
    // spelling on disk.
    auto target = kickFile;

    if (! sameFile)
    {
        if (const auto existing = existingFileNamed (fileName); existing != juce::File())
            return { Outcome::nameTaken, existing };

        target = kicksFolder.getChildFile (fileName);
    }

    auto kick = std::move (*reading.kick);
    kick.name = cleanedName (newName);

    // The new file is written before the old one is deleted, so a failed write leaves the old kick
    // untouched.
    if (! writeKickFile (target, kick))
        return { Outcome::failed, {} };

    if (! sameFile)
    {
        const bool wasFavourite = isFavourite (kickFile);

        if (! kickFile.deleteFile())
        {
            // The new copy is removed again so the kick does not appear twice when the old file
            // cannot be deleted.
            target.deleteFile();
            return { Outcome::failed, {} };
        }

        if (wasFavourite)
            changeFavourites (
                [&] (juce::StringArray& names)
                {
                    names.removeString (kickFile.getFileName());
                    names.addIfNotAlreadyThere (target.getFileName());
                });
    }

    return { Outcome::done, target };
}

KickLibrary::Result KickLibrary::remove (const juce::File& kickFile) const
{
    if (! kickFile.existsAsFile())
        return { Outcome::missing, {} };

    if (! kickFile.deleteFile())
        return { Outcome::failed, {} };

    // Checking first avoids rewriting the favourites file for kicks that were never marked.
    if (isFavourite (kickFile))
        changeFavourites ([&] (juce::StringArray& names) { names.removeString (kickFile.getFileName()); });

    return { Outcome::done, {} };
}

//==============================================================================
juce::StringArray KickLibrary::favouriteFileNames() const
{
    // A missing file gives an empty list. Lines are trimmed, blank lines are skipped and repeats
    // are dropped, and names are compared case-sensitively.
    juce::StringArray lines, names;

    if (favourites.existsAsFile())
        lines.addLines (textFromOutsideFile (favourites));

    for (const auto& line : lines)
        if (line.trim().isNotEmpty())
            names.addIfNotAlreadyThere (line.trim());

    return names;
}

bool KickLibrary::isFavourite (const juce::File& kickFile) const
{
    // Only the file name is compared, exactly and case-sensitively; the folder part of the path is
    // ignored.
    return favouriteFileNames().contains (kickFile.getFileName());
}

bool KickLibrary::setFavourite (const juce::File& kickFile, bool favourite) const
{
    return changeFavourites (
        [&] (juce::StringArray& names)
        {
            if (favourite)
                names.addIfNotAlreadyThere (kickFile.getFileName());
            else
                names.removeString (kickFile.getFileName());
        });
}

bool KickLibrary::changeFavourites (const std::function<void (juce::StringArray&)>& change) const
{
    // The lock covers the whole read, change and write, so two copies cannot overwrite each
    // other's marks; if it cannot be taken, nothing changes.
    const UserFileLock lock (favourites);

    if (! lock.isLocked())
        return false;

    // Never written back unless it could be read.
    if (favourites.exists() && (! favourites.existsAsFile() || ! favourites.hasReadAccess()))
        return false;

    auto names = favouriteFileNames();
    change (names);

    // The list is written back whole, one name per line separated by CRLF, after making sure the
    // library folder exists.
    return favourites.getParentDirectory().createDirectory() && writeTextFileSafely (favourites, names.joinIntoString ("\r\n"));
}

//==============================================================================
juce::String loadKickFileIntoSource (KickModel& model, int source, const juce::File& file)
{
    // On a refused file the reader's message is returned and the model is left untouched.
    auto reading = readKickFile (file);

    if (! reading.kick.has_value())
        return reading.error;

    model.loadKick (source, *reading.kick);
    return {};
}
