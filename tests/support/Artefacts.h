#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuru::test
{
/** Keeps a picture for a person to look at: writes it as a PNG of this name into
    build/artefacts (replacing an older one). Returns the file, or File() when it
    could not be written.
*/
inline juce::File saveArtefact (const juce::Image& image, const juce::String& fileName)
{
    const juce::File folder (VURU_ARTEFACTS_FOLDER);

    if (! folder.createDirectory().wasOk())
        return {};

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();

    {
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return {};
    }

    return file;
}
} // namespace vuru::test
