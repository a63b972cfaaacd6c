/*
 * Draws the sweep timeline and lets markers 1 to 3 be dragged to set sweep points. The axis has
 * five time ticks, a dot and a label for each source at its arrival, and a playhead line while a
 * sweep runs. Arrivals are fractions 0 … 1 of the sweep, placed on the inset axis that axisFor
 * gives. texts builds every label in one list, which paint reads by index: 0 … 4 for the ticks, 5
 * … 8 for the markers. followMarks compares the model's marks bit for bit with the last ones read
 * and repaints either the playhead's two strips or the whole view. A drag stops the sweep, opens a
 * named edit and keeps each point between its neighbours.
 */
#include "Timeline.h"

#include "EditorDisplays.h"
#include "SameBits.h"
#include "plugin/Processor.h"

#include <cmath>

namespace ombrel::editor::displays
{
namespace
{
    // A press picks a marker only when it lands less than 12 px from its dot.
    constexpr float pickPixels = 12.0f;
    // A dragged arrival stays at least 0.01 of the sweep away from the arrivals on either side.
    constexpr float minimumGap = 0.01f;
    // The width of each marker label's cell; labelLefts keeps successive labels at least this far
    // apart.
    constexpr int labelWidth = 87;
} // namespace

Timeline::Timeline (EditorDisplays& o) : owner (o)
{
    setOpaque (false);
}

Timeline::Axis Timeline::axisFor (int panelWidth) noexcept
{
    // The axis is inset 23 px on each side and never narrower than 0, at y 45; a 500 px panel
    // gives x 23 and width 454.
    return { 23.0f, (float) std::max (0, panelWidth - 46), 45.0f };
}

int Timeline::pickMarker (float x, const std::array<float, 4>& arrivals, Axis axis) noexcept
{
    auto distance = [&] (int k) { return std::abs (x - (axis.x + arrivals[(size_t) k] * axis.width)); };

    // Marker 0 is never picked; marker 1 counts only within pickPixels. Markers 2 and 3 win only
    // when strictly nearer, so a tie keeps the lower index.
    float best = std::min (pickPixels, distance (1));
    int chosen = distance (1) < pickPixels ? 1 : -1;

    for (int k = 2; k <= 3; ++k)
    {
        if (distance (k) < best)
        {
            best = distance (k);
            chosen = k;
        }
    }

    return chosen;
}

float Timeline::dragValue (int marker, float x, const std::array<float, 4>& arrivals, Axis axis) noexcept
{
    // The bounds run from the previous arrival plus the gap to the next arrival minus the gap, or
    // up to 1 for marker 3; with arrivals 0, 0.2, 0.5, 0.9, marker 2 can move within 0.21 … 0.89.
    const float lower = arrivals[(size_t) marker - 1] + minimumGap;
    const float upper = marker == 3 ? 1.0f : arrivals[(size_t) marker + 1] - minimumGap;
    // An axis of zero width gives the lower bound.
    const float f = axis.width > 0.0f ? (x - axis.x) / axis.width : lower;

    // A NaN fails the comparison, so it also yields the lower bound.
    if (! (f >= lower)) // below, or not a number
        return lower;

    // When the neighbours are less than two gaps apart, upper falls below lower, and std::max lets
    // the lower bound win.
    return std::min (f, std::max (upper, lower));
}

std::array<int, 4> Timeline::labelLefts (const std::array<float, 4>& arrivals, int panelWidth) noexcept
{
    const auto axis = axisFor (panelWidth);
    std::array<int, 4> lefts{};
    // left is the first x that the next label may take; the first label starts no further left
    // than 4 px.
    int left = 4;

    for (int k = 0; k < 4; ++k)
    {
        const float mx = axis.x + arrivals[(size_t) k] * axis.width;
        // An 87 px label centred on its dot starts 43 px to the left of it.
        const int e = juce::roundToInt (mx) - 43;

        // A label that would overlap the one before it stays pushed to the right. Otherwise it
        // moves to e, but no further than panelWidth − 352 + 87k, which keeps the fourth label's
        // right edge 4 px inside the panel (352 = 4 × 87 + 4).
        if (e >= left)
            left = std::min (panelWidth - 352 + labelWidth * k, e);

        lefts[(size_t) k] = left;
        left += labelWidth;
    }

    return lefts;
}

juce::String Timeline::tickLabel (int i, float sweepSeconds)
{
    // Tick i stands at quarter i of the sweep; an 8 s sweep gives 6.0 s for i = 3.
    const float seconds = (float) i * 0.25f * sweepSeconds;

    // The framework's "0 decimal places" means its default format, not whole numbers.
    if (sweepSeconds >= 100.0f)
        return juce::String ((juce::int64) std::llround (seconds)) + " s";

    return juce::String (seconds, 1) + " s";
}

juce::String Timeline::markerLabel (int source, float arrival, float sweepSeconds)
{
    const float seconds = arrival * sweepSeconds;
    // The source's letter, two spaces, then the time: two decimals below 100 s and one above.
    return ombrel::sourceLetter (source) + "  " + juce::String (seconds, seconds < 100.0f ? 2 : 1) + " s";
}

PlacedText::Labels Timeline::texts (const std::array<float, 4>& arrivals, int tw, float d)
{
    const auto axis = axisFor (tw);
    const int ay = juce::roundToInt (axis.y);
    const juce::Font font (11.0f);
    PlacedText::Labels labels;

    auto centredIn = [&] (const juce::String& text, juce::Rectangle<int> cell)
    {
        labels.push_back (
            { text, PlacedText::boxCentredOn (text, font, cell.toFloat().getCentreX(), cell.toFloat().getCentreY()), font });
    };

    for (int i = 0; i <= 4; ++i)
    {
        const int x = juce::roundToInt (axis.x + axis.width * (float) i / 4.0f);
        // Each tick label's 66 × 15 cell is centred on its tick, 12 px below the axis, and shifted
        // so that it stays inside the panel.
        centredIn (tickLabel (i, d), { std::max (0, std::min (x - 33, tw - 66)), ay + 12, 66, 15 });
    }

    const auto lefts = labelLefts (arrivals, tw);

    // Marker labels follow the five tick labels in the list, in cells 23 px above the axis.
    for (int k = 0; k < 4; ++k)
        centredIn (markerLabel (k, arrivals[(size_t) k], d), { lefts[(size_t) k], ay - 23, labelWidth, 15 });

    return labels;
}

//==============================================================================
Timeline::Marks Timeline::Marks::read (const KickModel& model)
{
    Marks m;
    m.sweepSeconds = model.effectiveSweepSeconds();
    m.arrivals = model.computeArrivals();
    m.sweeping = model.isSweepRunning();
    // The playhead counts only while a sweep runs, so a stopped model's position never registers
    // as a change.
    m.playhead = m.sweeping ? model.getTimelinePosition() : 0.0f;
    return m;
}

bool Timeline::Marks::sameAs (const Marks& other) const noexcept
{
    // Compared bit for bit, so a value stuck at NaN does not count as a change on every tick.
    return sameBits (sweepSeconds, other.sweepSeconds) && sameBits (arrivals, other.arrivals) && sweeping == other.sweeping
           && sameBits (playhead, other.playhead);
}

bool Timeline::followMarks()
{
    const auto now = Marks::read (owner.getProcessor().model);

    // The first call always repaints, because haveMarks is still false.
    if (haveMarks && now.sameAs (marks))
        return false;

    // The old marks with only the playhead replaced: if now equals this copy, nothing but the
    // playhead has moved.
    auto moved = marks;
    moved.playhead = now.playhead;

    // Both reads must be sweeping; a sweep starting or stopping repaints the whole view.
    if (haveMarks && marks.sweeping && now.sweeping && now.sameAs (moved))
    {
        // Only the playhead moved: the strips it leaves and enters.
        repaint (playheadArea (marks.playhead, getWidth()));
        repaint (playheadArea (now.playhead, getWidth()));
    }
    else
    {
        repaint();
    }

    marks = now;
    haveMarks = true;
    return true;
}

juce::Rectangle<int> Timeline::playheadArea (float position, int panelWidth) noexcept
{
    const auto axis = axisFor (panelWidth);
    // A non-finite position is drawn at the axis's start.
    const float x = axis.x + axis.width * (std::isfinite (position) ? position : 0.0f);
    // The 2 px line from 9 px above the axis to 10 px below it, with a pixel to spare.
    return juce::Rectangle<float> (x - 2.0f, axis.y - 10.0f, 4.0f, 21.0f).getSmallestIntegerContainer();
}

void Timeline::paint (juce::Graphics& g)
{
    const auto& colours = owner.getColours();
    const auto& model = owner.getProcessor().model;
    const auto axis = axisFor (getWidth());
    const int tw = getWidth();
    // The ticks, markers and labels come straight from the model, not from the stored marks.
    const float d = model.effectiveSweepSeconds();
    const auto arrivals = model.computeArrivals();
    const auto labels = texts (arrivals, tw, d);

    for (int i = 0; i <= 4; ++i)
    {
        const int x = juce::roundToInt (axis.x + axis.width * (float) i / 4.0f);
        g.setColour (colours.mix (0.14f));
        g.drawVerticalLine (x, axis.y - 8.0f, axis.y + 11.0f);
        g.setColour (colours.contrast());
        PlacedText::draw (g, { labels[(size_t) i] });
    }

    g.setColour (colours.accent.withAlpha (0.65f));
    g.drawLine (axis.x, axis.y, axis.x + axis.width, axis.y, 2.0f);

    const auto lefts = labelLefts (arrivals, tw);
    const int mask = owner.getSnapshot().includeMask;

    for (int k = 0; k < 4; ++k)
    {
        const bool included = ((mask >> k) & 1) != 0;
        // A source left out of the include mask is grey; the dragged marker takes the contrast
        // colour and the others the accent.
        g.setColour (! included ? colours.mix (0.67f) : (k == dragged ? colours.contrast() : colours.accent));

        const float mx = axis.x + arrivals[(size_t) k] * axis.width;
        g.fillEllipse (mx - 5.0f, axis.y - 5.0f, 10.0f, 10.0f);

        const int left = lefts[(size_t) k];
        PlacedText::draw (g, { labels[(size_t) (5 + k)] });
        // The leader runs from the centre of the label's cell, 9 px above the axis, to the top of
        // the dot.
        g.drawLine ((float) left + 43.0f, axis.y - 9.0f, mx, axis.y - 5.0f, 1.0f);
    }

    // The playhead where the last tick saw it: the model's own timer may have moved
    // it since, outside the strips that tick repainted.
    const auto playhead = haveMarks ? marks : Marks::read (model);

    if (playhead.sweeping)
    {
        const float x = axis.x + axis.width * playhead.playhead;
        g.setColour (colours.contrast());
        g.drawLine (x, axis.y - 9.0f, x, axis.y + 10.0f, 2.0f);
    }
}

//==============================================================================
void Timeline::mouseDown (const juce::MouseEvent& e)
{
    // Only a left-button press can pick a marker.
    if (! e.mods.isLeftButtonDown())
        return;

    auto& model = owner.getProcessor().model;
    // The result is −1 for no marker, or 1 … 3.
    dragged = pickMarker ((float) e.x, model.computeArrivals(), axisFor (getWidth()));

    if (dragged < 1)
        return;

    // The sweep is stopped before the named edit opens, so the point is not edited while a sweep
    // runs.
    model.stopSweep();
    model.beginNamedEdit ("Move sweep point " + ombrel::sourceLetter (dragged));
    repaint();
}

void Timeline::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged < 1)
        return;

    auto& model = owner.getProcessor().model;
    const float value = dragValue (dragged, (float) e.x, model.computeArrivals(), axisFor (getWidth()));
    // The value is already clamped between the neighbouring arrivals by dragValue.
    model.setParameterValue (ombrel::ParameterIds::sweepPoint (dragged), value);
    repaint();
}

void Timeline::mouseUp (const juce::MouseEvent&)
{
    // The release always clears the pick and repaints, so the marker loses its dragged colour.
    dragged = -1;
    repaint();
}
} // namespace ombrel::editor::displays
