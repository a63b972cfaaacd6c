/*
 * Drives the editor's displays from its timer. Each tick updates the analyser, takes any finished
 * frame and follows the timeline's marks. It then reads a fresh snapshot and posts a render only
 * when the snapshot differs, a refresh is asked for or the waveform's width changed. makeRequest
 * combines the snapshot with the view choices; the worker's callback returns through the async
 * updater to showFinishedFrame, which stores the frame and repaints the plots.
 */
#include "EditorDisplays.h"

#include "SameBits.h"

#include "plugin/Processor.h"
#include "presets/ParameterCatalogue.h"

namespace ombrel::editor::displays
{
EditorDisplays::EditorDisplays (Processor& p, const studio::Theme& t, std::function<DisplayViewState()> v) :
    processor (p), theme (t), viewState (std::move (v))
{
}

EditorDisplays::~EditorDisplays()
{
    // Drops a callback that is queued but not yet delivered.
    cancelPendingUpdate();
}

void EditorDisplays::addTo (juce::Component& editor)
{
    // Behind the controls that sit on the panels (tilt, spectrum range, include toggles).
    for (auto* view : std::initializer_list<juce::Component*>{ &timeline, &spectrumView, &waveformView, &morphField })
    {
        editor.addAndMakeVisible (view);
        // Sending each view to the back in turn leaves the morph field lowest and the timeline
        // highest of the four.
        view->toBack();
    }
}

void EditorDisplays::setAreas (juce::Rectangle<int> morphFieldArea, juce::Rectangle<int> waveformArea,
                               juce::Rectangle<int> spectrumArea, juce::Rectangle<int> timelineArea)
{
    morphField.setBounds (morphFieldArea);
    waveformView.setBounds (waveformArea);
    spectrumView.setBounds (spectrumArea);
    timeline.setBounds (timelineArea);

    const int columns = PlotMaths::plotArea (waveformView.getLocalBounds()).getWidth();
    // The flag stays set until the next tick, so several resizes in between still force one
    // render, at the final width.
    columnsChanged = columnsChanged || columns != waveformColumns;
    waveformColumns = columns;
}

DisplayRequest EditorDisplays::makeRequest (const DisplayViewState& view) const noexcept
{
    DisplayRequest request;
    // 0 … numSources keeps the mix (0) and sources A … D (1 … 4); editSource below is clamped to
    // an index 0 … 3.
    request.selection = juce::jlimit (0, ombrel::numSources, view.previewSelection);
    request.note = snapshot.displayedNote;
    request.zoomId = view.zoomId;
    request.spectrumRangeId = view.spectrumRangeId;
    request.tilt = view.tilt;
    request.waveformColumns = waveformColumns;

    const auto& source = snapshot.sources[(size_t) juce::jlimit (0, ombrel::numSources - 1, view.editSource)];
    // The gain band comes from the edited source, not from the previewed selection.
    request.bandTimeMs = source[(size_t) gainBandTime (view.gainBand)];
    request.bandWidthMs = source[(size_t) gainBandWidth (view.gainBand)];
    request.shownLengthMs = PlotMaths::shownLengthMs (snapshot.sources, snapshot.globals, request.selection, snapshot.layout,
                                                      snapshot.includeMask, snapshot.returnBlend);
    return request;
}

float EditorDisplays::viewDurationMs() const
{
    const auto view = viewState();
    return PlotMaths::viewDurationMs (view.zoomId, makeRequest (view).shownLengthMs);
}

bool EditorDisplays::tick (bool refreshRequested)
{
    changed = false;

    if (analyser.update (processor.getCaptureBuffer()))
    {
        spectrumView.repaint();
        changed = true;
    }

    // showFinishedFrame is called first so that a frame is taken even when changed is already
    // true.
    changed = showFinishedFrame() || changed;
    changed = timeline.followMarks() || changed;
    auto next = DisplaySnapshot::read (processor);

    // On an idle tick the snapshot is left as it was and nothing is posted.
    if (! refreshRequested && ! columnsChanged && haveSnapshot && next.sameAs (snapshot))
        return false;

    columnsChanged = false;

    // The timeline draws the included sources from the snapshot, the editor its
    // title from the return blend.
    const bool timelineChanged = ! haveSnapshot || refreshRequested || next.includeMask != snapshot.includeMask
                                 || ! sameBits (next.returnBlend, snapshot.returnBlend);
    changed = true;
    snapshot = next;
    haveSnapshot = true;
    // Posted after the snapshot is replaced, because makeRequest reads the new note, bands and
    // length.
    worker.post (makeRequest (viewState()));

    morphField.repaint();

    if (timelineChanged)
        timeline.repaint();

    return true;
}

bool EditorDisplays::waitForRender (int timeoutMs)
{
    const bool done = worker.waitUntilIdle (timeoutMs);
    // Shows the frame at once instead of waiting for the async callback or the next tick.
    showFinishedFrame();
    return done;
}

bool EditorDisplays::showFinishedFrame()
{
    auto finished = worker.takeFinished();

    if (finished == nullptr)
        return false;

    frame = std::move (finished);

    if (onRendered)
        onRendered (*frame);

    waveformView.repaint();
    spectrumView.repaint();
    return true;
}
} // namespace ombrel::editor::displays
