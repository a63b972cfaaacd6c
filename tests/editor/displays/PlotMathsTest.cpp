/*
 * Checks the maths behind the editor's waveform, spectrum and analyser displays by giving each
 * PlotMaths function chosen inputs and comparing the output with exact numbers. The cases cover
 * plot margins, how long a span the waveform view shows, reducing samples to waveform points, the
 * spectrum's sample window, dB tilt and floor, analyser band targets taken from a RealFft, how far
 * bars fall per tick, and drawing geometry. Many cases pass NaN, infinities, negatives, zero sizes
 * or an empty buffer and expect finite, clamped output. Tests share no state: each builds its own
 * sources, buffers and point arrays.
 */
#include "editor/displays/PlotMaths.h"
#include "editor/displays/RealFft.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ombrel::editor::displays;

using namespace PlotMaths;

namespace
{
// These two values are the broken inputs fed to most functions below, which must turn them into
// silence, a floor or a clamp.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** Four sources that end at 430, 250, 800 and 120 ms (no grit to outlast them). */
std::array<ombrel::SourceSettings, 4> fourSources()
{
    std::array<ombrel::SourceSettings, 4> sources{};
    const float durations[] = { 430.0f, 250.0f, 800.0f, 120.0f };

    for (size_t s = 0; s < 4; ++s)
    {
        // Zeroing every setting first leaves duration as the only non-zero parameter, so every
        // length a test sees comes from these four values unless the test sets more.
        sources[s].fill (0.0f);
        sources[s][ombrel::sp::duration] = durations[s];
    }

    return sources;
}
} // namespace

TEST (PlotMaths, PlotAreaLeavesRoomForTitleAndLabelsAndNeverGoesNegative)
{
    // Each pair is a panel and the plot area expected inside it. The first case shows the margins:
    // x and y move in by 12 and 24, and width and height shrink by 24 and 41 (577 → 553, 138 →
    // 97). A 10 × 30 panel would go negative, so its size clamps to 0 while its origin still
    // moves.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        { { 321, 102, 577, 138 }, { 333, 126, 553, 97 } },
        { { 0, 0, 30, 50 }, { 12, 24, 6, 9 } },
        { { 5, 5, 10, 30 }, { 17, 29, 0, 0 } },
        { { 0, 0, 0, 0 }, { 12, 24, 0, 0 } },
    };

    for (auto [panel, expected] : cases)
        EXPECT_EQ (plotArea (panel), expected) << panel.toString();
}

TEST (PlotMaths, ViewDurationOverZoomSelectionLayoutSplitAndReturn)
{
    // Selection 0 is the mix and 1 to 4 pick one source; layouts 0 and 1 mix a pair and layout 2
    // mixes all four; mask bit s includes source s.
    struct Case
    {
        int zoom, selection, layout;
        float morph, lowMorph;
        bool split;
        int mask;
        float returnBlend, expectedMs;
    };

    // Zoom 1 shows the whole length, and zooms 2 to 5 cap it at 100, 25, 10 and 5 ms. With four
    // sources, morph 0, 1/3 and 1 hear A, B and D alone, while 0.5 lies between B and C and takes
    // the longer, 800 ms. The mask 0b0101 keeps A and C, and 0.5 again gives 800. ReturnBlend is
    // −1 in every case outside the direct-return group.
    const Case cases[] = {
        // A source alone: its own end, capped by the zoom.
        { 1, 1, 2, 0.0f, 0.0f, false, 15, -1.0f, 430.0f },
        { 1, 2, 0, 0.0f, 0.0f, false, 15, -1.0f, 250.0f },
        { 2, 3, 1, 0.0f, 0.0f, false, 15, -1.0f, 100.0f },
        { 5, 4, 2, 0.0f, 0.0f, false, 15, -1.0f, 5.0f },
        { 4, 4, 2, 0.0f, 0.0f, false, 15, -1.0f, 10.0f },
        // The mix of a pair: the longer source.
        { 1, 0, 0, 0.9f, 0.0f, false, 15, -1.0f, 430.0f },
        { 1, 0, 1, 0.0f, 0.0f, false, 15, -1.0f, 800.0f },
        { 3, 0, 1, 0.0f, 0.0f, false, 15, -1.0f, 25.0f },
        // Four sources: what the morph position can hear.
        { 1, 0, 2, 0.0f, 0.0f, false, 15, -1.0f, 430.0f },
        { 1, 0, 2, 1.0f / 3.0f, 0.0f, false, 15, -1.0f, 250.0f },
        { 1, 0, 2, 0.5f, 0.0f, false, 15, -1.0f, 800.0f },
        { 1, 0, 2, 1.0f, 0.0f, false, 15, -1.0f, 120.0f },
        { 1, 0, 2, 1.0f, 0.0f, true, 15, -1.0f, 430.0f },  // the low morph at A counts while split
        { 1, 0, 2, 1.0f, 0.0f, false, 15, -1.0f, 120.0f }, // and not otherwise
        { 1, 0, 2, 0.5f, 0.0f, false, 0b0101, -1.0f, 800.0f },
        { 1, 0, 2, 0.1f, 0.0f, false, 0b1010, -1.0f, 250.0f }, // before the first included source: B alone
        // The direct return blends the last included source into the first.
        { 1, 0, 2, 1.0f / 3.0f, 0.0f, false, 15, 0.5f, 430.0f },
        { 1, 0, 2, 1.0f / 3.0f, 0.0f, false, 15, 0.0f, 120.0f },
        { 1, 0, 2, 0.0f, 0.0f, false, 0b0110, 0.0f, 800.0f },
        { 2, 0, 2, 0.0f, 0.0f, false, 15, 0.5f, 100.0f },
    };

    const auto sources = fourSources();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "zoom " << c.zoom << ", selection " << c.selection << ", layout " << c.layout
                                         << ", morph " << c.morph << ", split " << c.split << ", mask " << c.mask << ", return "
                                         << c.returnBlend);
        // A zeroed GlobalSettings leaves every global other than the three morph values below at
        // 0.
        ombrel::GlobalSettings globals{};
        globals[ombrel::gp::morph] = c.morph;
        globals[ombrel::gp::lowMorph] = c.lowMorph;
        globals[ombrel::gp::splitMorph] = c.split ? 1.0f : 0.0f;

        // The length of the selection is worked out first and only then capped by the zoom, so
        // each half can be checked on its own.
        const float shown = shownLengthMs (sources, globals, c.selection, c.layout, c.mask, c.returnBlend);
        EXPECT_FLOAT_EQ (viewDurationMs (c.zoom, shown), c.expectedMs);
    }
}

TEST (PlotMaths, ViewDurationOfALongOrBrokenSource)
{
    auto sources = fourSources();
    ombrel::GlobalSettings globals{};

    // 45 s is more than the 30000 ms that zoom 1 can show, so the view stops at that cap.
    sources[0][ombrel::sp::duration] = 45000.0f;
    EXPECT_FLOAT_EQ (viewDurationMs (1, shownLengthMs (sources, globals, 1, 2, 15, -1.0f)), 30000.0f);

    // Grit that outlasts the body lengthens the source.
    sources[1][ombrel::sp::gritDuration] = 600.0f;
    // Grit of 600 ms at a non-zero level outlasts B's 250 ms body, so B is shown for 600 ms.
    sources[1][ombrel::sp::gritLevel] = 0.5f;
    EXPECT_FLOAT_EQ (viewDurationMs (1, shownLengthMs (sources, globals, 2, 2, 15, -1.0f)), 600.0f);

    // A NaN, infinite or negative duration on the selected source gives a 0 ms view, and that view
    // still holds one sample, so the plot always has a point to draw.
    for (float broken : { notANumber, infinity, -infinity, -5.0f })
    {
        sources[2][ombrel::sp::duration] = broken;
        const float view = viewDurationMs (1, shownLengthMs (sources, globals, 3, 2, 15, -1.0f));
        EXPECT_EQ (view, 0.0f) << broken;
        EXPECT_EQ (samplesInView (view, 1000), 1);
    }

    // Zoom IDs below 1 act as zoom 1 and IDs above 5 act as zoom 5.
    EXPECT_EQ (viewDurationMs (0, 50.0f), 50.0f); // IDs outside the box clamp to its ends
    EXPECT_EQ (viewDurationMs (9, 50.0f), 5.0f);
    // A NaN shown length gives a 0 ms view, not NaN.
    EXPECT_EQ (viewDurationMs (2, notANumber), 0.0f);
}

TEST (PlotMaths, SamplesInView)
{
    struct Case
    {
        float viewMs;
        int numSamples, expected;
    };

    // The expected counts work out to 48 samples per millisecond: 5 ms is 240 samples, and 2.51 ms
    // is 120.48 samples, which reads 120. Any view of at least 430 ms takes all 20640 samples.
    // Zero, tiny or NaN views still give one sample, unless the buffer is empty, which gives 0.
    const Case cases[] = { { 5.0f, 20640, 240 }, { 430.0f, 20640, 20640 }, { 30000.0f, 20640, 20640 }, { 0.0f, 20640, 1 },
                           { 0.01f, 100, 1 },    { 2.51f, 1000, 120 },     { notANumber, 100, 1 },     { 5.0f, 0, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (samplesInView (c.viewMs, c.numSamples), c.expected) << c.viewMs << " ms of " << c.numSamples;
}

TEST (PlotMaths, WaveformPointKShowsTheNearestSampleWithoutPeakSearch)
{
    // "First 5 ms" of a 430 ms kick: 240 samples over 576 points.
    std::vector<float> samples (20640);

    // A slow sine makes neighbouring samples differ, so the exact comparison below fails if a
    // point takes any sample other than the nearest one.
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = std::sin (0.05f * (float) n);

    WaveformPoints points{};
    waveformPoints (samples.data(), (int) samples.size(), 240, points);

    std::vector<bool> shown (240, false);

    for (int k = 0; k < numWaveformPoints; ++k)
    {
        // Point k shows sample floor(k × 240 / 576). Each sample maps to 0.49 × s + 0.5, so full
        // scale lands between 0.01 and 0.99.
        const auto index = (size_t) std::floor ((double) k * 240.0 / 576.0);
        ASSERT_EQ (points[(size_t) k], samples[index] * 0.49f + 0.5f) << k;
        shown[index] = true;
    }

    // With 576 points over 240 samples, every sample in view is hit at least once and no index
    // passes 239.
    EXPECT_EQ (std::count (shown.begin(), shown.end(), true), 240); // every sample in view, none beyond
    // floor(575 × 240 / 576) = floor(239.58) = 239, so the last point shows the last sample in
    // view.
    EXPECT_EQ (points[575], samples[239] * 0.49f + 0.5f);
}

TEST (PlotMaths, WaveformDrawsBrokenSamplesAsSilence)
{
    std::vector<float> samples = { 1.0f, notANumber, -1.0f, infinity, -infinity, 0.5f };
    WaveformPoints points{};
    waveformPoints (samples.data(), (int) samples.size(), (int) samples.size(), points);

    for (int k = 0; k < numWaveformPoints; ++k)
    {
        // With six samples each one fills 96 points, and a non-finite sample is drawn at the 0.5
        // midline.
        const float sample = samples[(size_t) (k * 6 / 576)];
        EXPECT_EQ (points[(size_t) k], std::isfinite (sample) ? sample * 0.49f + 0.5f : 0.5f) << k;
    }

    // A null buffer with no samples draws every point on the midline and reads no memory.
    waveformPoints (nullptr, 0, 0, points); // an empty render: a flat line
    EXPECT_TRUE (std::all_of (points.begin(), points.end(), [] (float p) { return p == 0.5f; }));
}

TEST (PlotMaths, SpectrumWindowByRange)
{
    struct Case
    {
        int rangeId, numSamples, inView;
        float bandMs, widthMs;
        SampleRange expected;
    };

    // Range 3 is the band at bandMs ± widthMs at 48 samples per ms: 70 ± 24 ms is 46 to 94 ms, so
    // 2208 to 4512. The window is clipped to the kick, and a band after the end keeps only the
    // last sample. With no width it keeps one sample, 100 ms × 48 = 4800. A NaN time counts as 0,
    // so it runs from −24 to 24 ms, which clips to 0 to 1152.
    const Case cases[] = {
        { 1, 20640, 240, 70.0f, 24.0f, { 0, 20640 } },       // whole kick
        { 2, 20640, 240, 70.0f, 24.0f, { 0, 240 } },         // zoom window
        { 7, 20640, 4800, 70.0f, 24.0f, { 0, 4800 } },       // any other ID: the zoom window
        { 3, 20640, 240, 70.0f, 24.0f, { 2208, 4512 } },     // the band: 48 ms
        { 3, 20640, 240, 5.0f, 24.0f, { 0, 1392 } },         // starts before the kick
        { 3, 20640, 240, 1000.0f, 24.0f, { 20639, 20640 } }, // after its end
        { 3, 3000, 240, 70.0f, 24.0f, { 2208, 3000 } },      // past its end
        { 3, 20640, 240, 100.0f, 0.0f, { 4800, 4801 } },     // no width: one sample
        { 3, 20640, 240, notANumber, 24.0f, { 0, 1152 } },   // a broken time counts as 0
        { 3, 20640, 240, 1.0e30f, infinity, { 20639, 20640 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (spectrumWindow (c.rangeId, c.numSamples, c.inView, c.bandMs, c.widthMs), c.expected)
            << "range " << c.rangeId << " band " << c.bandMs << " ± " << c.widthMs;
}

TEST (PlotMaths, TiltLiftsEightKilohertzByThirteenAndAHalfDecibels)
{
    // The tilt is 4.5 dB per octave around 1 kHz: 8 kHz is three octaves up, so 13.5 dB, and 125
    // Hz is three octaves down. The points run from 25 Hz at index 0 to 20 kHz at index 359.
    EXPECT_FLOAT_EQ (tiltDb (1000.0f), 0.0f);
    EXPECT_FLOAT_EQ (tiltDb (8000.0f), 13.5f);
    EXPECT_FLOAT_EQ (tiltDb (125.0f), -13.5f);
    EXPECT_NEAR (spectrumPointHz (0), 25.0f, 1.0e-4f);
    EXPECT_NEAR (spectrumPointHz (359), 20000.0f, 0.05f);
}

TEST (PlotMaths, SpectrumPointsFromMagnitudes)
{
    // One loud bin at 1 kHz's neighbourhood, everything else 60 dB down.
    std::vector<float> magnitudes (spectrumSize / 2 + 1, 0.001f);
    magnitudes[100] = 1.0f;
    SpectrumPoints flat{}, tilted{};
    spectrumPoints (magnitudes.data(), false, flat);
    spectrumPoints (magnitudes.data(), true, tilted);

    for (int k = 0; k < numSpectrumPoints; ++k)
    {
        const float f = spectrumPointHz (k);
        // q is the fractional bin that point k lands on at 48 kHz.
        const float q = spectrumSize * f / 48000.0f;

        // Points within one bin of 100 interpolate toward the loud bin, so only the points outside
        // that span are checked against the flat level.
        if (q > 101.0f || q < 99.0f)
        {
            // 0.001 is −60 dB. The display maps −72 to 0 dB onto 0 to 1, so −60 dB sits at 1 −
            // 60/72 ≈ 0.167. The tilted curve adds 4.5 × log2(f / 1000) dB before the same
            // scaling.
            EXPECT_NEAR (flat[(size_t) k], 1.0f - 60.0f / 72.0f, 1.0e-5f) << k;
            EXPECT_NEAR (tilted[(size_t) k], (-60.0f + 4.5f * std::log2 (f / 1000.0f)) / 72.0f + 1.0f, 1.0e-5f) << k;
        }
    }

    // The point nearest bin 100 interpolates up toward the peak.
    EXPECT_GT (*std::max_element (flat.begin(), flat.end()), 1.0f - 60.0f / 72.0f + 0.01f);
}

TEST (PlotMaths, SpectrumFloorForSilenceAndBrokenMagnitudes)
{
    for (float fill : { 0.0f, notANumber, infinity, -1.0f })
    {
        SCOPED_TRACE (fill);
        std::vector<float> magnitudes (spectrumSize / 2 + 1, fill);
        SpectrumPoints flat{}, tilted{};
        spectrumPoints (magnitudes.data(), false, flat);
        spectrumPoints (magnitudes.data(), true, tilted);

        for (int k = 0; k < numSpectrumPoints; ++k)
        {
            // Zero, NaN, infinite and negative magnitudes all fall to the floor, which maps to 0.
            // The tilted curve is that floor plus the tilt, (−72 + tilt) / 72 + 1 = tilt / 72.
            EXPECT_EQ (flat[(size_t) k], 0.0f) << k;
            EXPECT_NEAR (tilted[(size_t) k], tiltDb (spectrumPointHz (k)) / 72.0f, 1.0e-6f) << k;
        }
    }

    // 100 dB down still sits on the −72 dB floor; a NaN bin next to real ones too.
    std::vector<float> magnitudes (spectrumSize / 2 + 1, 1.0e-5f);
    magnitudes[5000] = 1.0f;
    magnitudes[2730] = notANumber; // about 1 kHz
    SpectrumPoints points{};
    spectrumPoints (magnitudes.data(), false, points);

    for (float p : points)
        EXPECT_TRUE (p == 0.0f || (p > 0.0f && p <= 1.0f)) << p;

    // A NaN magnitude or a zero reference gives floorDb instead of NaN or an infinity.
    EXPECT_EQ (relativeDb (notANumber, 1.0f), floorDb);
    EXPECT_EQ (relativeDb (1.0f, 0.0f), floorDb);
    EXPECT_FLOAT_EQ (relativeDb (0.5f, 1.0f), 20.0f * std::log10 (0.5f));
}

TEST (PlotMaths, AnalyserFindsKnownSinesAtEveryRate)
{
    // The FFT object is built once and reused for every rate and frequency.
    RealFft fft (analyserOrder);

    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (float hz : { 100.0f, 1000.0f, 7000.0f })
        {
            SCOPED_TRACE (testing::Message() << hz << " Hz at " << rate);
            std::vector<float> block (analyserSize), magnitudes (analyserSize / 2 + 1);

            for (int n = 0; n < analyserSize; ++n)
                block[(size_t) n] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / rate) * analysisWindow (n);

            fft.magnitudes (block.data(), magnitudes.data());
            BandLevels targets{};
            analyserTargets (magnitudes.data(), rate, targets);

            // Bands are spaced evenly in log frequency from 25 Hz over a factor of 800, up to 20
            // kHz. A tone's band is floor(numBands × ln(hz / 25) / ln 800).
            const int band = (int) std::floor (numBands * std::log (hz / 25.0f) / std::log (800.0f));
            const auto loudest = std::max_element (targets.begin(), targets.end()) - targets.begin();
            EXPECT_EQ (loudest, band);
            // A full-scale sine reads about 0 dB (between bins the window costs up to 2 dB).
            EXPECT_GT (targets[(size_t) band], 1.0f - 2.0f / 72.0f);
            EXPECT_LE (targets[(size_t) band], 1.0f);

            // Bands eight or more away from the tone must stay under 0.25, which is −54 dB on the
            // 72 dB scale.
            for (int i = 0; i < numBands; ++i)
                if (std::abs (i - band) >= 8)
                    EXPECT_LT (targets[(size_t) i], 0.25f) << "band " << i;
        }
    }
}

TEST (PlotMaths, AnalyserTargetsAtTheEdges)
{
    // 0 dB in every bin: every band full, up to the last bin's worth of frequency.
    std::vector<float> magnitudes (analyserSize / 2 + 1, 1024.0f);
    BandLevels targets{};

    analyserTargets (magnitudes.data(), 8000.0f, targets);

    for (int i = 0; i < numBands; ++i)
    {
        // lo is the band's lower edge as a bin number at an 8 kHz rate, hz × 4096 / 8000. Bands
        // whose edge lies past bin 2047 have no bins and read 0; every other band reads full.
        const float lo = 25.0f * std::pow (800.0f, (float) i / numBands) * 4096.0f / 8000.0f;
        EXPECT_EQ (targets[(size_t) i], lo > 2047.0f ? 0.0f : 1.0f) << "band " << i;
    }

    EXPECT_EQ (targets[35], 0.0f); // at an 8 kHz capture rate the top bands have nothing to show

    // A zero, negative, NaN or infinite capture rate empties every band instead of producing
    // garbage bins.
    for (float rate : { 0.0f, -48000.0f, notANumber, infinity })
    {
        analyserTargets (magnitudes.data(), rate, targets);
        EXPECT_TRUE (std::all_of (targets.begin(), targets.end(), [] (float t) { return t == 0.0f; })) << rate;
    }

    std::fill (magnitudes.begin(), magnitudes.end(), notANumber);
    analyserTargets (magnitudes.data(), 48000.0f, targets);
    EXPECT_TRUE (std::all_of (targets.begin(), targets.end(), [] (float t) { return t == 0.0f; }));

    std::fill (magnitudes.begin(), magnitudes.end(), 1024.0f * 1.0e-3f); // −60 dB
    analyserTargets (magnitudes.data(), 48000.0f, targets);
    // A magnitude of 1024 reads as 0 dB here, so 1.024 is −60 dB and lands at (72 − 60) / 72 =
    // 12/72.
    EXPECT_NEAR (targets[10], 12.0f / 72.0f, 1.0e-5f);
}

TEST (PlotMaths, BarsJumpUpAndFallByAFixedStepPerTick)
{
    BandLevels levels{}, targets{};
    // Bars start full and every target is 0, so each tick only falls.
    levels.fill (1.0f);

    int ticks = 0;

    while (fallTowards (levels, targets))
    {
        ++ticks;
        // This bound stops the loop from running forever if fallTowards kept reporting movement.
        ASSERT_LE (ticks, 100);

        // Each tick takes 0.047 off: 1 / 0.047 ≈ 21.3, so tick 22 clamps at 0, and only the ticks
        // before it are checked against the straight line.
        if (ticks < 22)
            ASSERT_NEAR (levels[0], 1.0f - 0.047f * (float) ticks, 1.0e-5f) << ticks;
    }

    EXPECT_EQ (ticks, 22); // a full bar is gone after 22 ticks, about 0.7 s at 30 Hz
    EXPECT_EQ (levels[7], 0.0f);
    // False means no level changed, which is what lets the caller skip a repaint.
    EXPECT_FALSE (fallTowards (levels, targets)); // nothing moves: no repaint

    targets[3] = 0.8f;
    EXPECT_TRUE (fallTowards (levels, targets));
    EXPECT_EQ (levels[3], 0.8f); // up at once
    targets[3] = 0.79f;
    EXPECT_TRUE (fallTowards (levels, targets));
    EXPECT_EQ (levels[3], 0.79f); // a smaller drop than a step follows the target

    levels[5] = notANumber;
    targets[6] = notANumber;
    // A NaN level or a NaN target both leave the bar at 0.
    fallTowards (levels, targets);
    EXPECT_EQ (levels[5], 0.0f);
    EXPECT_EQ (levels[6], 0.0f);
}

TEST (PlotMaths, DrawingGeometryStaysFiniteInEmptyAreas)
{
    const juce::Rectangle<int> empty (40, 30, 0, 0);

    for (int n : { 0, 1, 2, 576 })
    {
        for (float value : { 0.5f, notANumber, infinity, 3.0f })
        {
            // Points in an empty area must still come out finite for any count, including a count
            // of 0 and values that are NaN, infinite or out of range.
            const auto p = curvePoint (empty, n > 0 ? n - 1 : 0, n, value);
            EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y)) << n << " " << value;
        }
    }

    // x runs from the left edge at the first index to the right edge (110) at the last. Value 1 is
    // the top (20), value 0 is the bottom (70), and anything above 1 is clipped to the top.
    EXPECT_EQ (curvePoint ({ 10, 20, 100, 50 }, 0, 1, 1.0f), juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (curvePoint ({ 10, 20, 100, 50 }, 575, 576, 0.0f), juce::Point<float> (110.0f, 70.0f));
    EXPECT_EQ (curvePoint ({ 10, 20, 100, 50 }, 3, 4, 2.0f).y, 20.0f); // clipped at the top

    EXPECT_TRUE (barArea (empty, 3, 1.0f).isEmpty());
    EXPECT_TRUE (barArea ({ 0, 0, 50, 100 }, 3, 1.0f).isEmpty());    // narrower than the 2 px gap
    EXPECT_TRUE (barArea ({ 0, 0, 360, 100 }, 3, 0.005f).isEmpty()); // below one pixel
    // The expected bar sits in a 10 px slot starting at 10 + 3 × 10 = 40, less a 1 px gap on each
    // side, so it is 8 px wide at x 41. Half of the 100 px height rises from the bottom at 120 up
    // to 70.
    EXPECT_EQ (barArea ({ 10, 20, 360, 100 }, 3, 0.5f), juce::Rectangle<float> (41.0f, 70.0f, 8.0f, 50.0f));
    EXPECT_TRUE (barArea ({ 10, 20, 360, 100 }, 3, notANumber).isEmpty());
}

TEST (PlotMaths, FrequencyAxis)
{
    EXPECT_FLOAT_EQ (frequencyFraction (25.0f), 0.0f);
    EXPECT_FLOAT_EQ (frequencyFraction (20000.0f), 1.0f);
    // Values under 1000 Hz are labelled in Hz, and whole thousands are labelled in kHz.
    EXPECT_EQ (frequencyLabel (250), "250 Hz");
    EXPECT_EQ (frequencyLabel (1000), "1 kHz");
    EXPECT_EQ (frequencyLabel (10000), "10 kHz");
}

TEST (PlotMaths, AColumnBarSpansItsExtentsAndKeepsTheLinesWeight)
{
    const juce::Rectangle<int> plot (10, 20, 400, 100); // bottom 120
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        int column;
        float low, high;
        juce::Rectangle<float> expected;
    };

    // Column c is the 1 px strip at x = 10 + c. Heights come from 120 − value × 100, so 0.25 to
    // 0.75 spans y 45 to 95. Equal ends keep 1.35 px centred on 70, so y = 70 − 0.675. Ends
    // outside 0 to 1 clamp to the full 100 px. A NaN end counts as 0, so the bar runs from the
    // bottom up to 0.5.
    const Case cases[] = {
        { "low to high", 0, 0.25f, 0.75f, { 10.0f, 45.0f, 1.0f, 50.0f } },
        { "either order", 7, 0.75f, 0.25f, { 17.0f, 45.0f, 1.0f, 50.0f } },
        { "a still stretch keeps 1.35 px around its middle", 399, 0.5f, 0.5f, { 409.0f, 69.325f, 1.0f, 1.35f } },
        { "beyond the plot: clamped", 3, -2.0f, 9.0f, { 13.0f, 20.0f, 1.0f, 100.0f } },
        { "not a number: the middle of nothing", 1, nan, 0.5f, { 11.0f, 70.0f, 1.0f, 50.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bar = columnBar (plot, c.column, c.low, c.high);
        EXPECT_FLOAT_EQ (bar.getX(), c.expected.getX());
        EXPECT_FLOAT_EQ (bar.getWidth(), 1.0f);
        EXPECT_NEAR (bar.getY(), c.expected.getY(), 1.0e-4f);
        EXPECT_NEAR (bar.getHeight(), c.expected.getHeight(), 1.0e-4f);
    }
}
