// Cost of the editor's displays: the spectrum's transform (kissfft's real
// transform against the framework's own, in the same run), the refresh after a
// parameter change, an idle tick, and opening the editor up to its first frame.

#include "editor/displays/DisplayRenderer.h"
#include "editor/displays/RealFft.h"
#include "editor/window/Editor.h"
#include "plugin/Processor.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace ombrel::editor::displays;
using ombrel::editor::window::Editor;

namespace
{
/** The editor needs the framework's GUI side (message manager, fonts); made once. */
void needGui()
{
    static juce::ScopedJuceInitialiser_GUI gui;
}

std::vector<float> defaultKickPadded()
{
    Processor processor;
    const auto buffer = processor.renderVuru (0, -1, 0, 36);
    std::vector<float> x ((size_t) PlotMaths::spectrumSize, 0.0f);
    std::copy_n (buffer.getReadPointer (0), std::min (buffer.getNumSamples(), PlotMaths::spectrumSize), x.begin());
    return x;
}

void BM_SpectrumTransform_kissfft (benchmark::State& state)
{
    const auto input = defaultKickPadded();
    RealFft fft (PlotMaths::spectrumOrder);
    std::vector<float> magnitudes ((size_t) fft.getNumBins());

    for (auto _ : state)
    {
        fft.magnitudes (input.data(), magnitudes.data());
        benchmark::DoNotOptimize (magnitudes.data());
    }
}
BENCHMARK (BM_SpectrumTransform_kissfft)->Unit (benchmark::kMillisecond);

void BM_SpectrumTransform_framework (benchmark::State& state)
{
    const auto input = defaultKickPadded();
    juce::dsp::FFT fft (PlotMaths::spectrumOrder);
    std::vector<float> work ((size_t) PlotMaths::spectrumSize * 2);

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), work.begin());
        std::fill (work.begin() + PlotMaths::spectrumSize, work.end(), 0.0f);
        fft.performFrequencyOnlyForwardTransform (work.data(), true);
        benchmark::DoNotOptimize (work.data());
    }
}
BENCHMARK (BM_SpectrumTransform_framework)->Unit (benchmark::kMillisecond);

/** An editor that ticks only when the benchmark says so, its first frame already drawn. */
struct SettledEditor
{
    SettledEditor()
    {
        needGui();
        editor = std::make_unique<Editor> (processor);
        editor->stopTimer();
        editor->timerCallback();
        editor->getDisplays().waitForRender();
    }

    /** Moves the output level between two values, so the next tick sees a change. */
    void changeAParameter()
    {
        auto* output = processor.parameters.getParameter (ombrel::ParameterIds::global (ombrel::gp::output));
        output->setValueNotifyingHost ((flip = ! flip) ? 0.4f : 0.6f);
    }

    Processor processor;
    std::unique_ptr<Editor> editor;
    bool flip = false;
};

/** The parts of a refresh on their own: the offline render of the default mix … */
void BM_RenderDefaultMix (benchmark::State& state)
{
    Processor processor;

    for (auto _ : state)
        benchmark::DoNotOptimize (processor.renderVuru (0, -1, 0, 36));
}
BENCHMARK (BM_RenderDefaultMix)->Unit (benchmark::kMillisecond);

/** The curves of the default mix's render, the waveform's extents for `columns`
    pixel columns (none: the line alone).
*/
void curvesOfDefaultMix (benchmark::State& state, int columns)
{
    Processor processor;
    const auto buffer = processor.renderVuru (0, -1, 0, 36);
    DisplayRenderer renderer;
    DisplayRequest request;
    request.spectrumRangeId = 1;
    request.shownLengthMs = (float) buffer.getNumSamples() / 48.0f;
    request.waveformColumns = columns;
    auto frame = std::make_unique<DisplayFrame>();

    for (auto _ : state)
    {
        renderer.compute (buffer.getReadPointer (0), buffer.getNumSamples(), request, *frame);
        benchmark::DoNotOptimize (frame->spectrum.data());
        benchmark::DoNotOptimize (frame->waveformExtents.high.data());
    }
}

/** … and its curves: the window, the transform, 576 + 360 points. */
void BM_CurvesOfDefaultMix (benchmark::State& state)
{
    curvesOfDefaultMix (state, 0);
}
BENCHMARK (BM_CurvesOfDefaultMix)->Unit (benchmark::kMillisecond);

/** … with each pixel column's extents for the largest editor's plot (1433 px) as well. */
void BM_CurvesOfDefaultMixWithColumnExtents (benchmark::State& state)
{
    curvesOfDefaultMix (state, 1433);
}
BENCHMARK (BM_CurvesOfDefaultMixWithColumnExtents)->Unit (benchmark::kMillisecond);

/** A refresh after a parameter changed, up to the finished frame: the tick's
    snapshot, then the worker's render, transform and points. Arg 0: a source's
    own value changed, so every lane is rendered again; arg 1: the morph moved (a
    sweep's frame), so the kept lanes are mixed again.
*/
void BM_RefreshAfterParameterChange (benchmark::State& state)
{
    SettledEditor settled;
    auto& editor = *settled.editor;
    const bool morph = state.range (0) == 1;
    const auto changed =
        morph ? ombrel::ParameterIds::global (ombrel::gp::morph) : ombrel::ParameterIds::source (0, ombrel::sp::drive);
    auto* parameter = settled.processor.parameters.getParameter (changed);
    int renders = 0, reused = 0;
    editor.getDisplays().onRendered = [&renders, &reused] (const DisplayFrame& frame)
    {
        ++renders;
        reused += frame.mixedKeptLanes ? 1 : 0;
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        parameter->setValueNotifyingHost (renders % 2 == 0 ? 0.4f : 0.6f);
        state.ResumeTiming();
        editor.timerCallback();
        editor.getDisplays().waitForRender();
    }

    if (renders != (int) state.iterations())
        state.SkipWithError ("a tick did not render");
    else if (reused != (morph ? renders : 0))
        state.SkipWithError ("the kept lanes were not used as expected");
}
BENCHMARK (BM_RefreshAfterParameterChange)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** Painting what a sweep's frame repaints, into an image of the editor's size:
    arg 0 the field, the plots and the timeline; arg 1 one value box alone (the
    Morph slider's, repainted at every step of the sweep).
*/
void BM_PaintSweepFrame (benchmark::State& state)
{
    SettledEditor settled;
    auto& editor = *settled.editor;
    juce::RectangleList<int> areas;

    if (state.range (0) == 0)
    {
        areas.add (editor.getMorphFieldArea());
        areas.add (editor.getWaveformArea());
        areas.add (editor.getSpectrumArea());
        areas.add (editor.getTimelineArea());
    }
    else
    {
        areas.add ({ 131, 274, 168, 27 });
    }

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        editor.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_PaintSweepFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

/** What the message thread pays for a tick after a parameter change: the render
    itself runs on the worker (waited for outside the timing).
*/
void BM_TickAfterParameterChange (benchmark::State& state)
{
    SettledEditor settled;
    auto& editor = *settled.editor;

    for (auto _ : state)
    {
        state.PauseTiming();
        settled.changeAParameter();
        state.ResumeTiming();
        editor.timerCallback();
        state.PauseTiming();
        editor.getDisplays().waitForRender();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_TickAfterParameterChange)->Unit (benchmark::kMicrosecond);

/** A timer tick with nothing changed and the analyser quiet. */
void BM_IdleTick (benchmark::State& state)
{
    SettledEditor settled;
    auto& editor = *settled.editor;

    for (int i = 0; i < 30; ++i) // let the bars settle
        editor.timerCallback();

    int renders = 0;
    editor.getDisplays().onRendered = [&renders] (const DisplayFrame&) { ++renders; };

    for (auto _ : state)
        editor.timerCallback();

    if (renders != 0)
        state.SkipWithError ("an idle tick rendered");
}
BENCHMARK (BM_IdleTick)->Unit (benchmark::kMicrosecond);

/** Opening the editor: construction, the first tick (its first render) and the
    first full paint into an image of the window's size.
*/
void BM_OpenEditorToFirstFrame (benchmark::State& state)
{
    needGui();
    Processor processor;

    for (auto _ : state)
    {
        Editor editor (processor);
        editor.timerCallback();
        editor.getDisplays().waitForRender();
        auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        benchmark::DoNotOptimize (image.getWidth());
    }
}
BENCHMARK (BM_OpenEditorToFirstFrame)->Unit (benchmark::kMillisecond);
} // namespace
