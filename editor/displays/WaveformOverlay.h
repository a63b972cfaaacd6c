#pragma once

#include "GraphMaths.h"
#include "PlacedText.h"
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

/** A text the overlay draws, and in which colour. */
struct Text
{
    enum class Role
    {
        hint,         // the point graph's hint, in the contrast colour
        marker,       // a marker's label, in the secondary colour
        accentMarker, // the selected band's marker label, in the accent colour
    };

    PlacedText::Label label;
    Role role;
};

/** The overlay's texts inside the plot: the point graph's hint right-aligned at the
    plot's top while the graph shows, then each marker's label 3 px right of its
    line (left of it when there is no room), moved down a row while it would lie
    on the hint or an earlier label. The markers' lines stay where they are.
*/
std::vector<Text> texts (const Input& in);

/** Draws the overlay with its texts (those texts() gave for the same input). */
void draw (juce::Graphics&, const studio::ThemeColours&, const Input&, const std::vector<Text>& texts);
} // namespace ombrel::editor::displays::WaveformOverlay
