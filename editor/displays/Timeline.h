#pragma once

#include "PlacedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class KickModel;

namespace ombrel::editor::displays
{
class EditorDisplays;

/** The morph timeline along the bottom: the sweep's time axis with five ticks,
    the arrival markers of A … D with their labels, and the playhead while the
    sweep runs. B, C and D can be dragged between their neighbours: a press
    within 12 px of one stops the sweep and opens "Move sweep point B" (C, D).
    It covers the timeline panel; the editor draws the panel and its title.
    Message thread.
*/
class Timeline : public juce::Component
{
public:
    explicit Timeline (EditorDisplays& owner);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The dragged marker (1 … 3 for B … D) or −1. */
    int getDraggedPoint() const noexcept { return dragged; }

    /** What the timeline draws from the model rather than from the displays'
        snapshot: the sweep's length, the arrival points and the playhead.
    */
    struct Marks
    {
        float sweepSeconds = 0.0f;
        std::array<float, 4> arrivals{};
        bool sweeping = false;
        float playhead = 0.0f; // only while sweeping

        static Marks read (const KickModel& model);

        /** Bit for bit, so a value stuck at NaN is no change. */
        bool sameAs (const Marks& other) const noexcept;
    };

    /** Called every tick: repaints only when the marks differ from those seen
        last (only the playhead's old and new strips when nothing else moved);
        returns true then.
    */
    bool followMarks();

    /** What the playhead at a position (0 … 1 of the axis) covers. */
    static juce::Rectangle<int> playheadArea (float position, int panelWidth) noexcept;

    //==============================================================================
    /** The axis in a panel of this width (x from the panel's left, y from its top). */
    struct Axis
    {
        float x = 23.0f, width = 0.0f, y = 45.0f;
    };
    static Axis axisFor (int panelWidth) noexcept;

    /** The marker a press at x picks (1 … 3), or −1: the nearest within 12 px,
        B before C before D on a tie.
    */
    static int pickMarker (float x, const std::array<float, 4>& arrivals, Axis axis) noexcept;

    /** Where a dragged marker lands for a pointer at x: between its neighbours
        (0.01 apart), D up to 1.
    */
    static float dragValue (int marker, float x, const std::array<float, 4>& arrivals, Axis axis) noexcept;

    /** The left edges of the four marker labels (87 px wide, kept in order and inside). */
    static std::array<int, 4> labelLefts (const std::array<float, 4>& arrivals, int panelWidth) noexcept;

    /** Tick label i of 0 … 4 for a sweep of this many seconds ("1.0 s", "30 s"). */
    static juce::String tickLabel (int i, float sweepSeconds);

    /** A marker's label ("B  1.33 s"). */
    static juce::String markerLabel (int source, float arrival, float sweepSeconds);

    /** The texts of a timeline panel of this width: the five tick labels under the
        axis, centred on their ticks and kept inside, then the four marker labels
        above it (at labelLefts), each box as wide as its letters.
    */
    static PlacedText::Labels texts (const std::array<float, 4>& arrivals, int panelWidth, float sweepSeconds);

private:
    EditorDisplays& owner;
    int dragged = -1;
    Marks marks;
    bool haveMarks = false;
};
} // namespace ombrel::editor::displays
