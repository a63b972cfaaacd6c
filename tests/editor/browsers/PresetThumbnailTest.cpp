// The preset waveform summaries: min/max per column against a sample-by-sample
// count, renders shorter than the columns, and the lines that draw them.

#include "editor/browsers/PresetThumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ombrel::editor::browsers;

namespace
{
using PresetThumbnail::numColumns;

/** Each sample goes to every column whose span holds it (k·N/160 ≤ i < (k+1)·N/160);
    a column no sample reaches takes the sample at k·N/160.
*/
PresetThumbnail::Summary expectedSummary (const std::vector<float>& samples, int n)
{
    // Value-initialised, so every column starts at 0 and stays 0 when n is 0, because the fill-in
    // loop below needs n > 0.
    PresetThumbnail::Summary summary{};
    // Marks the columns that have taken a sample, so the first sample sets both bounds instead of
    // being compared with the initial zeros.
    std::array<bool, numColumns> seen{};

    // Brute force over every pair of sample and column. Column k covers k·n/160 up to (k+1)·n/160;
    // with n = 3, column 0 covers [0, 0), which is empty, while column 53 covers [0, 1) and holds
    // sample 0.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < numColumns; ++k)
            if ((long) k * n / numColumns <= i && i < (long) (k + 1) * n / numColumns)
            {
                auto& column = summary[(size_t) k];
                column.minimum = seen[(size_t) k] ? std::min (column.minimum, samples[(size_t) i]) : samples[(size_t) i];
                column.maximum = seen[(size_t) k] ? std::max (column.maximum, samples[(size_t) i]) : samples[(size_t) i];
                seen[(size_t) k] = true;
            }

    // A column whose span is empty takes the single sample at its start index, so a short render
    // repeats samples rather than leaving gaps.
    for (int k = 0; k < numColumns; ++k)
        if (! seen[(size_t) k] && n > 0)
            summary[(size_t) k] = { samples[(size_t) (k * n / numColumns)], samples[(size_t) (k * n / numColumns)] };

    return summary;
}
} // namespace

TEST (PresetThumbnail, MinAndMaxPerColumnForLongAndShortRenders)
{
    // Written after the n real samples; the wave stays below 1.004 (a sine times a decay, plus at
    // most 0.004), so a maximum above 1.01 can only come from reading this value.
    constexpr float pastTheEnd = 99.0f;

    // Covers no samples, fewer than 160, exactly 160, just over 160, and lengths that do not
    // divide evenly into the columns.
    for (int n : { 0, 1, 2, 7, 100, 159, 160, 161, 321, 1000, 6000 })
    {
        SCOPED_TRACE (n);
        // A decaying, alternating wave, then values that must never be read.
        std::vector<float> samples ((size_t) n + 64, pastTheEnd);

        for (int i = 0; i < n; ++i)
            samples[(size_t) i] = std::sin (0.37f * (float) i) * std::exp (-(float) i / 900.0f) + 0.001f * (float) (i % 5);

        const auto summary = PresetThumbnail::summarise (samples.data(), n);
        const auto expected = expectedSummary (samples, n);

        // Exact comparisons hold because each minimum or maximum is one of the input samples, with
        // no arithmetic that could round.
        for (int k = 0; k < numColumns; ++k)
        {
            EXPECT_EQ (summary[(size_t) k].minimum, expected[(size_t) k].minimum) << "column " << k;
            EXPECT_EQ (summary[(size_t) k].maximum, expected[(size_t) k].maximum) << "column " << k;
            EXPECT_LE (summary[(size_t) k].maximum, 1.01f) << "read past the end, column " << k;
            EXPECT_LE (summary[(size_t) k].minimum, summary[(size_t) k].maximum);
        }
    }
}

TEST (PresetThumbnail, AShortRenderTakesOneSamplePerColumn)
{
    // Three samples over 160 columns: columns 0 … 53 show sample 0, 54 … 106 sample 1,
    // 107 … 159 sample 2 (k·3/160).
    const float samples[] = { -0.5f, 0.25f, 0.75f };
    const auto summary = PresetThumbnail::summarise (samples, 3);

    for (int k = 0; k < numColumns; ++k)
    {
        // Matches the spans traced above: column 54 covers [1, 1), which is empty, so it falls
        // back to sample 54·3/160 = 1.
        const float expected = k < 54 ? -0.5f : (k < 107 ? 0.25f : 0.75f);
        EXPECT_EQ (summary[(size_t) k].minimum, expected) << k;
        EXPECT_EQ (summary[(size_t) k].maximum, expected) << k;
    }

    // A null pointer with zero samples must give a summary of zeros.
    const auto none = PresetThumbnail::summarise (nullptr, 0);

    for (const auto& column : none)
        EXPECT_TRUE (column.minimum == 0.0f && column.maximum == 0.0f);
}

TEST (PresetThumbnail, LinesFollowTheColumnsInAnyRectangle)
{
    PresetThumbnail::Summary summary{};

    // Column k spans -0.004k to 0.005k, so column 0 is flat at zero and each later column is
    // taller.
    for (int k = 0; k < numColumns; ++k)
        summary[(size_t) k] = { -0.004f * (float) k, 0.005f * (float) k };

    // With equal bounds the bottom would equal the top; linesIn pushes it 0.65 px below the top so
    // the column still shows.
    summary[7] = { 0.2f, 0.2f }; // a flat column still draws 0.65 px

    // Widths below 160, well above it and of one pixel, plus a 9 px height whose centre does not
    // fall on a whole pixel.
    for (auto area : { juce::Rectangle<int> (12, 2, 145, 22), juce::Rectangle<int> (15, 400, 630, 54),
                       juce::Rectangle<int> (0, 0, 320, 9), juce::Rectangle<int> (5, 5, 1, 30) })
    {
        SCOPED_TRACE (area.toString());
        const auto lines = PresetThumbnail::linesIn (summary, area);
        ASSERT_EQ ((int) lines.size(), area.getWidth());
        // Integer division: the 9 px area at y 0 has its centre at 4 while half is 4.5, and the
        // expected lines use the same rounding.
        const float centre = (float) (area.getY() + area.getHeight() / 2);
        const float half = (float) area.getHeight() * 0.5f;

        for (int i = 0; i < area.getWidth(); ++i)
        {
            // Pixel i shows column i·160/width; at 630 px, pixel 4 shows column 1 (640/630), and
            // at 145 px some columns are never shown.
            const auto& column = summary[(size_t) (i * 160 / area.getWidth())];
            const auto& line = lines[(size_t) i];
            EXPECT_EQ (line.x, area.getX() + i);
            // Higher sample values are drawn nearer the top, because y grows downwards.
            EXPECT_FLOAT_EQ (line.top, centre - half * column.maximum);
            EXPECT_FLOAT_EQ (line.bottom, std::max (centre - half * column.minimum, line.top + 0.65f));
            // The tolerance absorbs float rounding in bottom minus top.
            EXPECT_GE (line.bottom - line.top, 0.65f - 1e-5f);
        }
    }

    // A zero-width area draws no lines.
    EXPECT_TRUE (PresetThumbnail::linesIn (summary, { 3, 3, 0, 10 }).empty());
}

TEST (PresetThumbnail, StripColumnsAreTheMinAndMaxOfEachPixelsSamples)
{
    struct Case
    {
        int numSamples, width;
    };

    // Renders longer and shorter than the strip, and a strip of one pixel.
    const Case cases[] = { { 48000, 630 }, { 21599, 630 }, { 631, 630 }, { 630, 630 }, { 100, 630 }, { 1, 7 }, { 5000, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numSamples) + " samples over " + juce::String (c.width));
        std::vector<float> samples ((size_t) c.numSamples + 16, 99.0f); // past the end: never read

        for (int i = 0; i < c.numSamples; ++i)
            samples[(size_t) i] = std::sin (0.05f * (float) i) * std::exp (-(float) i / 9000.0f);

        const auto columns = PresetThumbnail::columnsFor (samples.data(), c.numSamples, c.width);
        ASSERT_EQ ((int) columns.size(), c.width);

        for (int k = 0; k < c.width; ++k)
        {
            // Column k holds samples k·N/w … (k+1)·N/w, or the one sample at k·N/w.
            const auto start = (juce::int64) k * c.numSamples / c.width;
            // Every column reads at least one sample, so a pixel whose span is empty shows the
            // sample at its start, as the summary does.
            const auto end = std::max (start + 1, (juce::int64) (k + 1) * c.numSamples / c.width);
            float lowest = samples[(size_t) start], highest = lowest;

            for (auto i = start; i < end; ++i)
            {
                lowest = std::min (lowest, samples[(size_t) i]);
                highest = std::max (highest, samples[(size_t) i]);
            }

            EXPECT_EQ (columns[(size_t) k].minimum, lowest) << "column " << k;
            EXPECT_EQ (columns[(size_t) k].maximum, highest) << "column " << k;
        }
    }

    // Zero or negative widths give no columns; a positive width with no samples gives columns of
    // zero.
    EXPECT_TRUE (PresetThumbnail::columnsFor (nullptr, 0, 0).empty());
    EXPECT_TRUE (PresetThumbnail::columnsFor (nullptr, 0, -3).empty());

    for (const auto& column : PresetThumbnail::columnsFor (nullptr, 0, 40))
        EXPECT_TRUE (column.minimum == 0.0f && column.maximum == 0.0f);
}

TEST (PresetThumbnail, StripColumnsDrawOneLinePerPixel)
{
    // A ramp: every pixel column of a 630 px strip has its own height, which a
    // stretched 160-column summary (about four pixels per column) cannot show.
    std::vector<float> ramp (48000);

    // The ramp rises from 0 towards 1, so each later pixel's top must sit strictly higher.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / (float) ramp.size();

    const juce::Rectangle<int> strip (15, 470, 630, 54);
    const auto lines = PresetThumbnail::linesIn (PresetThumbnail::columnsFor (ramp.data(), (int) ramp.size(), 630), strip);
    const auto stretched = PresetThumbnail::linesIn (PresetThumbnail::summarise (ramp.data(), (int) ramp.size()), strip);
    ASSERT_EQ (lines.size(), 630u);

    // Both counts start at one for the first line, then add one for each change from the line
    // before.
    int distinctTops = 1, distinctStretchedTops = 1;

    for (size_t i = 1; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].x, strip.getX() + (int) i);
        EXPECT_LT (lines[i].top, lines[i - 1].top) << "pixel " << i;
        distinctTops += lines[i].top != lines[i - 1].top ? 1 : 0;
        distinctStretchedTops += stretched[i].top != stretched[i - 1].top ? 1 : 0;
    }

    EXPECT_EQ (distinctTops, 630);
    // The stretched summary changes height only at its 160 column boundaries, while the per-pixel
    // columns change at every one of the 630 pixels.
    EXPECT_EQ (distinctStretchedTops, 160);
}
