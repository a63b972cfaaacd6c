/*
 * Fills a note's grit render values from a source's settings and renders one grit sample directly
 * from them.
 */
#include "GritLayer.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
float gritEnd (const SourceSettings& p) noexcept
{
    return p[sp::gritDuration] > 0.0f ? p[sp::gritDuration] : p[sp::duration];
}

GritParams<float> makeGritParams (const SourceSettings& p, float sampleRate) noexcept
{
    GritParams<float> g;
    g.endMs = gritEnd (p);
    // Texture Y adds half its value to the colour: colour 0.8 with texture Y 0.6 gives 1.1,
    // clamped to 1.
    g.colour = std::clamp (p[sp::gritColour] + 0.5f * p[sp::gritTextureY], 0.0f, 1.0f);
    g.textureX = p[sp::gritTextureX];
    g.level = p[sp::gritLevel];
    g.invFadeMs = 1.0f / (g.endMs * p[sp::gritFade]);
    g.decayStep = std::exp (-(1000.0f / sampleRate) * g.invFadeMs);
    g.ownDurationMs = p[sp::gritDuration];
    g.mute = p[sp::muteGrit];
    return g;
}

float gritSample (const SourceSettings& p, float t, float white, float smooth) noexcept
{
    // The rate only sets decayStep, which is unused here since gritDecay works from t.
    const auto g = makeGritParams (p, 48000.0f);
    return gritLayer (g, t, gritDecay (g, t), white, smooth);
}

} // namespace ombrel
