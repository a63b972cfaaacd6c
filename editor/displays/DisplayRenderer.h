#pragma once

#include "PlotMaths.h"
#include "RealFft.h"
#include "WaveformExtents.h"
#include "plugin/RenderVuru.h"

#include <memory>
#include <vector>

class Processor;

namespace ombrel::editor::displays
{
/** What one computation of the kick's displays depends on besides the render. */
struct DisplayRequest
{
    int selection = 0;       // 0 the mix, 1 … 4 source A … D
    int note = 36;           // the note the render plays
    int zoomId = 1;          // the zoom box
    int spectrumRangeId = 2; // 1 whole kick, 2 zoom window, 3 gain band
    bool tilt = false;
    float bandTimeMs = 0.0f, bandWidthMs = 0.0f; // the edit source's selected gain band
    float shownLengthMs = 0.0f;                  // PlotMaths::shownLengthMs of the snapshot
    int waveformColumns = 0;                     // the waveform plot's width in pixels
};

/** A finished computation: immutable once published, shared by the views. */
struct DisplayFrame
{
    float viewDurationMs = 0.0f;
    int numSamples = 0;    // of the render
    int samplesInView = 0; // from the start of the render
    PlotMaths::WaveformPoints waveform{};
    WaveformExtents::Extents waveformExtents{}; // one per pixel column of the plot
    PlotMaths::SpectrumPoints spectrum{};
    bool mixedKeptLanes = false; // the render mixed the kick's kept lanes again: only the morph changed
};

/** Turns an offline render of the kick into the waveform and spectrum curves:
    the samples in view, each pixel column's extents, the spectrum window, one
    2^17-point real transform and the 576 + 360 points. The transform's buffers
    are allocated once, here.
    Threads: one caller at a time.
*/
class DisplayRenderer
{
public:
    DisplayRenderer();

    /** The curves of a rendered kick. */
    void compute (const float* samples, int numSamples, const DisplayRequest& request, DisplayFrame& frame) noexcept;

    /** Renders the kick as the processor would play it now, then computes its curves.
        One caller at a time (the render reads the processor's parameters and samples
        as an offline render does).
    */
    std::shared_ptr<const DisplayFrame> render (const Processor& processor, const DisplayRequest& request);

private:
    VuruRenderCache lanes;
    RealFft fft{ PlotMaths::spectrumOrder };
    std::vector<float> input, magnitudes;
};
} // namespace ombrel::editor::displays
