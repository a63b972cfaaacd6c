#pragma once

#include "GraphMaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ombrel::editor::displays
{
class EditorDisplays;

/** What a press in the waveform panel edits, and the edit each mouse move makes:
    graph points (added by double-click, moved, removed with the right button),
    envelope points, the tail fade, the click's start, cut and tame, the gain
    bands, and a direct two-axis drag for each page's main values. The panel's
    own "Edit graph" step is opened by the view before the press arrives here;
    every value of the drag lands in it. Positions are in the panel's own
    coordinates. Threads: message thread.
*/
class GraphEditing
{
public:
    /** What the drag in progress edits. */
    enum class DragMode
    {
        none,
        direct,        ///< the page's main values, from the mouse's time and height
        envelopePoint, ///< selectedEnvelopePoint
        tailFade,      ///< Tail fade, or Fade curve with Shift
        clickStart,
        clickCut,
        clickTame,
        graphPoint ///< selectedGraphPoint
    };

    GraphEditing (EditorDisplays& owner, juce::Component& panel);

    void press (const juce::MouseEvent&);
    void drag (const juce::MouseEvent&);
    void release();

    /** A double-click places a gain band (a new one while one is free, otherwise the
        nearest) and shows it on the "Gain" page; the point graph keeps its own
        double-click unless Shift is held.
    */
    void doubleClick (const juce::MouseEvent&);

    /** Shows a band on the "Gain" page (the editor switches page and gain-band box). */
    std::function<void (int band)> onShowGainBand;

    DragMode getDragMode() const noexcept { return dragMode; }
    int getSelectedGraphPoint() const noexcept { return selectedGraphPoint; }
    int getSelectedEnvelopePoint() const noexcept { return selectedEnvelopePoint; }

    /** The panel's geometry for the edit source's values now. */
    GraphMaths::Geometry geometry (const ombrel::SourceSettings& values) const;

private:
    struct Context;
    Context context() const;
    void pressGraph (const Context&, const juce::MouseEvent&, juce::Point<float>);
    void apply (const juce::MouseEvent&);
    void applyDirect (const Context&, juce::Point<float>);
    void applyGainBand (const Context&, int band, juce::Point<float>);
    void applyEnvelopePoint (const Context&, juce::Point<float>);
    void applyGraphPoint (const Context&, juce::Point<float>);

    EditorDisplays& owner;
    juce::Component& panel;

    DragMode dragMode = DragMode::none;
    int selectedGraphPoint = -1, selectedEnvelopePoint = -1;
    bool startedByDoubleClick = false;
};
} // namespace ombrel::editor::displays
