#include "Shapers.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
float driveShape (float u, int style) noexcept
{
    const float sign = std::copysign (1.0f, u);

    switch (style)
    {
        case hardStyle:
            return std::clamp (u, -1.0f, 1.0f);
        case roundStyle:
            return u / std::sqrt (u * u + 1.0f);
        case biasStyle:
            return std::tanh (u + 0.4f) - 0.379949f;
        case arcStyle:
            return std::atan (u) * 0.63662f;
        case sineStyle:
            return std::sin (std::clamp (u, -3.0f, 3.0f));
        case foldStyle:
        {
            // The fold's phase is taken in double precision so that large
            // inputs still fold onto the right place of the triangle.
            const double phase = std::fmod ((double) std::abs (u) + 1.0, 4.0);
            return sign * (1.0f - std::abs ((float) phase - 2.0f));
        }
        case stepsStyle:
            return std::round (std::clamp (u, -1.0f, 1.0f) * 12.0f) / 12.0f;
        case diodeStyle:
            return sign * (1.0f - std::exp (-std::abs (u)));
        case softKneeStyle:
            return u / (std::abs (u) + 1.0f);
        case rootStyle:
            return sign * std::sqrt (std::min (std::abs (u), 1.0f));
        case cubicStyle:
        {
            const float th = std::tanh (u);
            return th * th * th;
        }
        case smoothStyle:
        default:
            return std::tanh (u);
    }
}

float shapeDrive (float x, float amount, int style) noexcept
{
    if (amount < 0.00001f)
        return x;

    const float u = (amount * 8.0f + 1.0f) * x;
    return x + (driveShape (u, style) - x) * amount;
}

float clipShape (float z, int character) noexcept
{
    switch (character)
    {
        case hardClip:
            return std::clamp (z, -1.0f, 1.0f);
        case tapeClip:
            return z / std::sqrt (z * z + 1.0f);
        case tubeClip:
            return std::tanh (z + 0.27f) - std::tanh (0.27f);
        case softClip:
        default:
            return std::tanh (z);
    }
}

} // namespace ombrel
