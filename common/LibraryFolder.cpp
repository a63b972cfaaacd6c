#include "common/LibraryFolder.h"

#include "common/OutsideText.h"

juce::File getLibraryFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Ombrel Vuru")
        .getChildFile ("Library");
}

juce::File getWaveFoldersFile()
{
    return getLibraryFolder().getChildFile ("Wave folders.txt");
}

juce::StringArray readWaveFoldersFile (const juce::File& file)
{
    juce::StringArray lines;

    if (file.existsAsFile())
        lines.addLines (ombrel::textFromOutsideFile (file));

    juce::StringArray folders;

    for (auto line : lines)
    {
        // A byte-order mark is no part of a folder's path, wherever an editor left one.
        while (line.startsWithChar ((juce::juce_wchar) 0xfeff))
            line = line.substring (1);

        if (! line.trim().isEmpty())
            folders.add (line);
    }

    return folders;
}

bool writeWaveFoldersFile (const juce::File& file, const juce::StringArray& folders)
{
    // File::replaceWithText ignores a failed write and would still swap the file,
    // so the temporary file is written and checked here.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        if (! out.writeText (folders.joinIntoString ("\n"), false, false, "\r\n"))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
