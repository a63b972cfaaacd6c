#include "GritLayer.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
float gritEnd (const SourceSettings& p) noexcept
{
    return p[sp::gritDuration] > 0.0f ? p[sp::gritDuration] : p[sp::duration];
}

float gritSample (const SourceSettings& p, float t, float white, float smooth) noexcept
{
    const float endMs = gritEnd (p);
    const float colour = std::clamp (p[sp::gritColour] + 0.5f * p[sp::gritTextureY], 0.0f, 1.0f);
    const float noise = smooth + (white - smooth) * colour + (white * white * white - smooth) * 0.35f * p[sp::gritTextureX];

    if (p[sp::muteGrit] >= 0.5f)
        return 0.0f;

    const float endRamp = p[sp::gritDuration] > 0.0f ? std::clamp ((endMs - t) * 0.125f, 0.0f, 1.0f) : 1.0f;
    return std::exp (-t / (endMs * p[sp::gritFade])) * noise * p[sp::gritLevel] * endRamp;
}

} // namespace ombrel
