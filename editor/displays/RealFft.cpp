#include "RealFft.h"

#include <kiss_fftr.h>

#include <cassert>
#include <cmath>

namespace ombrel::editor::displays
{
struct RealFft::Plan
{
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> bins;

    ~Plan()
    {
        if (config != nullptr)
            kiss_fftr_free (config);
    }
};

RealFft::RealFft (int order) : size (1 << order), plan (std::make_unique<Plan>())
{
    assert (order >= 1 && order <= 20);
    plan->config = kiss_fftr_alloc (size, 0, nullptr, nullptr);
    plan->bins.resize ((size_t) getNumBins());
}

RealFft::~RealFft() = default;

void RealFft::magnitudes (const float* input, float* output) noexcept
{
    kiss_fftr (plan->config, input, plan->bins.data());

    // sqrt of the sum of squares: std::hypot guards against overflow that float
    // magnitudes of audio never reach, at several times the cost.
    for (size_t k = 0; k < plan->bins.size(); ++k)
        output[k] = std::sqrt (plan->bins[k].r * plan->bins[k].r + plan->bins[k].i * plan->bins[k].i);
}
} // namespace ombrel::editor::displays
