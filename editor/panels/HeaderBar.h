#pragma once

#include "Panel.h"

namespace ombrel::editor::panels
{
/** The top bar: the preset and WAV browsers, the theme menu, and a slot where the
    edit bar's "History" button shows on the pages whose edit bar needs its place.
    The logo and title are painted by the window beneath. Message thread.
*/
class HeaderBar : public Panel
{
public:
    static constexpr int height = 55;

    struct Layout
    {
        juce::Rectangle<int> browsePresetsButton, wavLibraryButton, themeButton, historySlot;
    };

    /** Where everything sits in a bar this wide. Pure. */
    static Layout layout (int width);

    HeaderBar();

    /** Shows a control in the history slot (nullptr: none). */
    void showInHistorySlot (juce::Component* control);

    void resized() override;

    juce::TextButton browsePresetsButton, wavLibraryButton, themeButton;

private:
    juce::Component::SafePointer<juce::Component> historySlotControl;

    JUCE_DECLARE_NON_COPYABLE (HeaderBar)
};
} // namespace ombrel::editor::panels
