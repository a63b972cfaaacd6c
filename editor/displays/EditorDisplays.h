#pragma once

#include "DisplaySnapshot.h"
#include "DisplayViewState.h"
#include "DisplayWorker.h"
#include "LiveAnalyser.h"
#include "MorphField.h"
#include "PlotViews.h"
#include "Timeline.h"
#include "theme/Theme.h"

#include <functional>
#include <memory>

class Processor;

namespace ombrel::editor::displays
{
/** The editor's live displays: the waveform and spectrum of an offline render,
    the output analyser, the morph field (or texture pad) and the sweep timeline.
    The editor's timer calls tick(): it drains the analyser, reads a snapshot of
    everything the displays show and asks for a new render only when the
    snapshot changed or a refresh was asked for, so an idle tick costs a few
    hundred comparisons. The render runs on a worker thread (DisplayWorker); its
    finished frame is taken on the message thread as soon as it is published (or
    by the next tick) and the views repaint. The views are children of the
    editor, placed over its panels and kept behind its controls.
    Threads: message thread.
*/
class EditorDisplays : private juce::AsyncUpdater
{
public:
    EditorDisplays (Processor& processor, const studio::Theme& theme, std::function<DisplayViewState()> viewState);
    ~EditorDisplays() override;

    /** Adds the views to the editor, behind everything already there. */
    void addTo (juce::Component& editor);

    /** Places the views over the editor's panels. */
    void setAreas (juce::Rectangle<int> morphField, juce::Rectangle<int> waveform, juce::Rectangle<int> spectrum,
                   juce::Rectangle<int> timeline);

    /** One timer tick; returns true when it asked for a new render. Nothing is
        repainted or rendered when nothing shown changed.
    */
    bool tick (bool refreshRequested);

    /** True when the last tick found anything to show: a new snapshot, the timeline's
        marks, a finished frame or the analyser's bars moving.
    */
    bool changedOnLastTick() const noexcept { return changed; }

    /** Waits for the render asked for and shows it (tests, benchmarks); false on timeout. */
    bool waitForRender (int timeoutMs = 30000);

    //==============================================================================
    Processor& getProcessor() const noexcept { return processor; }
    const studio::ThemeColours& getColours() const noexcept { return theme.getColours(); }
    DisplayViewState getViewState() const { return viewState(); }

    /** The snapshot the displays last rendered from (default values before the first tick). */
    const DisplaySnapshot& getSnapshot() const noexcept { return snapshot; }

    /** The last finished curves, or null before the first render. */
    const std::shared_ptr<const DisplayFrame>& getFrame() const noexcept { return frame; }

    const LiveAnalyser& getAnalyser() const noexcept { return analyser; }

    /** The time span in ms the waveform shows now: the zoom's limit or the length of
        what is shown, from the last snapshot (the waveform overlays map time to x with it).
    */
    float viewDurationMs() const;

    /** What a render of the current snapshot would be asked for. */
    DisplayRequest makeRequest (const DisplayViewState& view) const noexcept;

    WaveformView waveformView{ *this };
    SpectrumView spectrumView{ *this };
    MorphField morphField{ *this };
    Timeline timeline{ *this };

    /** Called for every finished render the views take (tests count renders with it). */
    std::function<void (const DisplayFrame&)> onRendered;

private:
    void handleAsyncUpdate() override { showFinishedFrame(); }
    bool showFinishedFrame();

    Processor& processor;
    const studio::Theme& theme;
    std::function<DisplayViewState()> viewState;

    DisplaySnapshot snapshot;
    int waveformColumns = 0;     // the waveform plot's width, which the render's extents follow
    bool columnsChanged = false; // a render is due at the next tick
    bool haveSnapshot = false;
    bool changed = false;
    std::shared_ptr<const DisplayFrame> frame;
    LiveAnalyser analyser;
    DisplayWorker worker{ processor, [this] { triggerAsyncUpdate(); } }; // last: stopped first
};
} // namespace ombrel::editor::displays
