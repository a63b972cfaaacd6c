/*
 * Runs the bar analyser one tick at a time. A ready capture block is windowed, turned into bin
 * magnitudes and reduced to per-band targets, and the shown levels then move toward those targets.
 * Without a block every target is zero, so the bars only fall.
 */
#include "LiveAnalyser.h"

#include "plugin/CaptureBuffer.h"

namespace ombrel::editor::displays
{
LiveAnalyser::LiveAnalyser()
{
    for (int n = 0; n < PlotMaths::analyserSize; ++n)
        window[(size_t) n] = PlotMaths::analysisWindow (n);
}

bool LiveAnalyser::update (CaptureBuffer& capture) noexcept
{
    float sampleRate = 0.0f;

    if (capture.takeIfReady (block, sampleRate))
        return update (block.data(), sampleRate);

    return update (nullptr, 0.0f);
}

bool LiveAnalyser::update (const float* newBlock, float sampleRate) noexcept
{
    targets.fill (0.0f);

    if (newBlock != nullptr)
    {
        for (size_t n = 0; n < windowed.size(); ++n)
            windowed[n] = newBlock[n] * window[n];

        fft.magnitudes (windowed.data(), magnitudes.data());
        PlotMaths::analyserTargets (magnitudes.data(), sampleRate, targets);
    }

    return PlotMaths::fallTowards (levels, targets);
}
} // namespace ombrel::editor::displays
