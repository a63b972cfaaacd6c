/*
 * Tests how a rendered stretch of samples becomes per-column low/high extents for the waveform
 * plot. WaveformExtents::compute fills an Extents buffer from a sample pointer, the count
 * rendered, the count in view and a column count. drawsExtents decides whether those columns are
 * used instead of the decimated line. The second test runs one spike through the decimated points,
 * through compute directly and through DisplayRenderer, and checks that each path agrees with the
 * others.
 */
#include "editor/displays/WaveformExtents.h"
#include "editor/displays/DisplayRenderer.h"
#include "editor/displays/PlotMaths.h"
#include "editor/window/EditorLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace ombrel::editor::displays;

namespace
{
// Maps a sample value into the plot's 0..1 scale the extents are stored in: −1 gives 0.01, 0 gives
// 0.5, and 1 gives 0.99.
float shown (float sample)
{
    return sample * 0.49f + 0.5f;
}

// Sample i is 0.01 × i, so each value shows which sample it came from, and every column's range
// can be read off its endpoints.
std::vector<float> ramp (int n)
{
    std::vector<float> x ((size_t) n);

    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.01f * (float) i;

    return x;
}

// All zeros except one sample, which lets a single column's extent stand out against a flat line.
std::vector<float> spikeAt (int n, int index, float value)
{
    std::vector<float> x ((size_t) n, 0.0f);
    x[(size_t) index] = value;
    return x;
}
} // namespace

TEST (WaveformExtents, EachColumnShowsTheLowestToHighestSampleItSpans)
{
    struct Case
    {
        const char* what;
        std::vector<float> samples;
        int inView, numColumns;
        // For the first case (12 samples, 3 columns) each column spans 4 samples plus the next
        // column's first: column 0 covers 0.00–0.03 joined to 0.04, giving {0, 0.04}. The last
        // column has no next one, so it stops at 0.11.
        std::vector<std::pair<float, float>> expected; // per column, in sample values
    };

    // Twelve samples with only 10 in view; the ±1 beyond the view must never reach any column.
    auto pastTheView = ramp (10);
    pastTheView.push_back (1.0f);
    pastTheView.push_back (-1.0f);

    // A NaN and an infinity replace samples 2 and 4, and both are expected to read as 0. Column 1
    // (samples 3–5) therefore reports {0, 0.05}.
    auto broken = ramp (6);
    broken[2] = std::numeric_limits<float>::quiet_NaN();
    broken[4] = std::numeric_limits<float>::infinity();

    const Case cases[] = {
        { "many samples a column, joined to the next column's first",
          ramp (12),
          12,
          3,
          { { 0.0f, 0.04f }, { 0.04f, 0.08f }, { 0.08f, 0.11f } } },
        { "exactly one sample a column: the segment to the next",
          ramp (4),
          4,
          4,
          { { 0.0f, 0.01f }, { 0.01f, 0.02f }, { 0.02f, 0.03f }, { 0.03f, 0.03f } } },
        { "fewer than one: an empty span holds the sample at its start",
          ramp (2),
          2,
          4,
          { { 0.0f, 0.0f }, { 0.0f, 0.01f }, { 0.01f, 0.01f }, { 0.01f, 0.01f } } },
        { "a one-sample dip inside a column",
          spikeAt (24, 8, -0.9f),
          24,
          4,
          { { 0.0f, 0.0f }, { -0.9f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } } },
        { "the last partial column stops at the view",
          pastTheView,
          10,
          4,
          { { 0.0f, 0.02f }, { 0.02f, 0.05f }, { 0.05f, 0.07f }, { 0.07f, 0.09f } } },
        { "broken samples count as silence", broken, 6, 2, { { 0.0f, 0.03f }, { 0.0f, 0.05f } } },
        { "no samples: a flat line", {}, 0, 3, { { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } } },
        { "a view longer than the render reads no further",
          ramp (3),
          50,
          3,
          { { 0.0f, 0.01f }, { 0.01f, 0.02f }, { 0.02f, 0.02f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WaveformExtents::Extents extents;
        extents.low.fill (-7.0f);
        extents.high.fill (-7.0f);
        // An empty vector passes an explicit nullptr, so the null-pointer path with zero samples
        // is exercised.
        WaveformExtents::compute (c.samples.empty() ? nullptr : c.samples.data(), (int) c.samples.size(), c.inView, c.numColumns,
                                  extents);

        ASSERT_EQ (extents.numColumns, (int) c.expected.size());

        for (size_t k = 0; k < c.expected.size(); ++k)
        {
            EXPECT_FLOAT_EQ (extents.low[k], shown (c.expected[k].first)) << "column " << k;
            EXPECT_FLOAT_EQ (extents.high[k], shown (c.expected[k].second)) << "column " << k;
        }

        EXPECT_EQ (extents.low[c.expected.size()], -7.0f) << "wrote past its columns";
    }
}

/** A one-sample spike in a long view: the 576 decimated points miss it, the column
    holding it shows its full height at the plot's width of the largest editor.
*/
TEST (WaveformExtents, ASpikeTheDecimatedLineMissesReachesItsFullHeight)
{
    namespace layout = ombrel::editor::window::EditorLayout;
    // Takes the plot width at the editor's largest layout, so the test runs at the most columns
    // the editor can ask for. That width must fit the fixed-size Extents arrays.
    const int width = PlotMaths::plotArea (layout::compute (layout::maximumWidth, layout::maximumHeight).waveformArea).getWidth();
    ASSERT_LE (width, WaveformExtents::maxColumns);

    const int inView = 10 * 48000, spike = 4 * 48000 + 417; // 417: between two of the 576 points (every 833.3)
    const auto samples = spikeAt (inView, spike, 0.95f);

    PlotMaths::WaveformPoints points{};
    PlotMaths::waveformPoints (samples.data(), inView, inView, points);
    // The decimated line's peak stays at the silence level, which proves the spike falls between
    // its points.
    EXPECT_EQ (*std::max_element (points.begin(), points.end()), shown (0.0f)) << "the old line would show it";

    WaveformExtents::Extents extents;
    WaveformExtents::compute (samples.data(), inView, inView, width, extents);
    ASSERT_TRUE (WaveformExtents::drawsExtents (inView, width));

    // The spike's column is floor(spike × width / inView), with the product computed in 64 bits
    // before dividing.
    const auto column = (int) ((long long) spike * width / inView);

    for (int c = 0; c < width; ++c)
        EXPECT_EQ (extents.high[(size_t) c], c == column ? shown (0.95f) : shown (0.0f)) << "column " << c;

    // The renderer fills the frame's extents for the columns the request names.
    DisplayRenderer renderer;
    DisplayRequest request;
    // Asks for a 10000 ms view over the 480000 samples; samplesInView must come back as the full
    // count.
    request.shownLengthMs = 10000.0f;
    request.waveformColumns = width;
    auto frame = std::make_unique<DisplayFrame>();
    renderer.compute (samples.data(), inView, request, *frame);
    ASSERT_EQ (frame->samplesInView, inView);
    ASSERT_EQ (frame->waveformExtents.numColumns, width);
    EXPECT_EQ (frame->waveformExtents.high[(size_t) column], shown (0.95f));
    // The column after the spike stays flat, so the renderer adds no spread into neighbouring
    // columns.
    EXPECT_EQ (frame->waveformExtents.high[(size_t) column + 1], shown (0.0f));
    // The frame still carries the decimated points unchanged next to the extents.
    EXPECT_EQ (frame->waveform, points);
}

TEST (WaveformExtents, ExtentsOnlyWhereAColumnSpansMoreThanOneSample)
{
    // Extents are drawn only when samples in view exceed the column count: 1434 over 1433 columns
    // qualifies, an equal count does not, and zero columns never does.
    EXPECT_TRUE (WaveformExtents::drawsExtents (1434, 1433));
    EXPECT_FALSE (WaveformExtents::drawsExtents (1433, 1433));
    EXPECT_FALSE (WaveformExtents::drawsExtents (480, 1433)); // "First 10 ms"
    EXPECT_FALSE (WaveformExtents::drawsExtents (100, 0));
}
