#pragma once

#include "BrowserWindow.h"
#include "WavBrowser.h"

class Processor;

namespace ombrel::editor::browsers
{
/** The "Ombrel Vuru WAV Library" window around a WavBrowser (see BrowserWindow):
    search text, folder filter, selection and message stay while it is hidden.
*/
class WavLibraryWindow : public BrowserWindow
{
public:
    /** A window over the process's library that loads into the processor's sources. */
    WavLibraryWindow (Processor& processor, studio::Theme& theme);

    /** A window over any library view, loading through importFile. */
    WavLibraryWindow (std::unique_ptr<WavBrowser::Library> library, WavBrowser::ImportFunction importFile, studio::Theme& theme);

    WavBrowser& getBrowser() noexcept { return *browser; }

private:
    WavBrowser* browser = nullptr; // owned as the window's content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavLibraryWindow)
};
} // namespace ombrel::editor::browsers
