#include "CaptureBuffer.h"

bool CaptureBuffer::takeIfReady (std::array<float, size>& destination, float& sampleRate) noexcept
{
    if (! ready.load (std::memory_order_acquire))
        return false;

    destination = samples;
    sampleRate = capturedRate.load (std::memory_order_relaxed);
    ready.store (false, std::memory_order_release);
    return true;
}

void CaptureBuffer::clear() noexcept
{
    enabled.store (false, std::memory_order_relaxed);
    ready.store (false, std::memory_order_release);
    writePos = 0;
    capturedRate.store (48000.0f, std::memory_order_relaxed);
}
