#include "Noise.h"
#include "EngineFixtures.h"
#include "VuruVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ombrel;

TEST (Noise, firstValuesFromTheSeed)
{
    // First step worked out by hand from 0x12345678:
    //   x ^= x << 13  → 0x12345678 ^ 0x8acf0000 = 0x98fb5678
    //   x ^= x >> 17  → 0x98fb5678 ^ 0x00004c7d = 0x98fb1a05
    //   x ^= x << 5   → 0x98fb1a05 ^ 0x1f6340a0 = 0x87985aa5
    //   w = (0x87985a = 8886362) / 2^23 − 1 = 0.0593369007…, s = 0.12 w.
    // The next steps the same way: 0x155b24a3 (w = 1399588 / 2^23 − 1) and
    // 0x4820f4c4 (w = 4727028 / 2^23 − 1). White values are exact in float.
    struct Step
    {
        uint32_t state;
        float white;
        float smooth;
    };

    const Step expected[] = {
        { 0x87985aa5u, 8886362.0f / 8388608.0f - 1.0f, 0.0071204281f },
        { 0x155b24a3u, 1399588.0f / 8388608.0f - 1.0f, -0.093712755f },
        { 0x4820f4c4u, 4727028.0f / 8388608.0f - 1.0f, -0.13484654f },
    };

    uint32_t state = noiseSeed;
    float smooth = 0.0f;

    for (const auto& e : expected)
    {
        const auto v = noiseStep (state, smooth);
        EXPECT_EQ (state, e.state);
        EXPECT_EQ (v.white, e.white);
        EXPECT_NEAR (v.smooth, e.smooth, 1e-8f);
        EXPECT_EQ (smooth, v.smooth);
    }
}

TEST (Noise, whiteValuesStayWithinMinusOneToOne)
{
    uint32_t state = noiseSeed;
    float smooth = 0.0f;
    float lowest = 1.0f, highest = -1.0f;

    for (int i = 0; i < 200000; ++i)
    {
        const auto v = noiseStep (state, smooth);
        lowest = std::min (lowest, v.white);
        highest = std::max (highest, v.white);
    }

    EXPECT_GE (lowest, -1.0f);
    EXPECT_LT (highest, 1.0f);
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
}

namespace
{
/** A grit-only source: the body silenced by its amplitude envelope, so the
    output is the noise through the chain.
*/
SourceSettings gritOnlySource()
{
    auto p = test::transparentSource();

    for (int i = 0; i < 5; ++i)
        p[(size_t) (sp::amplitudeEnvelope + i)] = 0.0f;

    p[sp::muteGrit] = 0.0f;
    p[sp::gritLevel] = 0.5f;
    p[sp::gritColour] = 1.0f;
    p[sp::duration] = 60.0f;
    return p;
}

std::vector<float> renderNote (VuruVoice& voice, const SourceSettings& p, int numSamples)
{
    WaveSamplePtr samples[1];
    startVoice (voice, &p, samples, 1, 1.0f, 1.0f);

    GlobalSettings globals{};
    globals[gp::output] = 1.0f;

    std::vector<float> out;

    for (int i = 0; i < numSamples; ++i)
        out.push_back (voiceSample (voice, globals, test::transparentRate, 1, -1.0f));

    return out;
}
} // namespace

TEST (Noise, everyNoteRestartsTheSequence)
{
    const auto p = gritOnlySource();
    VuruVoice voice;

    const auto first = renderNote (voice, p, 400);

    // Half a note, then a restart on the same voice: the noise starts over.
    renderNote (voice, p, 150);
    const auto second = renderNote (voice, p, 400);

    EXPECT_EQ (first, second);

    // The grit is the noise itself: with colour 1 and texture 0 the second
    // sample is w × level × e^(−t/(60 × 0.55)) × fade-in (t / 0.8 ms), with w
    // from the generator's second step (every sample advances it once).
    const float t = 1000.0f / test::transparentRate;
    const float w = 1399588.0f / 8388608.0f - 1.0f;
    EXPECT_NEAR (first[1], w * 0.5f * std::exp (-t / 33.0f) * (t / 0.8f), 1e-6f);
}
