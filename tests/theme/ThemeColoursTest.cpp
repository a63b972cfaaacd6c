/*
 * Tests the theme colour model: the built-in list and the default theme, the black-or-white
 * contrast chosen by perceived brightness for background and accent alike, the mix that moves a
 * background toward its contrast colour, and the hex-colour parser. The helpers build a
 * ThemeColours where only the background varies, and compare colours within a tolerance because
 * mixed results land on 8-bit steps.
 */
#include "theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>

using studio::ThemeColours;

namespace
{
ThemeColours withBackground (juce::uint32 argb)
{
    // Accent and secondary are fixed at mid grey, so contrast() and mix() depend only on the
    // background passed in.
    return { "Test", juce::Colour (argb), juce::Colour (0xFF808080), juce::Colour (0xFF808080) };
}

::testing::AssertionResult coloursNear (juce::Colour actual, float r, float g, float b, float tolerance = 2.5f) // JUCE interpolates in 8-bit steps
{
    // Alpha must also be fully opaque. A tolerance of 2.5 absorbs rounding: for example 2 + 253 ×
    // 0.26 = 67.78 may come back as 67 or 68.
    if (actual.getAlpha() == 255 && std::abs (actual.getRed() - r) <= tolerance && std::abs (actual.getGreen() - g) <= tolerance
        && std::abs (actual.getBlue() - b) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not near (" << r << ", " << g << ", " << b << ")";
}
} // namespace

TEST (ThemeColours, BuiltInThemesInMenuOrderAndFirstIsTheDefault)
{
    const auto& themes = studio::builtInThemes();
    const char* names[] = { "Vesk Green", "Ocean", "Violet", "Copper" };

    for (size_t i = 0; i < themes.size(); ++i)
        EXPECT_EQ (themes[i].name, names[i]);

    // A default-constructed Theme must carry the first built-in theme. Its dark background gives
    // white contrast, and its accent is bright enough to take black.
    studio::Theme fresh;
    EXPECT_EQ (fresh.getThemeName(), "Vesk Green");
    EXPECT_EQ (fresh.getColours().background, juce::Colour (0xFF020806));
    EXPECT_EQ (fresh.contrast(), juce::Colours::white);
    EXPECT_EQ (fresh.accentContrast(), juce::Colours::black);
}

TEST (ThemeColours, ContrastIsBlackOrWhiteByPerceivedBrightness)
{
    // Perceived brightness √(0.241 r² + 0.691 g² + 0.068 b²) ≥ 0.5 gives black.
    struct Case
    {
        juce::uint32 background;
        juce::Colour expected;
    };

    // For a grey, all weights sum to 1, so 0x80 gives 128/255 = 0.502 and turns black, while 0x7F
    // gives 0.498 and stays white. Pure red gives √0.241 ≈ 0.49, which stays white.
    const Case cases[] = {
        { 0xFF808080, juce::Colours::black }, // 0.502
        { 0xFF7F7F7F, juce::Colours::white }, // 0.498
        { 0xFF00FF00, juce::Colours::black }, // green alone: 0.83
        { 0xFFFF0000, juce::Colours::white }, // red alone: 0.49
        { 0xFF0000FF, juce::Colours::white }, // blue alone: 0.26
        { 0xFFF0F0F0, juce::Colours::black },
        { 0xFF020806, juce::Colours::white },
    };

    for (auto& c : cases)
    {
        const auto theme = withBackground (c.background);
        EXPECT_EQ (theme.contrast(), c.expected) << juce::String::toHexString ((int) c.background);
        EXPECT_EQ (theme.contrast().getAlpha(), 255);

        // The background is held black so only the accent decides accentContrast, showing the same
        // threshold applies to the accent.
        auto accentTheme = withBackground (0xFF000000);
        accentTheme.accent = juce::Colour (c.background);
        EXPECT_EQ (accentTheme.accentContrast(), c.expected) << juce::String::toHexString ((int) c.background);
    }
}

TEST (ThemeColours, MixMovesTheBackgroundTowardContrast)
{
    struct Case
    {
        juce::uint32 background;
        float proportion;
        float r, g, b;
    };

    // Each channel expects background + (contrast − background) × proportion. On 0x020806, white
    // contrast at 0.26 gives red 2 + 253 × 0.26. On 0xF0F0F0, black contrast gives 240 × (1 −
    // 0.07).
    const Case cases[] = {
        { 0xFF020806, 0.0f, 2, 8, 6 },
        { 0xFF020806, 1.0f, 255, 255, 255 },
        { 0xFF020806, 0.26f, 2 + 253 * 0.26f, 8 + 247 * 0.26f, 6 + 249 * 0.26f },
        { 0xFF020806, 0.67f, 2 + 253 * 0.67f, 8 + 247 * 0.67f, 6 + 249 * 0.67f },
        { 0xFFF0F0F0, 0.07f, 240 * 0.93f, 240 * 0.93f, 240 * 0.93f }, // a bright background darkens
        { 0xFFF0F0F0, 0.025f, 240 * 0.975f, 240 * 0.975f, 240 * 0.975f },
    };

    for (auto& c : cases)
        EXPECT_TRUE (coloursNear (withBackground (c.background).mix (c.proportion), c.r, c.g, c.b))
            << juce::String::toHexString ((int) c.background) << " mix " << c.proportion;
}

TEST (ThemeColours, ParseHexColourAcceptsExactlySixHexDigits)
{
    struct Case
    {
        const char* text;
        std::optional<juce::uint32> expected;
    };

    // Surrounding whitespace is trimmed, any run of leading '#' is accepted, and case does not
    // matter. The six digits must stand alone, and the result is always opaque.
    const Case cases[] = {
        { " #1a2B3c ", 0xFF1A2B3C },
        { "1A2B3C", 0xFF1A2B3C },
        { "##000000", 0xFF000000 },
        { "\tffffff\n", 0xFFFFFFFF },
        { "1a2b3c4d", std::nullopt }, // eight digits
        { "1a2b3", std::nullopt },    // five digits
        { "1a2b3G", std::nullopt },
        { "0x1a2b", std::nullopt },
        { "1a 2b3c", std::nullopt },
        { "#", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
    };

    for (auto& c : cases)
    {
        const auto parsed = studio::parseHexColour (c.text);
        // ASSERT stops the test on a mismatch, so when parsed has a value, expected has one too,
        // and dereferencing it below is sound.
        ASSERT_EQ (parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';

        if (parsed)
            EXPECT_EQ (parsed->getARGB(), *c.expected) << '"' << c.text << '"';
    }
}
