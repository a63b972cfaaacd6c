/*
 * Turns a texture-field position into a click style, and a source's settings into the values the
 * per-sample click render reads. clickStyleBlend runs once per note. makeClickParams folds the
 * style, the settings and the sample rate together. clickSample chains that with the header's
 * envelope and layer for one sample.
 */
#include "ClickLayer.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
// Each entry's x and y place its style in the texture field, and the blend weighs entries by
// distance to those points.
const NamedClickStyle clickStyles[6] = {
    { "Wood", -0.8f, -0.2f, { 0.17f, 0.72f, 1.5f } },    //
    { "Thump", -0.45f, -0.75f, { 0.12f, 0.48f, 2.0f } }, //
    { "Snap", 0.8f, 0.24f, { 0.82f, 1.38f, 0.68f } },    //
    { "Tick", 0.1f, 0.8f, { 0.46f, 2.1f, 0.48f } },      //
    { "Tight", -0.62f, 0.66f, { 0.24f, 1.27f, 0.55f } }, //
    { "Crunch", 0.79f, -0.65f, { 0.93f, 0.82f, 1.13f } } //
};

ClickStyle clickStyleBlend (float x, float y) noexcept
{
    float weightSum = 0.0f, mixSum = 0.0f, freqSum = 0.0f, decaySum = 0.0f;

    for (const auto& named : clickStyles)
    {
        const float dx = x - named.x;
        const float dy = y - named.y;
        // The 0.05 keeps a weight finite at a named point: exactly on one, it weighs 20, so the
        // blend leans hard toward that style without being only that style.
        const float weight = 1.0f / (dx * dx + 0.05f + dy * dy);
        weightSum += weight;
        mixSum += weight * named.style.noiseMix;
        freqSum += weight * named.style.freqScale;
        decaySum += weight * named.style.decayScale;
    }

    // The strength is 0 at the centre and 1 from radius 2/3 on. At x 0.4, y 0 it is 0.6, so each
    // value moves 60 % of the way from neutral to the blend.
    const float strength = std::min (1.5f * std::sqrt (x * x + y * y), 1.0f);
    const float neutralMix = ClickStyle{}.noiseMix;

    return { neutralMix + (mixSum / weightSum - neutralMix) * strength, 1.0f + (freqSum / weightSum - 1.0f) * strength,
             1.0f + (decaySum / weightSum - 1.0f) * strength };
}

ClickParams<float> makeClickParams (const ClickStyle& style, const SourceSettings& p, float sampleRate) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;

    // Click tame lowers the tone by up to two octaves; it never passes 0.45 of the rate.
    const float freqHz = std::min (p[sp::clickColour] * style.freqScale * std::exp2 (-p[sp::clickTame]), 0.45f * sampleRate);

    ClickParams<float> c;
    c.startMs = p[sp::clickStart];
    c.cutMs = p[sp::clickCut];
    c.invDecayMs = 1.0f / (2.4f * style.decayScale);
    // At 48 kHz with a decay scale of 1, invDecayMs is 1/2.4 and the step is e^(−0.00868) ≈ 0.9914
    // per sample.
    c.decayStep = std::exp (-(1000.0f / sampleRate) * c.invDecayMs);
    c.radiansPerMs = twoPi * freqHz / 1000.0f;
    c.toneMix = 1.0f - style.noiseMix;
    c.noiseMix = style.noiseMix;
    c.level = p[sp::clickLevel];
    c.mute = p[sp::muteClick];
    return c;
}

float clickSample (const ClickStyle& style, const SourceSettings& p, float t, float sampleRate, float white, float smooth,
                   float bodyFade) noexcept
{
    // The parameters are rebuilt on every call, so this serves a single sample rather than the
    // render loop.
    const auto c = makeClickParams (style, p, sampleRate);
    return clickLayer (c, t, clickEnvelope (c, t), white, smooth, bodyFade);
}

} // namespace ombrel
