#include "LibraryFolder.h"

#include "plugin/OutsideText.h"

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
    {
        // A byte-order mark is no part of the first folder, even when an editor
        // wrote two of them.
        auto text = ombrel::textFromOutsideFile (file);

        while (text.startsWithChar ((juce::juce_wchar) 0xfeff))
            text = text.substring (1);

        lines.addLines (text);
    }

    juce::StringArray folders;

    for (auto& line : lines)
        if (! line.trim().isEmpty())
            folders.add (line);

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
