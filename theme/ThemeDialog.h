#pragma once

#include "Theme.h"

#include <optional>

namespace studio
{
/** The small modal form that names a new colour template and takes its three
    colours as hex values. It draws itself in its own copy of the theme that was
    current when it opened. The caller makes it modal (deleted when dismissed);
    result 1 is Save (Return), 0 Cancel (Escape).
*/
class ThemeDialog : public juce::AlertWindow
{
public:
    /** Names of the text fields, for getTextEditorContents. */
    static constexpr const char* nameField = "name";
    static constexpr const char* backgroundField = "background";
    static constexpr const char* accentField = "accent";
    static constexpr const char* secondaryField = "secondary";

    ThemeDialog (juce::Component* associatedEditor, const ThemeColours& current);
    ~ThemeDialog() override;

    /** What the four fields hold now. */
    struct Fields
    {
        juce::String name, background, accent, secondary;
    };

    Fields getFields() const;

private:
    Theme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeDialog)
};

/** The template the fields describe: the name trimmed, three valid hex colours.
    Nothing when the name is blank, names a built-in theme (case-sensitive) or a
    colour is not six hex digits.
*/
std::optional<ThemeColours> templateFromFields (const ThemeDialog::Fields& fields);

/** The warning shown when the fields are refused. */
void showTemplateRejectedMessage (juce::Component* associatedEditor);
} // namespace studio
