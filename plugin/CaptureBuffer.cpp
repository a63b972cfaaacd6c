/*
 * Carries out the editor side of the capture hand-off: taking a published block, and switching
 * capture on or off through the two atomic flags.
 */
#include "CaptureBuffer.h"

bool CaptureBuffer::takeIfReady (std::array<float, size>& destination, float& sampleRate) noexcept
{
    if (! ready.load (std::memory_order_acquire))
        return false;

    destination = samples;
    sampleRate = capturedRate.load (std::memory_order_relaxed);
    // Cleared only after the copy, so push cannot start overwriting samples while they are still
    // being read.
    ready.store (false, std::memory_order_release);
    return true;
}

void CaptureBuffer::setCapturing (bool shouldCapture) noexcept
{
    if (shouldCapture)
    {
        ready.store (false, std::memory_order_release);
        enabled.store (true, std::memory_order_release);
    }
    else
    {
        enabled.store (false, std::memory_order_release);
        ready.store (false, std::memory_order_release);
    }
}
