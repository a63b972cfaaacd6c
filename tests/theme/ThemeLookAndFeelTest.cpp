/*
 * Tests Theme as a look-and-feel. applyColours maps a ThemeColours onto JUCE colour ids,
 * drawButtonBackground paints the outline from the toggle state and the face from the mouse state,
 * and themeColoursOf resolves theme colours from any LookAndFeel. Pixel checks render into an
 * image and use the summed RGB distance to ask which of two colours a pixel is nearer, not to
 * demand exact values.
 */
#include "support/ColourDistance.h"
#include "theme/Theme.h"

#include <gtest/gtest.h>

using vurutest::sumDistance;

namespace
{
// The background is bright, so its contrast is black and mix darkens it. The accent is dark, so it
// takes white text.
const studio::ThemeColours bright{ "Paper", juce::Colour (0xFFF0F0F0), juce::Colour (0xFF1040C0), juce::Colour (0xFFC04010) };

// The button is never shown; only its bounds and toggle state reach the drawing code. The image is
// cleared on creation, so any pixel left unpainted reads as black.
juce::Image drawButton (studio::Theme& theme, bool toggled, juce::Colour fill, bool highlighted, bool down)
{
    juce::TextButton button;
    button.setBounds (0, 0, 60, 24);
    button.setToggleState (toggled, juce::dontSendNotification);

    juce::Image image (juce::Image::RGB, 60, 24, true);
    juce::Graphics g (image);
    theme.drawButtonBackground (g, button, fill, highlighted, down);
    return image;
}
} // namespace

TEST (ThemeLookAndFeel, ApplyColoursMapsABrightThemeOntoTheWidgets)
{
    studio::Theme theme;
    // A plain V4 look-and-feel serves as the reference for ids the theme leaves alone.
    const juce::LookAndFeel_V4 plain;
    theme.applyColours (bright);

    EXPECT_EQ (theme.getThemeName(), "Paper");

    // Text is black on a bright background; faces and fields darken the background.
    EXPECT_EQ (theme.findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (theme.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    // Each role has its own mix proportion: 0.07 for button faces, 0.025 for text fields, 0.26 for
    // outlines and 0.67 for disabled ticks. On this bright background every one darkens.
    EXPECT_EQ (theme.findColour (juce::TextButton::buttonColourId), bright.mix (0.07f));
    EXPECT_LT (theme.findColour (juce::TextButton::buttonColourId).getBrightness(), bright.background.getBrightness());
    EXPECT_EQ (theme.findColour (juce::TextEditor::backgroundColourId), bright.mix (0.025f));
    EXPECT_EQ (theme.findColour (juce::ComboBox::outlineColourId), bright.mix (0.26f));
    EXPECT_EQ (theme.findColour (juce::ToggleButton::tickDisabledColourId), bright.mix (0.67f));

    // The dark accent takes white text; the secondary colour drives the thumbs.
    EXPECT_EQ (theme.findColour (juce::PopupMenu::highlightedBackgroundColourId), bright.accent);
    EXPECT_EQ (theme.findColour (juce::TextButton::textColourOnId), juce::Colours::white);
    EXPECT_EQ (theme.findColour (juce::Slider::thumbColourId), bright.secondary);
    EXPECT_EQ (theme.findColour (juce::ScrollBar::thumbColourId), bright.secondary);

    // Ids outside the theme keep the standard look.
    EXPECT_EQ (theme.findColour (juce::ResizableWindow::backgroundColourId),
               plain.findColour (juce::ResizableWindow::backgroundColourId));
    EXPECT_EQ (theme.findColour (juce::Slider::rotarySliderFillColourId),
               plain.findColour (juce::Slider::rotarySliderFillColourId));

    // Applying another theme replaces every mapped colour.
    theme.applyColours (studio::builtInThemes()[1]);
    // The second built-in theme takes white text, so a mapped id set to black by the earlier theme
    // must have been replaced.
    EXPECT_EQ (theme.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (theme.findColour (juce::Slider::trackColourId), juce::Colour (0xFF68CCFF));
}

TEST (ThemeLookAndFeel, ButtonOutlineFollowsToggleStateAndFaceFollowsMouseState)
{
    studio::Theme theme;
    theme.applyColours (bright);
    const auto face = theme.mix (0.07f);

    // Left edge, half way down: mostly outline.
    const auto toggledEdge = drawButton (theme, true, face, false, false).getPixelAt (0, 12);
    const auto plainEdge = drawButton (theme, false, face, false, false).getPixelAt (0, 12);
    EXPECT_LT (sumDistance (toggledEdge, bright.accent), sumDistance (toggledEdge, theme.mix (0.26f)));
    EXPECT_LT (sumDistance (plainEdge, theme.mix (0.26f)), sumDistance (plainEdge, bright.accent));

    // The face: a gradient from lighter at the top to darker at the bottom,
    // darker while pressed and lighter under the mouse.
    const auto normal = drawButton (theme, false, juce::Colour (0xFF606060), false, false);
    const auto hover = drawButton (theme, false, juce::Colour (0xFF606060), true, false);
    const auto pressed = drawButton (theme, false, juce::Colour (0xFF606060), false, true);
    const auto pressedAndHover = drawButton (theme, false, juce::Colour (0xFF606060), true, true);

    EXPECT_GT (normal.getPixelAt (30, 3).getBrightness(), normal.getPixelAt (30, 20).getBrightness());
    EXPECT_GT (hover.getPixelAt (30, 12).getBrightness(), normal.getPixelAt (30, 12).getBrightness());
    EXPECT_LT (pressed.getPixelAt (30, 12).getBrightness(), normal.getPixelAt (30, 12).getBrightness());
    // Pressing overrides hovering: a pressed button looks the same with or without the mouse over
    // it.
    EXPECT_EQ (pressedAndHover.getPixelAt (30, 12), pressed.getPixelAt (30, 12));

    // Corners are rounded: the very corner stays background.
    EXPECT_EQ (normal.getPixelAt (0, 0), juce::Colours::black);
}

TEST (ThemeLookAndFeel, DrawingCodeFallsBackToTheFirstBuiltInTheme)
{
    const juce::LookAndFeel_V4 plain;
    studio::Theme theme;
    theme.applyColours (bright);

    // A LookAndFeel that is not a Theme falls back to the first built-in theme, while a Theme
    // reports the colours last applied to it.
    EXPECT_EQ (studio::themeColoursOf (plain).name, "Vesk Green");
    EXPECT_EQ (studio::themeColoursOf (theme).name, "Paper");
}
