/*
 * Draws the editor's fixed chrome, a header band with logo and title and rounded panel frames that
 * the displays draw into, and builds the text titles for the waveform and timeline panels. Every
 * shade is a ThemeColours::mix at a fixed fraction, so all of it follows the theme. drawPanel and
 * panelInterior share panelCorner, so the interior inset always matches the corner radius.
 */
#include "EditorPainting.h"

#include "EditorLayout.h"
#include "editor/PageModel.h"
#include "plugin/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ombrel::editor::window::EditorPainting
{
const char* const titleText = "Ombrel Vuru - 0.4.16";

namespace
{
    constexpr float panelCorner = 4.0f;
}

// Insetting by the corner radius clears both the rounded corners and the 1 px outline: a 100×60
// panel at 0,0 gives 92×52 at 4,4.
juce::Rectangle<int> panelInterior (juce::Rectangle<int> area)
{
    return area.reduced ((int) panelCorner);
}

void drawPanel (juce::Graphics& g, const studio::ThemeColours& colours, juce::Rectangle<int> area, const juce::String& title)
{
    constexpr float corner = panelCorner;
    const auto r = area.toFloat();

    g.setColour (colours.mix (0.025f));
    g.fillRoundedRectangle (r, corner);

    g.setColour (colours.mix (0.26f));
    // The half-pixel inset puts the 1 px stroke on whole pixels inside the area; jmax keeps a
    // zero-sized area from giving a negative size.
    g.drawRoundedRectangle (
        { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f), juce::jmax (0.0f, r.getHeight() - 1.0f) },
        corner, 1.0f);

    g.setColour (colours.mix (0.67f));
    g.setFont (displays::panelTitleFont());
    g.drawText (title, displays::panelTitleArea (area), juce::Justification::centredLeft, true);
}

void drawHeader (juce::Graphics& g, const studio::ThemeColours& colours, int width, const juce::Image& logo,
                 juce::Rectangle<int> logoArea, juce::Rectangle<int> titleArea)
{
    g.setColour (colours.mix (0.07f));
    g.fillRect (0, 0, width, headerHeight);
    g.setColour (colours.mix (0.26f));
    g.drawHorizontalLine (headerHeight - 1, 0.0f, (float) width);

    // An invalid logo image is skipped, leaving the band and the title alone.
    if (logo.isValid())
        g.drawImageWithin (logo, logoArea.getX(), logoArea.getY(), logoArea.getWidth(), logoArea.getHeight(),
                           juce::RectanglePlacement::centred);

    g.setColour (colours.contrast());
    g.setFont (juce::Font (29.0f, juce::Font::bold));
    // One line, squeezed down to 75 % of its width before it is cut short.
    g.drawFittedText (titleText, titleArea, juce::Justification::centredLeft, 1, 0.75f);
}

juce::String waveformTitle (bool keyTracking, int note, int mixEditSource)
{
    juce::String title ("WAVEFORM");

    if (keyTracking)
        title << "  /  MIDI " << juce::MidiMessage::getMidiNoteName (note, true, true, 3);

    // Only an index from 0 to numSources − 1 adds the editing suffix, so the default −1 leaves it
    // out.
    if (mixEditSource >= 0 && mixEditSource < ombrel::numSources)
        title << "  /  EDITING " << ombrel::sourceLetter (mixEditSource);

    return title;
}

juce::String timelineTitle (float returnBlend)
{
    return returnBlend >= 0.0f ? "MORPH TIMELINE  /  DIRECT RETURN" : "MORPH TIMELINE  /  DRAG B, C AND D";
}
} // namespace ombrel::editor::window::EditorPainting
