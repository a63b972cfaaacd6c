#pragma once

#include <array>
#include <atomic>

/** The last 4096 output samples, handed from the audio thread to the editor's
    analyser. The audio thread fills it while `enabled` is set and `ready` is
    clear, then publishes it by setting `ready`; the editor copies it and clears
    `ready`, which starts the next fill.
*/
struct CaptureBuffer
{
    static constexpr int size = 4096;

    std::array<float, size> samples {};
    std::atomic<bool> enabled { false };
    std::atomic<bool> ready { false };
    alignas (64) int writePos = 0; // audio thread only, on its own cache line
    std::atomic<float> capturedRate { 48000.0f };

    /** Audio thread: appends one output sample when capturing. */
    void push (float sample, float sampleRate) noexcept
    {
        if (! enabled.load (std::memory_order_relaxed) || ready.load (std::memory_order_acquire))
            return;

        samples[(size_t) writePos++] = sample;

        if (writePos == size)
        {
            writePos = 0;
            capturedRate.store (sampleRate, std::memory_order_relaxed);
            ready.store (true, std::memory_order_release);
        }
    }

    /** Editor: copies a finished block and its sample rate, then lets the audio
        thread fill the next one. Returns false when no block is ready.
    */
    bool takeIfReady (std::array<float, size>& destination, float& sampleRate) noexcept;

    /** Editor: starts or stops capturing. Starting discards a block left over from
        an earlier editor first; stopping clears both flags. Touches only the flags:
        the write position is the audio thread's, which starts again from 0 while
        capturing is off.
    */
    void setCapturing (bool shouldCapture) noexcept;
};
