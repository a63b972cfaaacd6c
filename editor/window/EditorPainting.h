#pragma once

#include "editor/displays/PanelTitle.h"
#include "theme/ThemeColours.h"

#include <juce_graphics/juce_graphics.h>

/** The editor's static drawing: its header and the framed panels the displays
    are drawn into. Message thread (paint).
*/
namespace ombrel::editor::window::EditorPainting
{
/** The title drawn in the header. */
extern const char* const titleText;

/** A panel: a rounded field in mix(0.025), outlined in mix(0.26), its title in
    small bold capitals at the top left in mix(0.67).
*/
void drawPanel (juce::Graphics& g, const studio::ThemeColours& colours, juce::Rectangle<int> area, const juce::String& title);

/** The part of a panel its field covers whole, clear of the rounded corners and the
    outline: nothing drawn before the panel shows through there.
*/
juce::Rectangle<int> panelInterior (juce::Rectangle<int> area);

/** The header band's height, its dividing line included. */
constexpr int headerHeight = 55;

/** The header band across the top with its dividing line, the logo and the title. */
void drawHeader (juce::Graphics& g, const studio::ThemeColours& colours, int width, const juce::Image& logo,
                 juce::Rectangle<int> logoArea, juce::Rectangle<int> titleArea);

/** The waveform's title, naming the displayed note while key tracking is on and,
    in the "Mix" audition view, the source being edited (0 … 3; −1 when the view
    plays one source, which is then the one edited).
*/
juce::String waveformTitle (bool keyTracking, int note, int mixEditSource = -1);

/** The timeline's title: the direct return while it runs (return blend ≥ 0). */
juce::String timelineTitle (float returnBlend);
} // namespace ombrel::editor::window::EditorPainting
