/*
 * Turns mouse presses, drags and double-clicks in the waveform panel into parameter edits of the
 * edit source. Each event builds a fresh Context from the owner's view state, the model's current
 * source values, whether a sample is loaded and the displayed note, so every edit reads the values
 * as they stand at that moment. press or doubleClick picks a DragMode and the point or band it
 * concerns. Each drag then calls apply, which dispatches on that mode to one apply helper, and
 * release clears the mode and the selections. The mapping from positions to values comes from
 * GraphMaths, and every value is written through Context::set.
 */
#include "GraphEditing.h"

#include "EditorDisplays.h"
#include "editor/PageModel.h"
#include "plugin/Processor.h"

namespace ombrel::editor::displays
{
/** One mouse event's reading of the edit source, and where its edits go. */
struct GraphEditing::Context
{
    KickModel& model;
    DisplayViewState view;
    ombrel::SourceSettings values;
    // True when the processor returns a loaded sample for the edit source; the Body drag and the
    // pitch graph's axis depend on it.
    bool playsWav;
    // Read from the owner's snapshot; it shifts the pitch graph's base curve by its distance from
    // note 36.
    int displayedNote;
    // Built from these same values, so the duration on the time axis matches the values being
    // edited.
    GraphMaths::Geometry geometry;

    /** Sets a parameter of the edit source (clamped to its range, as a host gesture). */
    void set (int index, float value) const
    {
        // The per-source index is mapped to the edit source's own parameter, so one Context edits
        // only the source chosen in the view.
        model.setParameterValue (ombrel::ParameterIds::source (view.editSource, index), value);
    }
};

GraphEditing::GraphEditing (EditorDisplays& o, juce::Component& p) : owner (o), panel (p) {}

GraphMaths::Geometry GraphEditing::geometry (const ombrel::SourceSettings& values) const
{
    // V is the owner's view duration and the duration comes from the values passed in, so the axis
    // follows whichever source is read.
    return GraphMaths::Geometry::make (panel.getLocalBounds(), owner.viewDurationMs(), values[ombrel::sp::duration]);
}

GraphEditing::Context GraphEditing::context() const
{
    const auto view = owner.getViewState();
    auto& processor = owner.getProcessor();
    // Read anew on every call, so each mouse move starts from the values the previous move left in
    // the model.
    const auto values = processor.model.currentSourceSettings (view.editSource);
    return { processor.model,
             view,
             values,
             processor.loadSourceSample (view.editSource) != nullptr,
             owner.getSnapshot().displayedNote,
             geometry (values) };
}

//==============================================================================
void GraphEditing::press (const juce::MouseEvent& e)
{
    const auto c = context();
    const auto p = e.position;
    const int page = c.view.page;
    const bool inPlot = c.geometry.plot.contains (e.getPosition());

    // Direct is the default; the branches below replace it when the press lands on something more
    // specific.
    dragMode = DragMode::direct;
    // Cleared so that an index left over from an earlier press is never dragged by this one.
    selectedGraphPoint = selectedEnvelopePoint = -1;
    // Kept for the whole drag because applyGainBand's +3 dB rule reads it on every move.
    startedByDoubleClick = e.getNumberOfClicks() > 1;

    // With Shift the graph pages fall through to their direct drag; on "Body" so
    // does a press in the margin around the plot.
    if (GraphMaths::pointGraphActive (page, c.view.envelopeShown) && ! e.mods.isShiftDown() && (page != bodyPage || inPlot))
    {
        pressGraph (c, e, p);
        return;
    }

    const float mouseTime = c.geometry.mouseTimeMs (p.x);

    // A press within 3.5 % of V of the fade start (duration minus tail fade) takes the fade.
    // Example: V 500 ms gives a 17.5 ms window, so with duration 300 and fade 50 the start is 250
    // and a press at 240 ms hits it.
    if (page == bodyPage && std::abs (mouseTime - (c.values[sp::duration] - c.values[sp::tailFade])) < c.geometry.viewMs * 0.035f)
    {
        dragMode = DragMode::tailFade;
        return;
    }

    if (page == clickPage)
    {
        // d is the mouse's distance from the click start. The nearer of start (|d|) and cut end
        // (|d − cut|) is chosen, and a tie goes to start. Example: start 5, cut 20, mouse at 18
        // gives d 13 and |13 − 20| = 7, so the cut is dragged.
        const float d = mouseTime - c.values[sp::clickStart];

        if (e.mods.isShiftDown())
            dragMode = DragMode::clickTame;
        else
            dragMode = std::abs (d - c.values[sp::clickCut]) >= std::abs (d) ? DragMode::clickStart : DragMode::clickCut;

        return;
    }

    // Only with the envelope shown; a press farther than 18 px from all five points sets none, so
    // the following drag does nothing. Without an envelope on the page the mode stays direct.
    if (const int base = PageModel::envelopeBase (page); base >= 0 && c.view.envelopeShown)
    {
        selectedEnvelopePoint = GraphMaths::nearestEnvelopePoint (GraphMaths::envelopePoints (c.geometry, c.values, base), p);
        dragMode = selectedEnvelopePoint >= 0 ? DragMode::envelopePoint : DragMode::none;
    }
}

void GraphEditing::pressGraph (const Context& c, const juce::MouseEvent& e, juce::Point<float> p)
{
    const int page = c.view.page;
    const int hit = GraphMaths::hitGraphPoint (c.geometry, page, c.values, c.playsWav, c.displayedNote, p);
    selectedGraphPoint = hit;
    // Stays none unless a branch below picks a drag, so a press beside the points without a
    // double-click edits nothing.
    dragMode = DragMode::none;

    if (hit >= 0 && e.mods.isRightButtonDown())
    {
        // A time of −1 lies outside 0 … 1, which is how GraphMaths tells that a slot is free. The
        // mode stays none, so the drag after a right-click does nothing.
        c.set (GraphMaths::slotTimeIndex (page, hit), -1.0f); // frees the slot
    }
    else if (hit >= 0 && e.mods.isLeftButtonDown())
    {
        dragMode = DragMode::graphPoint;
    }
    else if (e.mods.isLeftButtonDown() && e.getNumberOfClicks() > 1 && c.geometry.plot.contains (e.getPosition()))
    {
        // A double-click beside the points adds one where it lands; with all eight in use nothing.
        if (const int slot = GraphMaths::firstFreeSlot (c.values, page); slot >= 0)
        {
            selectedGraphPoint = slot;
            dragMode = DragMode::graphPoint;
            // Applied at once so the new point appears under the double-click before any drag.
            applyGraphPoint (c, p);
        }
    }

    panel.repaint();
}

void GraphEditing::drag (const juce::MouseEvent& e)
{
    // Presses that chose none, including right-click removals, make the drag a no-op.
    if (dragMode != DragMode::none)
        apply (e);
}

void GraphEditing::release()
{
    dragMode = DragMode::none;
    selectedGraphPoint = selectedEnvelopePoint = -1;
    panel.repaint();
}

void GraphEditing::doubleClick (const juce::MouseEvent& e)
{
    const auto c = context();

    // Presses outside the plot are ignored.
    if (! c.geometry.plot.contains (e.getPosition()))
        return;

    // On an active point graph the double-click belongs to pressGraph, which adds a point; Shift
    // hands it to the gain bands instead.
    if (GraphMaths::pointGraphActive (c.view.page, c.view.envelopeShown) && ! e.mods.isShiftDown())
        return;

    const int band = GraphMaths::bandToPlace (c.values, c.geometry.mouseTimeMs (e.position.x));
    // The named edit is begun before any band value is written, so the placement lands in that
    // step.
    owner.getProcessor().model.beginNamedEdit ("Edit gain band");

    if (onShowGainBand)
        onShowGainBand (band);

    dragMode = DragMode::direct;
    startedByDoubleClick = true;
    // A fresh context is read because onShowGainBand may have changed the view, and the band must
    // be written against the view as it now stands.
    applyGainBand (context(), band, e.position);
}

//==============================================================================
void GraphEditing::apply (const juce::MouseEvent& e)
{
    const auto c = context();
    const auto p = e.position;
    const float mouseTime = c.geometry.mouseTimeMs (p.x);
    const float v = c.geometry.verticalFraction (p.y);

    switch (dragMode)
    {
        case DragMode::direct: applyDirect (c, p); break;
        case DragMode::envelopePoint: applyEnvelopePoint (c, p); break;
        case DragMode::graphPoint: applyGraphPoint (c, p); break;

        case DragMode::tailFade:
            if (e.mods.isShiftDown())
                c.set (sp::fadeCurve, 0.25f + 3.75f * v);
            else
                c.set (sp::tailFade, c.values[sp::duration] - mouseTime);
            break;

        case DragMode::clickStart: c.set (sp::clickStart, mouseTime); break;
        // The cut is stored relative to the click start, so the cut end follows the mouse wherever
        // the start is.
        case DragMode::clickCut: c.set (sp::clickCut, mouseTime - c.values[sp::clickStart]); break;
        // The tame value runs from 0 at the bottom to 2 at the top.
        case DragMode::clickTame: c.set (sp::clickTame, 2.0f * v); break;
        case DragMode::none: break;
    }
}

void GraphEditing::applyDirect (const Context& c, juce::Point<float> p)
{
    const float u = c.geometry.horizontalFraction (p.x);
    const float v = c.geometry.verticalFraction (p.y);
    const float mouseTime = c.geometry.mouseTimeMs (p.x);

    switch (c.view.page)
    {
        case pitchPage:
            // The horizontal fraction sets pitch fall and the vertical fraction sets start pitch,
            // each linearly across its parameter's range.
            c.set (sp::pitchFall, GraphMaths::valueAcrossRange (sp::pitchFall, u));
            c.set (sp::startPitch, GraphMaths::valueAcrossRange (sp::startPitch, v));
            break;

        case bodyPage:
            if (c.playsWav)
            {
                // A WAV's length follows the mouse's time directly, never below the parameter's
                // minimum.
                c.set (sp::wavDuration, std::max (sourceParameterInfo (sp::wavDuration).minimum, mouseTime));
            }
            else
            {
                c.set (sp::duration, GraphMaths::valueAcrossRange (sp::duration, u));
                c.set (sp::bodyDecay, GraphMaths::valueAcrossRange (sp::bodyDecay, v));
            }
            break;

        case gritPage: c.set (sp::gritDuration, mouseTime); break;

        case drivePage:
        {
            static constexpr int amounts[] = { sp::drive, sp::drive2, sp::drive3 };
            static constexpr int decays[] = { sp::driveDecay, sp::driveDecay2, sp::driveDecay3 };
            // The layer is clamped to 0 … 2 so it always indexes the three-entry arrays.
            const auto layer = (size_t) juce::jlimit (0, 2, c.view.driveLayer);
            c.set (amounts[layer], v);
            c.set (decays[layer], GraphMaths::limitToRange (decays[layer], mouseTime));
            break;
        }

        case clipPage:
            // The height's distance from the middle, doubled, gives 0 at the middle and 2 at
            // either edge before the range limit. Example: v 0.75 gives |1.5 − 1| × 2 = 1.
            c.set (sp::clipCeiling, GraphMaths::limitToRange (sp::clipCeiling, std::abs (2.0f * v - 1.0f) * 2.0f));
            break;
        case gainPage: applyGainBand (c, c.view.gainBand, p); break;
        default: break; // "Click", "Filter" and "EQ" have no direct drag here
    }
}

void GraphEditing::applyGainBand (const Context& c, int band, juce::Point<float> p)
{
    // The height maps linearly across the band's gain range.
    float gainDb = GraphMaths::valueAcrossRange (gainBandGain (band), c.geometry.verticalFraction (p.y));

    // A double-click near the middle makes a band that can be heard: +3 dB, not 0 (which frees the band).
    if (startedByDoubleClick && std::abs (gainDb) < 0.5f)
        gainDb = 3.0f;

    // The time is capped at the band-time parameter's maximum.
    c.set (gainBandTime (band), std::min (c.geometry.mouseTimeMs (p.x), sourceParameterInfo (gainBandTime (band)).maximum));
    c.set (gainBandGain (band), gainDb);
}

void GraphEditing::applyEnvelopePoint (const Context& c, juce::Point<float> p)
{
    const int base = PageModel::envelopeBase (c.view.page);
    const int k = selectedEnvelopePoint;
    const auto& plot = c.geometry.plot;

    if (base < 0 || k < 0 || plot.isEmpty())
        return;

    // Level is twice the height above the plot's bottom over the plot's height: 0 at the bottom, 1
    // in the middle, 2 at the top, the inverse of GraphMaths::envelopePoints.
    c.set (base + k, 2.0f * ((float) plot.getBottom() - p.y) / (float) plot.getHeight());

    // The end points stay at 0 and the duration; the middle ones keep within their own ranges.
    if (k >= 1 && k <= 3 && c.geometry.durationMs > 0.0f)
        c.set (base + 4 + k, c.geometry.viewMs * (p.x - (float) plot.getX()) / ((float) plot.getWidth() * c.geometry.durationMs));
}

void GraphEditing::applyGraphPoint (const Context& c, juce::Point<float> p)
{
    const int page = c.view.page;
    const int slot = selectedGraphPoint;

    if (! GraphMaths::hasPointGraph (page) || slot < 0 || c.geometry.durationMs <= 0.0f)
        return;

    // The time is quantised to 0.001 of the duration and kept inside 0.001 … 0.999, so the slot
    // stays in use.
    const float time = GraphMaths::pointDragTime (c.geometry, p.x);

    // Two points never share a time: this mouse move is skipped.
    if (GraphMaths::timeTakenByOtherSlot (c.values, page, slot, time))
        return;

    // The value is computed at the new time because the pitch graph's base curve depends on time.
    c.set (GraphMaths::slotValueIndex (page, slot),
           GraphMaths::pointDragValue (c.geometry, page, c.values, c.playsWav, c.displayedNote, time, p.y));
    c.set (GraphMaths::slotTimeIndex (page, slot), time);
    panel.repaint();
}
} // namespace ombrel::editor::displays
