#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ombrel::editor::displays
{
/** A forward transform of real samples that gives the magnitudes of the
    non-negative frequencies, without the framework's complex transform (which
    also allocates a scratch buffer on every call at large sizes). Wraps kissfft's
    real transform; the set-up and every buffer are allocated once, here.

    Magnitudes are unnormalised, as the framework's frequency-only transform gives
    them: a full-scale sine centred on bin k reads size / 2 there.
    Threads: one object per thread; not copyable.
*/
class RealFft
{
public:
    /** size = 2^order samples, order 1 … 20. */
    explicit RealFft (int order);
    ~RealFft();

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    /** Reads getSize() samples from input and writes getNumBins() magnitudes. */
    void magnitudes (const float* input, float* output) noexcept;

private:
    struct Plan;
    int size;
    std::unique_ptr<Plan> plan;

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;
};
} // namespace ombrel::editor::displays
