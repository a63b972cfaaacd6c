#include "common/LibraryFolder.h"

#include "common/OutsideText.h"
#include "common/SafeFileWriter.h"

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
    // No folder path holds a line end: the file is read line by line.
    return ombrel::writeTextFileSafely (file, folders.joinIntoString ("\r\n"));
}
