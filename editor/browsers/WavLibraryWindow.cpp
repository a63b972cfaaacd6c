/*
 * Builds the WAV library window around a new WavBrowser, either from the processor's library or
 * from any Library view, and hands the browser to BrowserWindow together with its search field.
 */
#include "WavLibraryWindow.h"

#include "plugin/Processor.h"
#include "plugin/WavLoading.h"

namespace ombrel::editor::browsers
{
// The lambda captures the processor by reference, so every import loads through that processor.
WavLibraryWindow::WavLibraryWindow (Processor& processor, studio::Theme& themeToUse) :
    WavLibraryWindow (
        WavBrowser::viewOf (*processor.waveLibrary),
        [&processor] (int source, const juce::File& file) { return loadWavIntoSource (processor, source, file); }, themeToUse)
{
}

WavLibraryWindow::WavLibraryWindow (std::unique_ptr<WavBrowser::Library> library, WavBrowser::ImportFunction importFile,
                                    studio::Theme& themeToUse) :
    BrowserWindow ("Ombrel Vuru WAV Library", themeToUse)
{
    auto content = std::make_unique<WavBrowser> (std::move (library), std::move (importFile));
    // The pointer is taken before the move empties content; from then on the window owns the
    // browser.
    browser = content.get();
    setBrowser (std::move (content), browser->getSearchField());
}
} // namespace ombrel::editor::browsers
