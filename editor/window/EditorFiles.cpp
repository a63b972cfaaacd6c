// The editor's files: setups saved and loaded, the kick exported or dragged out as
// a WAV, and WAV files dropped on the window. Choosers, warnings and the external
// drag go through the desktop services.

#include "Editor.h"

#include "plugin/KickLibrary.h"
#include "plugin/Processor.h"
#include "plugin/SetupFile.h"
#include "plugin/WavExport.h"
#include "plugin/WavLoading.h"
#include "wav/WavImport.h"

namespace ombrel::editor::window
{
namespace
{
    /** A file in the documents folder, or in the home folder when there is no documents
        folder (fresh accounts, minimal desktops): a chooser started in a folder that does
        not exist offers a place where nothing can be saved.
    */
    juce::File inDocuments (const juce::String& fileName)
    {
        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        const auto folder = documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return folder.getChildFile (fileName);
    }

    constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

void Editor::openSetupChooser (bool save)
{
    const ChooserRequest request{ save ? "Save setup" : "Load setup",
                                  inDocuments (juce::String ("Ombrel Vuru.") + setupFileExtension),
                                  juce::String ("*.") + setupFileExtension, save ? saveFlags : openFlags };

    juce::Component::SafePointer<Editor> safeThis (this);
    desktopServices().chooseFile (
        chooserSlot, *this, request,
        [safeThis, save] (const juce::File& file)
        {
            if (safeThis == nullptr || file == juce::File())
                return;

            auto& editor = *safeThis;
            const bool done = save ? saveSetupFile (editor.processor, file) : loadSetupFile (editor.processor, file);

            if (! done)
            {
                desktopServices().showWarning (&editor, "Setup file", "The setup file could not be read or written.");
                return;
            }

            // The boxes show the loaded sources again on the next tick.
            if (! save)
                for (auto& box : editor.editorPanels.sources.sourceBoxes)
                    box.setSelectedId (0, juce::dontSendNotification);
        });
}

void Editor::openWavExportChooser()
{
    const int selection = state.audition;
    const ChooserRequest request{ "Save kick as WAV", inDocuments ("Ombrel Vuru.wav"), "*.wav", saveFlags };

    juce::Component::SafePointer<Editor> safeThis (this);
    desktopServices().chooseFile (chooserSlot, *this, request,
                                  [safeThis, selection] (const juce::File& file)
                                  {
                                      if (safeThis == nullptr || file == juce::File())
                                          return;

                                      if (! exportVuruWav (safeThis->processor, file.withFileExtension ("wav"), selection))
                                          desktopServices().showWarning (safeThis.getComponent(), "WAV export failed",
                                                                         "The destination could not be written.");
                                  });
}

bool Editor::dragKickOut()
{
    // A new file for every drag: the program receiving it may still be reading the last one.
    const auto file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("Ombrel Vuru", ".wav", true);

    if (! exportVuruWav (processor, file, state.audition))
        return false;

    return desktopServices().dragFileOut (editorPanels.auditions.dragWave, file);
}

//==============================================================================
bool Editor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;

    const auto file = juce::File (files[0]);
    return ombrel::hasSampleFileName (file.getFileName()) || file.hasFileExtension (ombrel::kickFileExtension);
}

int Editor::sourceBoxAt (juce::Point<int> point) const
{
    for (int s = 0; s < ombrel::numSources; ++s)
        if (const auto& box = editorPanels.sources.sourceBoxes[(size_t) s];
            getLocalArea (&box, box.getLocalBounds()).contains (point))
            return s;

    return -1;
}

void Editor::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (! isInterestedInFileDrag (files))
        return;

    const int boxSource = sourceBoxAt ({ x, y });
    const int target = boxSource >= 0 ? boxSource : state.editSource;
    const auto file = juce::File (files[0]);

    if (file.hasFileExtension (ombrel::kickFileExtension))
    {
        if (const auto message = loadKickFileIntoSource (processor.model, target, file); message.isNotEmpty())
            desktopServices().showWarning (this, "Kick file", message);

        return;
    }

    const auto message = loadWavIntoSource (processor, target, file);

    if (message.isNotEmpty())
        desktopServices().showWarning (this, "WAV import", message);
}
} // namespace ombrel::editor::window
