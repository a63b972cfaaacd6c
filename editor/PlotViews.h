#pragma once

#include "DisplayRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EditorDisplays;

/** The waveform plot, drawn over the waveform panel (same bounds; the editor
    draws the panel and its title underneath). A press opens the "Edit graph"
    step; what the press then edits in the waveform is handed on through the
    graph hooks. Message thread.
*/
class WaveformView : public juce::Component
{
public:
    explicit WaveformView (EditorDisplays& owner);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The envelope and point-graph editing, called after the press opened its step. */
    std::function<void (const juce::MouseEvent&)> onGraphPress, onGraphDrag, onGraphRelease;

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
