#pragma once

#include "GraphMaths.h"
#include "theme/ThemeColours.h"

#include <juce_graphics/juce_graphics.h>

/** What the waveform panel draws over the kick: the page's envelope with its
    points (while the Envelope toggle is on), otherwise the point graph with its
    hint, or the selected gain band's bell; then the page's markers, the tail
    fade and the clip lines; in the "Mix" view, the end of the edit source's kick.
*/
namespace ombrel::editor::displays::WaveformOverlay
{
/** Everything the overlay is drawn from: the edit source's values as the displays
    last read them, and the editor's view choices.
*/
struct Input
{
    GraphMaths::Geometry geometry;
    int page = 0;
    ombrel::SourceSettings values{};
    bool playsWav = false;
    int displayedNote = 36;
    bool envelopeShown = false;
    int selectedBand = 1;
    int selectedGraphPoint = -1;
    bool markKickEnd = false; // the "Mix" view: where the edit source's own kick ends
};

void draw (juce::Graphics&, const studio::ThemeColours&, const Input&);
} // namespace ombrel::editor::displays::WaveformOverlay
