/*
 * Draws the waveform panel's overlay in layers. draw picks one base layer (the envelope, the point
 * graph or the gain band's bell) and then always draws the markers and their texts on top. texts()
 * lays out the labels beforehand so draw paints exactly those boxes. It places the hint only under
 * the same condition that sends draw down the point graph branch. The envelope, graph and marker
 * layers clip with a ScopedSaveState, which restores the clip when the helper returns.
 */
#include "WaveformOverlay.h"

#include "PlotMaths.h"
#include "editor/PageModel.h"

namespace ombrel::editor::displays::WaveformOverlay
{
namespace
{
    // Strokes the envelope through its points and puts an 8 px dot on each one, clipped to the
    // whole panel rather than to the plot.
    void drawEnvelope (juce::Graphics& g, const studio::ThemeColours& colours, const Input& in, int base)
    {
        const auto points = GraphMaths::envelopePoints (in.geometry, in.values, base);
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (in.geometry.panel);
        g.setColour (colours.accent);
        g.strokePath (PlotMaths::pathThrough (points), juce::PathStrokeType (1.5f));

        for (const auto& p : points)
            g.fillEllipse (p.x - 4.0f, p.y - 4.0f, 8.0f, 8.0f);
    }

    void drawPointGraph (juce::Graphics& g, const studio::ThemeColours& colours, const Input& in)
    {
        const auto& geometry = in.geometry;

        // A view or a duration of zero or less gives nothing to map onto the axis, so nothing is
        // drawn.
        if (geometry.viewMs <= 0.0f || geometry.durationMs <= 0.0f)
            return;

        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (geometry.plot);
        g.setColour (colours.accent);
        g.strokePath (
            PlotMaths::pathThrough (GraphMaths::graphCurve (geometry, in.page, in.values, in.playsWav, in.displayedNote)),
            juce::PathStrokeType (1.5f));

        for (int j = 0; j < GraphMaths::numGraphSlots; ++j)
        {
            // Slots that slotShown rejects get no dot. Each shown dot is filled in the contrast
            // colour and ringed in the accent, with a 3 px ring instead of 1.5 px for the selected
            // slot.
            if (! GraphMaths::slotShown (geometry, in.page, in.values, j))
                continue;

            const auto p = GraphMaths::slotPosition (geometry, in.page, in.values, in.playsWav, in.displayedNote, j);
            const juce::Rectangle<float> dot (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f);
            g.setColour (colours.contrast());
            g.fillEllipse (dot);
            g.setColour (colours.accent);
            g.drawEllipse (dot, j == in.selectedGraphPoint ? 3.0f : 1.5f);
        }
    }

    void drawBand (juce::Graphics& g, const studio::ThemeColours& colours, const Input& in)
    {
        if (in.geometry.viewMs <= 0.0f || in.geometry.durationMs <= 0.0f)
            return;

        const auto band = in.selectedBand;
        g.setColour (colours.accent);
        // The bell is built from the selected band's time, gain and width, each looked up by its
        // index in the source's values.
        g.strokePath (PlotMaths::pathThrough (GraphMaths::bandCurve (in.geometry, in.values[(size_t) gainBandTime (band)],
                                                                     in.values[(size_t) gainBandGain (band)],
                                                                     in.values[(size_t) gainBandWidth (band)])),
                      juce::PathStrokeType (1.4f));
    }

    void drawMarkers (juce::Graphics& g, const studio::ThemeColours& colours, const Input& in, const std::vector<Text>& texts)
    {
        const auto& geometry = in.geometry;
        const auto& plot = geometry.plot;
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (plot);

        for (const auto& marker : GraphMaths::markers (in.page, in.values, in.selectedBand))
        {
            // markerX gives no value for a marker it cannot place, and that marker gets no line.
            if (const auto x = GraphMaths::markerX (geometry, marker.timeMs))
            {
                g.setColour (marker.accent ? colours.accent : colours.secondary);
                g.drawVerticalLine (*x, (float) plot.getY(), (float) plot.getBottom());
            }
        }

        // Labels are drawn in the boxes texts() chose, so they keep the spacing it worked out.
        for (const auto& text : texts)
        {
            g.setColour (text.role == Text::Role::hint
                             ? colours.contrast()
                             : (text.role == Text::Role::accentMarker ? colours.accent : colours.secondary));
            PlacedText::draw (g, { text.label });
        }

        // The mix can last longer than the source being edited: its kick's end, so
        // that a point dragged there is no surprise.
        if (const auto endX = in.markKickEnd ? GraphMaths::kickEndX (geometry, in.values) : std::nullopt)
        {
            g.setColour (colours.contrast());
            g.drawVerticalLine (*endX, (float) plot.getY(), (float) plot.getBottom());
        }

        // Only the body page shows the tail fade curve, and only the clip page shows the clip
        // ceiling lines.
        if (in.page == bodyPage)
        {
            g.setColour (colours.secondary);
            g.strokePath (
                PlotMaths::pathThrough (GraphMaths::fadeCurve (geometry, in.values[sp::tailFade], in.values[sp::fadeCurve])),
                juce::PathStrokeType (1.5f));
        }
        else if (in.page == clipPage)
        {
            g.setColour (colours.secondary);

            for (int y : GraphMaths::clipLineYs (plot, in.values[sp::clipCeiling]))
                g.drawHorizontalLine (y, (float) plot.getX(), (float) plot.getRight());
        }
    }
} // namespace

// Builds the hint first and then the marker labels, pushing each box into placed so that every
// later label is kept off the boxes before it.
std::vector<Text> texts (const Input& in)
{
    const auto& geometry = in.geometry;
    const auto& plot = geometry.plot;
    std::vector<Text> result;
    PlacedText::Labels placed;

    // Mirrors draw's choice: there is no hint while the envelope is drawn instead of the graph, or
    // while the geometry is empty.
    if (GraphMaths::pointGraphActive (in.page, in.envelopeShown) && geometry.viewMs > 0.0f && geometry.durationMs > 0.0f
        && ! (PageModel::envelopeBase (in.page) >= 0 && in.envelopeShown))
    {
        const juce::Font font (11.0f);
        const auto hint = GraphMaths::graphHint (in.page, GraphMaths::numSlotsInUse (in.values, in.page));
        const auto area = GraphMaths::hintArea (plot);
        auto box = PlacedText::boxCentredOn (hint, font, 0.0f, area.toFloat().getCentreY());
        // Right-aligns the hint in its area. A hint wider than the area starts at the area's left
        // edge and is then cut to the area by the intersection.
        box = box.withX (std::max (area.getX(), area.getRight() - box.getWidth()));
        placed.push_back ({ hint, box.getIntersection (area), font });
        result.push_back ({ placed.back(), Text::Role::hint });
    }

    const juce::Font font (10.0f);

    for (const auto& marker : GraphMaths::markers (in.page, in.values, in.selectedBand))
    {
        const auto x = GraphMaths::markerX (geometry, marker.timeMs);

        if (! x.has_value())
            continue;

        const auto box = PlacedText::boxAt (marker.label, font, *x + 3, plot.getY() + 1);
        // The candidates in order are 3 px right of the line, then ending 3 px left of it;
        // firstClear chooses among them within the plot, away from what is already placed.
        const auto spot = PlacedText::firstClear ({ box, box.withX (*x - 3 - box.getWidth()) }, plot, placed);
        placed.push_back ({ marker.label, spot, font });
        result.push_back ({ placed.back(), marker.accent ? Text::Role::accentMarker : Text::Role::marker });
    }

    return result;
}

// Exactly one base layer is drawn, checked envelope first, and the markers always come last so
// they sit on top.
void draw (juce::Graphics& g, const studio::ThemeColours& colours, const Input& in, const std::vector<Text>& texts)
{
    const int base = PageModel::envelopeBase (in.page);

    if (base >= 0 && in.envelopeShown)
        drawEnvelope (g, colours, in, base);
    else if (GraphMaths::pointGraphActive (in.page, in.envelopeShown))
        drawPointGraph (g, colours, in);
    else if (in.page == gainPage)
        drawBand (g, colours, in);

    drawMarkers (g, colours, in, texts);
}
} // namespace ombrel::editor::displays::WaveformOverlay
