#pragma once

#include "DisplayRenderer.h"
#include "GraphEditing.h"
#include "WaveformOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ombrel::editor::displays
{
class EditorDisplays;

/** The waveform plot, drawn over the waveform panel (same bounds; the editor
    draws the panel and its title underneath), with the page's envelope, point
    graph, gain band and markers on top. A press opens the "Edit graph" step;
    what the mouse then edits is the graph editing's. Message thread.
*/
class WaveformView : public juce::Component
{
public:
    explicit WaveformView (EditorDisplays& owner);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** What the overlay is drawn from now: the edit source as the displays last read it. */
    WaveformOverlay::Input overlayInput() const;

    /** What the mouse edits in the panel. */
    GraphEditing graph;

private:
    EditorDisplays& owner;
};

/** The spectrum plot and the live analyser's bars, over the spectrum panel.
    A press opens "Edit graph"; on "Filter" a drag sets the low-pass, on "EQ" the
    EQ frequency (x) and gain (y). Message thread.
*/
class SpectrumView : public juce::Component
{
public:
    explicit SpectrumView (EditorDisplays& owner);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    /** The spectrum drag at a point of this view; nothing on other pages. */
    void applyDrag (juce::Point<int> position);

private:
    EditorDisplays& owner;
};
} // namespace ombrel::editor::displays
