#include "Theme.h"

namespace studio
{
Theme::Theme()
{
    applyColours (builtInThemes().front());
}

Theme::~Theme() = default;

void Theme::applyColours (const ThemeColours& theme)
{
    colours = theme;

    const auto contrastColour = colours.contrast();
    const auto accentContrastColour = colours.accentContrast();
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
    };

    for (auto& [id, colour] : ids)
        setColour (id, colour);
}

void Theme::drawButtonBackground (juce::Graphics& g,
                                  juce::Button& button,
                                  const juce::Colour& backgroundColour,
                                  bool shouldDrawButtonAsHighlighted,
                                  bool shouldDrawButtonAsDown)
{
    constexpr float inset = 0.65f;
    constexpr float cornerSize = 4.0f;

    const auto local = button.getLocalBounds().toFloat();
    const juce::Rectangle<float> bounds (local.getX() + inset,
                                         local.getY() + inset,
                                         juce::jmax (0.0f, local.getWidth() - 2.0f * inset),
                                         juce::jmax (0.0f, local.getHeight() - 2.0f * inset));

    auto base = backgroundColour;

    if (shouldDrawButtonAsDown)
        base = base.darker (0.18f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.17f);

    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.15f), bounds.getY(), base.darker (0.1f), bounds.getBottom()));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (button.getToggleState() ? colours.accent : colours.mix (0.26f));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

const ThemeColours& themeColoursOf (const juce::LookAndFeel& lookAndFeel)
{
    if (auto* theme = dynamic_cast<const Theme*> (&lookAndFeel))
        return theme->getColours();

    return builtInThemes().front();
}
} // namespace studio
