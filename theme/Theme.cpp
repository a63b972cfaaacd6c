/*
 * Provides a look-and-feel that takes its colours from a ThemeColours set. applyColours stores the
 * set and maps four shades derived from it, plus the accent, secondary and contrast colours, onto
 * the framework's colour ids for buttons, combos, menus, text fields, sliders, lists, file
 * browsers, alerts and tooltips. The drawing overrides read the stored set for outlines and icons,
 * and drawButtonBackground draws rounded buttons. drawAlertBox draws the alert's panel, its own
 * icon shapes and its text. themeColoursOf returns the colours of any look-and-feel, falling back
 * to the first built-in theme when it is not a Theme.
 */
#include "Theme.h"

namespace studio
{
Theme::Theme()
{
    // Starting from the first built-in theme sets every colour id before first use. It is the same
    // set themeColoursOf reports for other look-and-feels.
    applyColours (builtInThemes().front());
}

Theme::~Theme() = default;

void Theme::applyColours (const ThemeColours& theme)
{
    // The set is stored first because the derived shades below read from it and the drawing
    // methods read it later.
    colours = theme;

    const auto contrastColour = colours.contrast();
    const auto accentContrastColour = colours.accentContrast();
    // Four mix levels are shared by many ids. The 0.025 shade fills text, list and combo
    // backgrounds; 0.07 is used for buttons, menus, alerts and tooltips; 0.26 is used for outlines
    // and slider backgrounds; and 0.67 only for a disabled toggle tick.
    const auto field = colours.mix (0.025f);
    const auto panel = colours.mix (0.07f);
    const auto outline = colours.mix (0.26f);
    const auto dimmed = colours.mix (0.67f);

    const std::pair<int, juce::Colour> ids[] = {
        { juce::TextButton::buttonColourId, panel },
        { juce::TextButton::buttonOnColourId, colours.accent },
        { juce::TextButton::textColourOffId, contrastColour },
        { juce::TextButton::textColourOnId, accentContrastColour },
        { juce::ComboBox::backgroundColourId, field },
        { juce::ComboBox::outlineColourId, outline },
        { juce::ComboBox::textColourId, contrastColour },
        { juce::ComboBox::arrowColourId, colours.accent },
        { juce::PopupMenu::backgroundColourId, panel },
        { juce::PopupMenu::textColourId, contrastColour },
        { juce::PopupMenu::highlightedBackgroundColourId, colours.accent },
        { juce::PopupMenu::highlightedTextColourId, accentContrastColour },
        { juce::Label::textColourId, contrastColour },
        { juce::ToggleButton::textColourId, contrastColour },
        { juce::ToggleButton::tickColourId, colours.accent },
        { juce::ToggleButton::tickDisabledColourId, dimmed },
        { juce::Slider::trackColourId, colours.accent },
        { juce::Slider::backgroundColourId, outline },
        { juce::Slider::thumbColourId, colours.secondary },
        { juce::Slider::textBoxTextColourId, contrastColour },
        { juce::Slider::textBoxBackgroundColourId, field },
        { juce::Slider::textBoxOutlineColourId, outline },
        { juce::TextEditor::backgroundColourId, field },
        { juce::TextEditor::textColourId, contrastColour },
        { juce::TextEditor::outlineColourId, outline },
        { juce::TextEditor::focusedOutlineColourId, colours.accent },
        { juce::TextEditor::highlightColourId, colours.accent },
        { juce::TextEditor::highlightedTextColourId, accentContrastColour },
        { juce::CaretComponent::caretColourId, contrastColour },
        { juce::AlertWindow::backgroundColourId, panel },
        { juce::AlertWindow::textColourId, contrastColour },
        { juce::AlertWindow::outlineColourId, outline },
        { juce::ListBox::backgroundColourId, field },
        { juce::ScrollBar::thumbColourId, colours.secondary },
        { juce::DirectoryContentsDisplayComponent::textColourId, contrastColour },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, colours.accent },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, accentContrastColour },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, field },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, contrastColour },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, colours.accent },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, field },
        { juce::FileBrowserComponent::filenameBoxTextColourId, contrastColour },
        { juce::FileChooserDialogBox::titleTextColourId, contrastColour },
        { juce::TooltipWindow::backgroundColourId, panel },
        { juce::TooltipWindow::textColourId, contrastColour },
        { juce::TooltipWindow::outlineColourId, outline },
    };

    // Each call overwrites every id in the table, so applying another theme replaces the previous
    // colours completely.
    for (auto& [id, colour] : ids)
        setColour (id, colour);
}

void Theme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The inset keeps the 1-pixel outline inside the button's bounds. A 100 by 24 button gets a
    // 98.7 by 22.7 rectangle at (0.65, 0.65), and jmax keeps buttons narrower than 1.3 pixels from
    // getting a negative size.
    constexpr float inset = 0.65f;
    constexpr float cornerSize = 4.0f;

    const auto local = button.getLocalBounds().toFloat();
    const juce::Rectangle<float> bounds (local.getX() + inset, local.getY() + inset,
                                         juce::jmax (0.0f, local.getWidth() - 2.0f * inset),
                                         juce::jmax (0.0f, local.getHeight() - 2.0f * inset));

    auto base = backgroundColour;

    // Pressed takes precedence over hovered, so a button held under the mouse is drawn darker, not
    // brighter.
    if (shouldDrawButtonAsDown)
        base = base.darker (0.18f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.17f);

    // The vertical gradient runs from a brighter top to a darker bottom of the same base.
    g.setGradientFill (
        juce::ColourGradient::vertical (base.brighter (0.15f), bounds.getY(), base.darker (0.1f), bounds.getBottom()));
    g.fillRoundedRectangle (bounds, cornerSize);

    // Toggled-on buttons get an accent outline. All others get the 0.26 shade, the same as the
    // outline colour ids.
    g.setColour (button.getToggleState() ? colours.accent : colours.mix (0.26f));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

juce::Rectangle<int> Theme::alertIconArea (juce::Rectangle<int> box)
{
    constexpr int margin = 16;
    // The icon is a square 16 pixels in from the top left. Its side is the text indent minus both
    // margins, shrunk further if the box height minus both margins is smaller, and never negative.
    // A box 100 pixels high allows at most 68.
    const int size = juce::jlimit (0, alertTextIndent - 2 * margin, box.getHeight() - 2 * margin);
    return { box.getX() + margin, box.getY() + margin, size, size };
}

void Theme::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                          juce::TextLayout& textLayout)
{
    juce::ignoreUnused (textArea);
    constexpr float cornerSize = 4.0f;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is stroked on the full bounds first. The fill then covers the rectangle reduced
    // by one pixel, and the narrowed clip also keeps the icon and text inside the border.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    // With no icon this stays 0, and the text starts at the panel's left edge.
    int iconSpaceUsed = 0;

    if (const auto type = alert.getAlertType(); type != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = alertIconArea (bounds).toFloat();
        juce::Path icon;
        juce::Colour colour;
        char character;

        // Warnings get a rounded triangle in a translucent red-orange. Info and question icons get
        // a circle in the translucent accent.
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            icon = icon.createPathWithRoundedCorners (3.0f);
            colour = juce::Colour (0xffff2a00).withAlpha (0.6f);
        }
        else
        {
            character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (area);
            colour = colours.accent.withAlpha (0.6f);
        }

        // The mark sits in the triangle's lower part, where it is wide enough.
        const auto markArea =
            type == juce::MessageBoxIconType::WarningIcon ? area.withTrimmedTop (area.getHeight() * 0.3f) : area;
        juce::GlyphArrangement glyphs;
        // The letter is three quarters of the mark area's height and is centred in it.
        glyphs.addFittedText (juce::Font (markArea.getHeight() * 0.75f, juce::Font::bold), juce::String::charToString (character),
                              markArea.getX(), markArea.getY(), markArea.getWidth(), markArea.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);
        // The letter's outline is added to the icon's path, and even-odd filling then cuts the
        // letter out of the shape as a hole.
        icon.setUsingNonZeroWinding (false);

        g.setColour (colour);
        g.fillPath (icon);
        // The text is pushed right by the full text indent whenever an icon was drawn.
        iconSpaceUsed = alertTextIndent;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts 30 pixels from the top and leaves the button row's height plus 20 pixels
    // free below it.
    const juce::Rectangle<int> text (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                     bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, text.toFloat());
}

const ThemeColours& themeColoursOf (const juce::LookAndFeel& lookAndFeel)
{
    // Any look-and-feel that is not a Theme reports the first built-in colours, which match what a
    // new Theme starts with.
    if (auto* theme = dynamic_cast<const Theme*> (&lookAndFeel))
        return theme->getColours();

    return builtInThemes().front();
}
} // namespace studio
