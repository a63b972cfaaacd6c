#include "DesktopServices.h"

namespace ombrel::editor::window
{
namespace
{
    DesktopServices realServices;
    DesktopServices* current = &realServices;
} // namespace

void DesktopServices::chooseFile (ChooserSlot& slot, juce::Component& owner, const ChooserRequest& request,
                                  std::function<void (const juce::File&)> onChosen)
{
    // Replacing the chooser cancels the older one.
    slot.chooser = std::make_unique<juce::FileChooser> (request.title, request.startFile, request.patterns);
    juce::Component::SafePointer<juce::Component> ownerAlive (&owner);

    slot.chooser->launchAsync (request.flags,
                               [ownerAlive, onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                               {
                                   if (ownerAlive == nullptr)
                                       return;

                                   onChosen (chooser.getResult());
                               });
}

void DesktopServices::showWarning (juce::Component* associatedComponent, const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", associatedComponent);
}

bool DesktopServices::dragFileOut (juce::Component& source, const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    constexpr bool onLinux = true;
#else
    constexpr bool onLinux = false;
#endif
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (juce::StringArray (externalDragText (file, onLinux)),
                                                                       false, &source);
}

void DesktopServices::revealFolder (const juce::File& folder)
{
    folder.revealToUser();
}

DesktopServices& desktopServices()
{
    return *current;
}

ScopedDesktopServices::ScopedDesktopServices (DesktopServices& replacement) : previous (current)
{
    current = &replacement;
}

ScopedDesktopServices::~ScopedDesktopServices()
{
    current = previous;
}

juce::String externalDragText (const juce::File& file, bool linux)
{
    // The framework sends "file://" + path as it is unless the text already looks
    // like a URL, so a space in the name would go out unencoded.
    if (linux)
        return juce::URL (file).toString (false);

    return file.getFullPathName();
}

} // namespace ombrel::editor::window
