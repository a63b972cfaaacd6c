#include "ProcessorTestSupport.h"

#include "engine/FactorySettings.h"
#include "engine/SourceRender.h"
#include "plugin/ParameterTable.h"

#include <cmath>

using namespace ombrel;

// The engine's own tests use a copy of the factory table; it must be the real one.
TEST (FactoryPresetSound, EngineFixtureHoldsTheFactoryKicks)
{
    for (int row = 0; row < 16; ++row)
    {
        const auto expected = test::factorySettings (row);

        for (int i = 0; i < numSourceParameters; ++i)
            EXPECT_EQ (defaultParameterValue (row, i), expected[(size_t) i]) << "preset " << row << ", index " << i;
    }
}

class PresetSound : public vurutest::PreparedProcessor
{
};

TEST_F (PresetSound, EveryFactoryKickRendersWithinItsCeilingAndEnds)
{
    for (int preset = 0; preset < 16; ++preset)
    {
        SCOPED_TRACE ("preset " + std::to_string (preset));
        const auto settings = test::factorySettings (preset);
        const float endMs = sourceEnd (settings);
        const int length = (int) std::ceil (endMs * 48.0f);

        // Offline, at Output 1.
        const auto rendered = processor.renderVuru (1, preset, 0, Processor::defaultNote);
        ASSERT_EQ (rendered.getNumSamples(), length);

        float largest = 0.0f;

        for (int j = 0; j < length; ++j)
        {
            const float y = rendered.getSample (0, j);
            ASSERT_TRUE (std::isfinite (y)) << "sample " << j;
            largest = std::max (largest, std::abs (y));
        }

        EXPECT_LE (largest, std::min (settings[sp::clipCeiling], 1.0f));
        EXPECT_GT (largest, 0.2f);

        // The last sample is within the final step of the 8 ms tail fade.
        EXPECT_LT (std::abs (rendered.getSample (0, length - 1)), settings[sp::clipCeiling] * (1.0f / 48.0f) / 8.0f * 1.01f);

        // Through the audio callback: the preview plays the same kick at Output 0.8
        // and is silent from its end on. The voice counts its time in float steps
        // of 1000/48000 ms, so its last sample is the last one before the sum
        // reaches the end.
        int sounding = 0;

        for (float t = 0.0f; t < endMs; t = t + 1000.0f / 48000.0f)
            ++sounding;

        processor.prepareToPlay (48000.0, 512);
        processor.postPreview (Processor::previewFactoryPreset + preset);
        const auto played = run (length + 4800);

        for (int j = 0; j < std::min (length, sounding); ++j)
            ASSERT_NEAR (played[(size_t) j], 0.8f * rendered.getSample (0, j), 1e-6f) << "sample " << j;

        for (size_t j = (size_t) sounding; j < played.size(); ++j)
            ASSERT_EQ (played[j], 0.0f) << "sample " << j;

        EXPECT_EQ (soundingVoices(), 0);
    }
}

namespace
{
float largestIn (const std::vector<float>& x, float fromMs, float toMs)
{
    float largest = 0.0f;

    for (size_t j = (size_t) (fromMs * 48.0f); j < std::min (x.size(), (size_t) (toMs * 48.0f)); ++j)
        largest = std::max (largest, std::abs (x[j]));

    return largest;
}
} // namespace

TEST_F (PresetSound, LayerSoloPreviewsSoundTheirLayer)
{
    // Source A is "Deep Current": click level 0.22 with the neutral 2.4 ms click,
    // grit level 0.07 decaying over 430 × 0.55 ms.
    processor.postPreview (Processor::previewClickSolo + 0);
    const auto click = run (48 * 500);

    processor.postPreview (Processor::previewGritSolo + 0);
    const auto grit = run (48 * 500);

    processor.postPreview (Processor::previewSource + 0);
    const auto whole = run (48 * 500);

    // The click is loud at first and gone long before the body would end.
    EXPECT_GT (largestIn (click, 0.0f, 5.0f), 0.05f);
    EXPECT_LT (largestIn (click, 60.0f, 500.0f), 1e-5f);

    // The grit is quieter but still there at 300 ms; it ends with the source.
    EXPECT_GT (largestIn (grit, 0.0f, 20.0f), 0.01f);
    EXPECT_GT (largestIn (grit, 290.0f, 310.0f), 0.002f);
    EXPECT_EQ (largestIn (grit, 431.0f, 500.0f), 0.0f);

    // Neither solo carries the body: the whole kick is far louder at 50 ms.
    EXPECT_GT (largestIn (whole, 40.0f, 60.0f),
               10.0f * std::max (largestIn (click, 40.0f, 60.0f), largestIn (grit, 40.0f, 60.0f)));

    // A click solo overrides the source's own mute.
    vurutest::setParameter (processor, ParameterIds::source (0, sp::muteClick), 1.0f);
    processor.postPreview (Processor::previewClickSolo + 0);
    const auto mutedClick = run (48 * 20);
    EXPECT_GT (largestIn (mutedClick, 0.0f, 5.0f), 0.05f);

    processor.postPreview (Processor::previewSource + 0);
    const auto mutedWhole = run (48 * 20);
    EXPECT_NE (mutedWhole, std::vector<float> (whole.begin(), whole.begin() + 48 * 20));
}
