/*
 * Draws the waveform and spectrum plots and turns mouse input on them into edits. Both views paint
 * from the owner's latest frame and draw nothing while there is none. A shared grid helper draws
 * the rows, column lines and column labels and returns the plot rectangle that the curves and bars
 * then use. The waveform view draws one bar per pixel column when the frame's extents fit the
 * plot's width, and a stroked curve otherwise, with its overlay on top. A press on either view
 * opens the "Edit graph" step first; the waveform passes gestures to its graph editing, and the
 * spectrum maps positions to filter or EQ parameters.
 */
#include "PlotViews.h"

#include "EditorDisplays.h"
#include "editor/PageModel.h"
#include "plugin/Processor.h"

#include <algorithm>
#include <vector>

namespace ombrel::editor::displays
{
namespace
{
    /** Five horizontal grid lines across the plot, passing behind the texts. */
    void drawRows (juce::Graphics& g, const studio::ThemeColours& colours, juce::Rectangle<int> plot,
                   const PlacedText::Labels& keepClear)
    {
        // The saved state undoes the clip exclusion when it goes out of scope, so text drawn after
        // this function is not clipped away as well.
        juce::Graphics::ScopedSaveState state (g);
        PlacedText::excludeFromClip (g, keepClear);
        g.setColour (colours.mix (0.14f));

        // k = 0 … 4 gives the top edge, the three quarter lines and the bottom edge; with y 30 and
        // height 100 the rows fall at 30, 55, 80, 105 and 130.
        for (int k = 0; k <= 4; ++k)
            g.drawHorizontalLine (plot.getY() + k * plot.getHeight() / 4, (float) plot.getX(), (float) plot.getRight());
    }

    using PlotMaths::GridColumn;

    /** Draws a view's grid (the rows, each column's line, then the columns' labels
        below the plot) and returns the view's plot; lines pass behind keepClear.
    */
    juce::Rectangle<int> drawGrid (juce::Graphics& g, const studio::ThemeColours& colours, juce::Rectangle<int> bounds,
                                   const std::vector<GridColumn>& columns, const PlacedText::Labels& keepClear = {})
    {
        const auto plot = PlotMaths::plotArea (bounds);
        drawRows (g, colours, plot, keepClear);

        {
            // A second scope of its own, so the exclusion that keeps the column lines off the
            // overlay texts is gone again before the labels are drawn.
            juce::Graphics::ScopedSaveState state (g);
            PlacedText::excludeFromClip (g, keepClear);
            g.setColour (colours.mix (0.14f));

            for (const auto& column : columns)
                g.drawVerticalLine (PlotMaths::columnX (plot, column.fraction), (float) plot.getY(), (float) plot.getBottom());
        }

        g.setColour (colours.mix (0.67f));
        PlacedText::draw (g, PlotMaths::columnLabels (plot, columns));
        return plot;
    }

    // Maps the n stored values to plot positions through curvePoint and joins them in order; the
    // positions array has its size fixed at compile time.
    template <size_t n>
    juce::Path curvePath (juce::Rectangle<int> plot, const std::array<float, n>& points)
    {
        std::array<juce::Point<float>, n> positions;

        for (int i = 0; i < (int) n; ++i)
            positions[(size_t) i] = PlotMaths::curvePoint (plot, i, (int) n, points[(size_t) i]);

        return PlotMaths::pathThrough (positions);
    }
} // namespace

//==============================================================================
WaveformView::WaveformView (EditorDisplays& o) : graph (o, *this), owner (o)
{
    // Not opaque: the editor paints the panel and its title underneath, and this view draws over
    // them.
    setOpaque (false);
}

void WaveformView::paint (juce::Graphics& g)
{
    const auto& frame = owner.getFrame();

    // Before the first frame the view draws nothing, leaving only the panel beneath.
    if (frame == nullptr)
        return;

    const auto& colours = owner.getColours();
    const auto columns = PlotMaths::waveformColumns (frame->viewDurationMs);
    const auto overlay = overlayInput();
    const auto overlayTexts = WaveformOverlay::texts (overlay);
    // The overlay's text boxes are collected so that the grid lines are drawn around them.
    PlacedText::Labels keepClear;

    for (const auto& text : overlayTexts)
        keepClear.push_back (text.label);

    const auto plot = drawGrid (g, colours, getLocalBounds(), columns, keepClear);
    const auto& extents = frame->waveformExtents;
    g.setColour (colours.contrast());

    // Where a pixel column spans several samples it shows all of them, lowest to
    // highest; the frame's extents are for the plot's width when it was rendered.
    if (WaveformExtents::drawsExtents (frame->samplesInView, extents.numColumns) && extents.numColumns == plot.getWidth())
    {
        // Column c fills from low[c] to high[c], one pixel wide.
        for (int c = 0; c < extents.numColumns; ++c)
            g.fillRect (PlotMaths::columnBar (plot, c, extents.low[(size_t) c], extents.high[(size_t) c]));
    }
    else
    {
        // The fallback draws the frame's 576-point curve at the same 1.35 px weight as columnBar's
        // default minimum height.
        g.strokePath (curvePath (plot, frame->waveform), juce::PathStrokeType (1.35f));
    }

    // Drawn last, so the envelope, graph points and markers lie over the grid and the waveform.
    WaveformOverlay::draw (g, colours, overlay, overlayTexts);
}

WaveformOverlay::Input WaveformView::overlayInput() const
{
    const auto view = owner.getViewState();
    const auto& snapshot = owner.getSnapshot();
    // The edit source is clamped to 0 … numSources − 1, so an out-of-range view state cannot index
    // past the snapshot's arrays.
    const auto source = (size_t) juce::jlimit (0, ombrel::numSources - 1, view.editSource);

    WaveformOverlay::Input in;
    in.values = snapshot.sources[source];
    in.geometry = graph.geometry (in.values);
    in.page = view.page;
    in.playsWav = snapshot.samples[source] != nullptr;
    in.displayedNote = snapshot.displayedNote;
    in.envelopeShown = view.envelopeShown;
    in.selectedBand = view.gainBand;
    in.selectedGraphPoint = graph.getSelectedGraphPoint();
    // The kick's end is marked only when the preview selection is 0.
    in.markKickEnd = view.previewSelection == 0;
    return in;
}

void WaveformView::mouseDown (const juce::MouseEvent& e)
{
    // The named step is opened before graph.press, so whatever the press changes comes after it.
    owner.getProcessor().model.beginNamedEdit ("Edit graph");
    graph.press (e);
}

void WaveformView::mouseDrag (const juce::MouseEvent& e)
{
    graph.drag (e);
}

void WaveformView::mouseUp (const juce::MouseEvent&)
{
    graph.release();
}

void WaveformView::mouseDoubleClick (const juce::MouseEvent& e)
{
    graph.doubleClick (e);
}

//==============================================================================
SpectrumView::SpectrumView (EditorDisplays& o) : owner (o)
{
    setOpaque (false);
}

void SpectrumView::paint (juce::Graphics& g)
{
    const auto& frame = owner.getFrame();

    if (frame == nullptr)
        return;

    const auto& colours = owner.getColours();
    const auto columns = PlotMaths::spectrumColumns();
    const auto plot = drawGrid (g, colours, getLocalBounds(), columns);

    // The fill reuses the curve and closes it down to the plot's bottom-right and bottom-left
    // corners, giving the area under the curve.
    const auto curve = curvePath (plot, frame->spectrum);
    auto fill = curve;
    fill.lineTo ((float) plot.getRight(), (float) plot.getBottom());
    fill.lineTo ((float) plot.getX(), (float) plot.getBottom());
    fill.closeSubPath();

    // The gradient runs from 35 % alpha at the plot's top to 4 % at its bottom.
    g.setGradientFill (juce::ColourGradient::vertical (colours.secondary.withAlpha (0.35f), (float) plot.getY(),
                                                       colours.secondary.withAlpha (0.04f), (float) plot.getBottom()));
    g.fillPath (fill);
    g.setColour (colours.secondary);
    g.strokePath (curve, juce::PathStrokeType (1.35f));

    g.setColour (colours.accent.withAlpha (0.72f));
    const auto& levels = owner.getAnalyser().getLevels();

    // The analyser bars are drawn after the curve, over it; barArea returns an empty rectangle for
    // a bar under one pixel, and those are skipped.
    for (int j = 0; j < PlotMaths::numBands; ++j)
        if (const auto bar = PlotMaths::barArea (plot, j, levels[(size_t) j]); ! bar.isEmpty())
            g.fillRect (bar);
}

void SpectrumView::mouseDown (const juce::MouseEvent& e)
{
    owner.getProcessor().model.beginNamedEdit ("Edit graph");
    // The press applies the drag at once, so a click without moving still sets the value.
    applyDrag (e.getPosition());
}

void SpectrumView::mouseDrag (const juce::MouseEvent& e)
{
    applyDrag (e.getPosition());
}

void SpectrumView::applyDrag (juce::Point<int> position)
{
    const auto view = owner.getViewState();

    // On other pages the drag does nothing, even though mouseDown has already opened the edit
    // step.
    if (view.page != filterPage && view.page != eqPage)
        return;

    // u is the fraction of the plot's width from the left and v the fraction of its height from
    // the bottom, each within 0 … 1.
    const auto [u, v] = PlotMaths::fractionsIn (PlotMaths::plotArea (getLocalBounds()), position.toFloat());
    // This inverts the log frequency axis: u 0 gives 25 Hz, u 1 gives 25 × 800 = 20 kHz, and u 0.5
    // gives 25 × √800 ≈ 707 Hz.
    const float f = PlotMaths::lowestHz * std::pow (PlotMaths::frequencySpan, u);
    auto& model = owner.getProcessor().model;
    using ombrel::ParameterIds::source;

    if (view.page == filterPage)
    {
        // On the filter page only x counts; the low-pass takes the frequency, limited to that
        // parameter's range.
        model.setParameterValue (source (view.editSource, ombrel::sp::lowPass),
                                 GraphMaths::limitToRange (ombrel::sp::lowPass, f));
    }
    else
    {
        model.setParameterValue (source (view.editSource, ombrel::sp::eqFrequency),
                                 GraphMaths::limitToRange (ombrel::sp::eqFrequency, f));
        // On the EQ page the height also sets the gain, with v = 0 at the bottom of its range.
        model.setParameterValue (source (view.editSource, ombrel::sp::eqGain),
                                 GraphMaths::valueAcrossRange (ombrel::sp::eqGain, v));
    }
}
} // namespace ombrel::editor::displays
