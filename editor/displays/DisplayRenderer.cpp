/*
 * Turns one offline render of the kick into a display frame. It sets the view duration and the
 * samples it spans, fills the waveform points and per-column extents, then copies the spectrum
 * window into a zeroed buffer and turns its transform magnitudes into spectrum points. render()
 * gets the buffer from the lane cache before calling compute() on a new frame.
 */
#include "DisplayRenderer.h"

#include "plugin/Processor.h"

#include <algorithm>

namespace ombrel::editor::displays
{
DisplayRenderer::DisplayRenderer() :
    input ((size_t) PlotMaths::spectrumSize), magnitudes ((size_t) PlotMaths::spectrumSize / 2 + 1)
{
}

void DisplayRenderer::compute (const float* samples, int numSamples, const DisplayRequest& request, DisplayFrame& frame) noexcept
{
    frame.numSamples = numSamples;
    frame.viewDurationMs = PlotMaths::viewDurationMs (request.zoomId, request.shownLengthMs);
    const int inView = PlotMaths::samplesInView (frame.viewDurationMs, numSamples);
    frame.samplesInView = inView;
    PlotMaths::waveformPoints (samples, numSamples, inView, frame.waveform);
    WaveformExtents::compute (samples, numSamples, inView, request.waveformColumns, frame.waveformExtents);

    const auto window =
        PlotMaths::spectrumWindow (request.spectrumRangeId, numSamples, inView, request.bandTimeMs, request.bandWidthMs);
    // A window that starts past the render's end gives 0 rather than a negative count, and a
    // longer window is cut to the transform's length.
    const int count = std::clamp (std::min (window.end, numSamples) - window.start, 0, PlotMaths::spectrumSize);

    // Zeroing first pads a short window with silence.
    std::fill (input.begin(), input.end(), 0.0f);

    // A non-finite sample would spread over every bin; it counts as silence.
    for (int n = 0; n < count; ++n)
    {
        const float x = samples[window.start + n];
        input[(size_t) n] = std::isfinite (x) ? x : 0.0f;
    }

    fft.magnitudes (input.data(), magnitudes.data());
    PlotMaths::spectrumPoints (magnitudes.data(), request.tilt, frame.spectrum);
}

std::shared_ptr<const DisplayFrame> DisplayRenderer::render (const Processor& processor, const DisplayRequest& request)
{
    // A sweep changes only the morph: the kept lanes are mixed again rather than rendered.
    const auto buffer = lanes.render (processor.model, request.selection, request.note);
    auto frame = std::make_shared<DisplayFrame>();
    compute (buffer.getReadPointer (0), buffer.getNumSamples(), request, *frame);
    frame->mixedKeptLanes = lanes.lastRenderReusedLanes();
    return frame;
}
} // namespace ombrel::editor::displays
