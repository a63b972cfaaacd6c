/*
 * Compares RealFft's magnitudes with juce::dsp::FFT's frequency-only transform for an impulse, a
 * bin-centred sine, noise and a rendered kick. Both run at order 12 and order 17, and every bin
 * must agree within 1e-4 of the reference peak. A second test pins the scale the displays depend
 * on: a full-scale cosine on a bin reads half the transform size there.
 */
#include "editor/displays/RealFft.h"
#include "plugin/Processor.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>

using namespace ombrel::editor::displays;

namespace
{
/** The framework's frequency-only transform of the first `size` input samples
    (zero-padded), as the reference: bins 0 … size / 2.
*/
std::vector<float> frameworkMagnitudes (int order, const std::vector<float>& input)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    // JUCE's frequency-only transform works in place on a buffer twice the transform size. Input
    // longer than size is cut off and shorter input stays zero-padded, and only bins 0 to size / 2
    // are kept.
    std::vector<float> work ((size_t) size * 2, 0.0f);
    std::copy_n (input.begin(), std::min ((int) input.size(), size), work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data(), true);
    work.resize ((size_t) size / 2 + 1);
    return work;
}

std::vector<float> kissMagnitudes (int order, const std::vector<float>& input)
{
    RealFft fft (order);
    // The output starts at −1, so a bin the transform never writes shows up as a large difference.
    std::vector<float> padded ((size_t) fft.getSize(), 0.0f), out ((size_t) fft.getNumBins(), -1.0f);
    std::copy_n (input.begin(), std::min ((int) input.size(), fft.getSize()), padded.begin());
    fft.magnitudes (padded.data(), out.data());
    return out;
}

struct Signal
{
    const char* name;
    std::vector<float> (*make) (int size);
};

std::vector<float> impulse (int size)
{
    std::vector<float> x ((size_t) size, 0.0f);
    // An impulse at offset 3 has magnitude 1 in every bin, while the offset makes its phase turn
    // from bin to bin.
    x[3] = 1.0f;
    return x;
}

std::vector<float> binCentredSine (int size)
{
    std::vector<float> x ((size_t) size);
    // An exact bin number (261 at order 12, 8197 at order 17) puts the sine's energy into one bin
    // with no leakage.
    const int bin = size / 16 + 5;

    for (int n = 0; n < size; ++n)
        x[(size_t) n] = 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * n / size);

    return x;
}

std::vector<float> noise (int size)
{
    // A fixed seed gives the same noise on every run, so any failure can be repeated.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> x ((size_t) size);

    for (auto& v : x)
        v = uniform (random);

    return x;
}

std::vector<float> defaultKick (int)
{
    // The kick's length comes from the render, not from size; both magnitude helpers cut or
    // zero-pad it to the transform size.
    Processor processor;
    const auto buffer = processor.renderVuru (0, -1, 0, 36);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

/** The real transform gives the framework's magnitudes, within 1e-4 of the peak,
    at the analyser's and the spectrum's sizes.
*/
TEST (RealFft, MatchesTheFrameworkTransform)
{
    const Signal signals[] = { { "impulse", impulse },
                               { "bin-centred sine", binCentredSine },
                               { "default kick", defaultKick },
                               { "noise", noise } };

    for (int order : { 12, 17 })
    {
        for (const auto& signal : signals)
        {
            SCOPED_TRACE (juce::String (signal.name) + " at order " + juce::String (order));
            const auto input = signal.make (1 << order);
            const auto expected = frameworkMagnitudes (order, input);
            const auto actual = kissMagnitudes (order, input);
            ASSERT_EQ (actual.size(), expected.size());

            const float peak = *std::max_element (expected.begin(), expected.end());
            ASSERT_GT (peak, 0.0f);
            float worst = 0.0f;
            size_t worstBin = 0;

            for (size_t k = 0; k < expected.size(); ++k)
            {
                const float difference = std::abs (actual[k] - expected[k]);

                // Written this way, a NaN difference also becomes the worst, so a NaN bin fails
                // the bound and is reported by bin number.
                if (! (difference <= worst))
                {
                    worst = difference;
                    worstBin = k;
                }
            }

            // The tolerance scales with the peak because magnitudes grow with the transform size
            // and the signal.
            EXPECT_LE (worst, 1.0e-4f * peak) << "bin " << worstBin << ": " << actual[worstBin] << " vs " << expected[worstBin];
        }
    }
}

/** The scale the displays rely on: a full-scale sine on bin k reads size / 2 there. */
TEST (RealFft, SineOnABinReadsHalfTheSize)
{
    RealFft fft (12);
    std::vector<float> x (4096), out (2049);

    for (int n = 0; n < 4096; ++n)
        x[(size_t) n] = (float) std::cos (2.0 * juce::MathConstants<double>::pi * 100 * n / 4096);

    fft.magnitudes (x.data(), out.data());
    // At order 12 the size is 4096, so a unit cosine on bin 100 reads 4096 / 2 = 2048 there. Since
    // it sits exactly on a bin, bin 99 and the DC bin stay near zero.
    EXPECT_NEAR (out[100], 2048.0f, 0.05f);
    EXPECT_NEAR (out[99], 0.0f, 0.05f);
    EXPECT_NEAR (out[0], 0.0f, 0.05f);
}
