/*
 * Builds the template form, reads its four fields back and turns them into a checked template, or
 * shows the warning used when they are refused. The dialog draws with its own Theme member: the
 * constructor fills and installs it, and the destructor removes it before the member is destroyed.
 */
#include "ThemeDialog.h"
#include "ThemedAlert.h"

namespace studio
{
namespace
{
    juce::String fieldText (juce::Colour colour)
    {
        // The '#' matches the form's prompt; parseHexColour strips it again when the fields are
        // read back.
        return "#" + toHexText (colour);
    }
} // namespace

ThemeDialog::ThemeDialog (juce::Component* associatedEditor, const ThemeColours& current) :
    juce::AlertWindow ("Save colour template", "Choose three colours as #RRGGBB hex values.", juce::MessageBoxIconType::NoIcon,
                       associatedEditor)
{
    // The copy is filled before it is installed, so the window never draws in the first built-in
    // theme that Theme starts with.
    theme.applyColours (current);
    setLookAndFeel (&theme);

    addTextEditor (nameField, {}, "Template name");
    addTextEditor (backgroundField, fieldText (current.background), "Background");
    addTextEditor (accentField, fieldText (current.accent), "Accent");
    addTextEditor (secondaryField, fieldText (current.secondary), "Secondary accent");
    // These result codes, 1 and 0, are what the caller's modal callback receives for Save and
    // Cancel.
    addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

ThemeDialog::~ThemeDialog()
{
    // The fields and buttons must stop using the theme before it goes.
    setLookAndFeel (nullptr);
}

ThemeDialog::Fields ThemeDialog::getFields() const
{
    return { getTextEditorContents (nameField), getTextEditorContents (backgroundField), getTextEditorContents (accentField),
             getTextEditorContents (secondaryField) };
}

std::optional<ThemeColours> templateFromFields (const ThemeDialog::Fields& fields)
{
    const auto name = fields.name.trim();
    const auto background = parseHexColour (fields.background);
    const auto accent = parseHexColour (fields.accent);
    const auto secondary = parseHexColour (fields.secondary);

    // The built-in name check is case-sensitive, so a name that differs from a built-in only in
    // case is accepted as a new template.
    if (name.isEmpty() || isBuiltInThemeName (name) || ! background || ! accent || ! secondary)
        return std::nullopt;

    return ThemeColours{ name, *background, *accent, *secondary };
}

void showTemplateRejectedMessage (juce::Component* associatedEditor)
{
    showColourTemplateWarning ("Enter a new template name and three colours in #RRGGBB format.", associatedEditor);
}
} // namespace studio
