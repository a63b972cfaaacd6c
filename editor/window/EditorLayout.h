#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor's panels and display areas sit, as a pure function of the
    editor's size (each panel lays out its own controls). The left column is fixed
    in width; the right column and the bottom band grow with the width; the waveform
    takes 55 % of the extra height and the spectrum the rest. Pure: any thread.
*/
namespace ombrel::editor::window::EditorLayout
{
constexpr int defaultWidth = 920;
constexpr int defaultHeight = 722;
constexpr int maximumWidth = 1800;
constexpr int maximumHeight = 1100;

struct Bounds
{
    // What the window paints in the header.
    juce::Rectangle<int> header, logo, title;

    // The panels.
    juce::Rectangle<int> headerBar, sourceColumn, auditionBar, frequencyBar, editBar, pagePanel, timelineBar;

    // The displays.
    juce::Rectangle<int> morphFieldArea, waveformArea, spectrumArea, timelineArea;
};

/** Every panel and area for an editor of this size. */
Bounds compute (int width, int height);
} // namespace ombrel::editor::window::EditorLayout
