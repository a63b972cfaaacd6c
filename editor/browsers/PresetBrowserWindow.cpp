/*
 * Builds the "Ombrel Vuru Presets" window. The first two constructors pass down to the third,
 * which gives a browser to BrowserWindow as its content and keeps a pointer to it. Each time the
 * window becomes visible, the browser reads the library again.
 */
#include "PresetBrowserWindow.h"

#include "theme/Theme.h"

namespace ombrel::editor::browsers
{
PresetBrowserWindow::PresetBrowserWindow (Processor& processor, studio::Theme& themeToUse) :
    PresetBrowserWindow (processor, PresetBrowser::loadInto (processor), themeToUse)
{
}

PresetBrowserWindow::PresetBrowserWindow (Processor& processor, PresetBrowser::LoadFunction load, studio::Theme& themeToUse) :
    PresetBrowserWindow (std::make_unique<PresetBrowser> (processor, std::move (load)), themeToUse)
{
}

PresetBrowserWindow::PresetBrowserWindow (std::unique_ptr<PresetBrowser> content, studio::Theme& themeToUse) :
    BrowserWindow ("Ombrel Vuru Presets", themeToUse)
{
    // The pointer is taken before the move, because content is empty once it has been moved into
    // setBrowser.
    browser = content.get();
    setBrowser (std::move (content), browser->getSearchField());
}

void PresetBrowserWindow::visibilityChanged()
{
    BrowserWindow::visibilityChanged();

    if (isVisible())
        browser->rescan();
}
} // namespace ombrel::editor::browsers
