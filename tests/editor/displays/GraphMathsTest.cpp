// The waveform panel's drawing geometry, checked against values worked out by hand
// for one panel: (0, 0, 600, 300), whose plot is (12, 24, 576, 259), with the
// point graph's band from y = 46, 232 px high. A source of 200 ms in a 400 ms view
// unless a case says otherwise.

#include "editor/displays/GraphMaths.h"
#include "editor/PageModel.h"
#include "editor/window/EditorLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

using namespace GraphMaths;
using namespace ombrel;

namespace
{
const juce::Rectangle<int> panel (0, 0, 600, 300);
constexpr int pitch = pitchPage, body = bodyPage;

Geometry geometry (float viewMs = 400.0f, float durationMs = 200.0f)
{
    return Geometry::make (panel, viewMs, durationMs);
}

/** A source with no graph points and flat pitch-envelope levels. */
SourceSettings freshSource (float durationMs = 200.0f)
{
    SourceSettings s{};
    s.fill (0.0f);
    s[sp::duration] = durationMs;

    for (int j = 0; j < numGraphSlots; ++j)
    {
        s[(size_t) sp::pitchPointTime1 + (size_t) j] = -1.0f;
        s[(size_t) sp::bodyPointTime1 + (size_t) j] = -1.0f;
    }

    for (int k = 0; k < 5; ++k)
        s[(size_t) sp::pitchEnvelope + (size_t) k] = 1.0f;

    s[sp::pitchEnvelope + 5] = 0.1f;
    s[sp::pitchEnvelope + 6] = 0.3f;
    s[sp::pitchEnvelope + 7] = 0.6f;
    return s;
}

void setSlot (SourceSettings& s, int page, int slot, float time, float value)
{
    s[(size_t) slotTimeIndex (page, slot)] = time;
    s[(size_t) slotValueIndex (page, slot)] = value;
}

void expectPoint (juce::Point<float> actual, float x, float y, const char* what = "")
{
    EXPECT_NEAR (actual.x, x, 1.0e-3f) << what;
    EXPECT_NEAR (actual.y, y, 1.0e-3f) << what;
}
} // namespace

TEST (GraphMaths, MouseFractionsAndTheTimeAxis)
{
    const auto g = geometry();
    ASSERT_EQ (g.plot, juce::Rectangle<int> (12, 24, 576, 259));
    EXPECT_EQ (g.graphTop(), 46.0f);
    EXPECT_EQ (g.graphHeight(), 232.0f);

    const std::pair<float, float> xs[] = { { 12.0f, 0.0f }, { 300.0f, 200.0f }, { 588.0f, 400.0f },
                                           { 0.0f, 0.0f },  { 900.0f, 400.0f }, { 156.0f, 100.0f } };

    for (auto [x, timeMs] : xs)
    {
        EXPECT_FLOAT_EQ (g.mouseTimeMs (x), timeMs) << x;
        EXPECT_FLOAT_EQ (g.timeToX (timeMs), std::clamp (x, 12.0f, 588.0f)) << x;
    }

    const std::pair<float, float> ys[] = { { 283.0f, 0.0f },
                                           { 24.0f, 1.0f },
                                           { 153.5f, 0.5f },
                                           { 400.0f, 0.0f },
                                           { -5.0f, 1.0f } };

    for (auto [y, v] : ys)
        EXPECT_FLOAT_EQ (g.verticalFraction (y), v) << y;

    // Nothing to divide by: an empty plot and V = 0 stay at the plot's corner.
    const auto empty = Geometry::make ({ 0, 0, 10, 20 }, 0.0f, 200.0f);
    EXPECT_EQ (empty.horizontalFraction (50.0f), 0.0f);
    EXPECT_EQ (empty.verticalFraction (5.0f), 0.0f);
    EXPECT_EQ (geometry (0.0f).timeToX (100.0f), 12.0f);
    EXPECT_EQ (Geometry::make (panel, std::nanf (""), -5.0f).viewMs, 0.0f);
    EXPECT_EQ (Geometry::make (panel, 10.0f, -5.0f).durationMs, 0.0f);
}

TEST (GraphMaths, EnvelopePointsSitAtTheirTimesAndLevels)
{
    auto s = freshSource();
    const float levels[] = { 0.0f, 1.0f, 2.0f, 0.5f, 1.5f };

    for (int k = 0; k < 5; ++k)
        s[(size_t) sp::amplitudeEnvelope + (size_t) k] = levels[k];

    s[sp::amplitudeEnvelope + 5] = 0.1f;
    s[sp::amplitudeEnvelope + 6] = 0.3f;
    s[sp::amplitudeEnvelope + 7] = 0.6f;

    // 200 ms of 400: the envelope spans half the plot, 288 px.
    const auto points = envelopePoints (geometry(), s, sp::amplitudeEnvelope);
    const float xs[] = { 12.0f, 40.8f, 98.4f, 184.8f, 300.0f };
    const float ys[] = { 283.0f, 153.5f, 24.0f, 218.25f, 88.75f };

    for (size_t k = 0; k < 5; ++k)
        expectPoint (points[k], xs[k], ys[k]);

    // A view shorter than 1 ms counts as 1 ms.
    EXPECT_NEAR (envelopePoints (geometry (0.0f), s, sp::amplitudeEnvelope)[4].x, 12.0f + 576.0f * 200.0f, 0.01f);
}

TEST (GraphMaths, EnvelopeHitsReachEighteenPixelsAndTiesGoToTheLowerPoint)
{
    const std::array<juce::Point<float>, 5> points{ { { 0, 0 }, { 100, 0 }, { 110, 0 }, { 300, 0 }, { 400, 0 } } };

    struct Case
    {
        juce::Point<float> p;
        int expected;
    };

    const Case cases[] = {
        { { 105, 0 }, 1 },                          // as near to 1 as to 2
        { { 106, 0 }, 2 },                          // nearer to 2
        { { 300, 18 }, 3 },                         // exactly 18 px
        { { 300, 18.1f }, -1 }, { { 200, 0 }, -1 }, // between points, far from both
        { { -12, -12 }, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nearestEnvelopePoint (points, c.p), c.expected) << c.p.toString();
}

TEST (GraphMaths, SlotsAreInUseStrictlyBetweenZeroAndOne)
{
    auto s = freshSource();
    const float times[] = { -1.0f, 0.0f, 1.0f, 0.5f, 0.001f, 0.999f, -0.5f, 0.25f };
    const bool used[] = { false, false, false, true, true, true, false, true };

    for (int j = 0; j < numGraphSlots; ++j)
        setSlot (s, body, j, times[j], 0.0f);

    for (int j = 0; j < numGraphSlots; ++j)
        EXPECT_EQ (slotInUse (s, body, j), used[j]) << j;

    EXPECT_EQ (numSlotsInUse (s, body), 4);
    EXPECT_EQ (firstFreeSlot (s, body), 0);
    EXPECT_EQ (numSlotsInUse (s, pitch), 0); // the pitch graph has its own slots

    for (int j = 0; j < numGraphSlots; ++j)
        setSlot (s, body, j, 0.1f * (float) (j + 1), 0.0f);

    EXPECT_EQ (firstFreeSlot (s, body), -1);
    EXPECT_EQ (slotTimeIndex (pitch, 7), 80);
    EXPECT_EQ (slotValueIndex (pitch, 0), 81);
    EXPECT_EQ (slotTimeIndex (body, 0), 89);
    EXPECT_EQ (slotValueIndex (body, 7), 104);
}

TEST (GraphMaths, BasePitchFollowsTheFallTheEnvelopeAndTheNote)
{
    auto s = freshSource();
    s[sp::fundamental] = 50.0f;
    s[sp::startPitch] = 400.0f;
    s[sp::pitchFall] = 20.0f;

    const auto semitones = [] (float hz) { return 12.0f * std::log2 (hz); };

    EXPECT_NEAR (basePitchSemitones (s, false, 36, 0.0f), semitones (400.0f), 1.0e-4f);
    EXPECT_NEAR (basePitchSemitones (s, false, 36, 20.0f), semitones (50.0f + 350.0f / std::exp (1.0f)), 1.0e-4f);
    EXPECT_NEAR (basePitchSemitones (s, false, 48, 0.0f), semitones (400.0f) + 12.0f, 1.0e-4f);

    // The envelope's last level halves the pitch from point 4 on, past the end too.
    s[sp::pitchEnvelope + 4] = 0.5f;
    EXPECT_NEAR (basePitchSemitones (s, false, 36, 200.0f), semitones (50.0f + 350.0f * std::exp (-10.0f)) - 12.0f, 1.0e-3f);
    EXPECT_NEAR (basePitchSemitones (s, false, 36, 900.0f), semitones (50.0f) - 12.0f, 1.0e-3f);
    // Halfway from point 3 (0.6) to point 4 (1.0) the level is 0.75.
    EXPECT_NEAR (basePitchSemitones (s, false, 36, 160.0f), semitones ((50.0f + 350.0f * std::exp (-8.0f)) * 0.75f), 1.0e-3f);

    // A WAV at its defaults is flat at the note's distance from 36.
    auto wav = freshSource();
    wav[sp::fundamental] = 51.0f;
    wav[sp::startPitch] = 420.0f;
    wav[sp::pitchFall] = 23.0f;

    for (float t : { 0.0f, 7.0f, 50.0f, 199.0f })
    {
        EXPECT_FLOAT_EQ (basePitchSemitones (wav, true, 36, t), 0.0f) << t;
        EXPECT_FLOAT_EQ (basePitchSemitones (wav, true, 41, t), 5.0f) << t;
    }

    // Twice the defaults sound an octave up all along.
    wav[sp::fundamental] = 102.0f;
    wav[sp::startPitch] = 840.0f;

    for (float t : { 0.0f, 7.0f, 50.0f })
        EXPECT_NEAR (basePitchSemitones (wav, true, 36, t), 12.0f, 1.0e-4f) << t;

    EXPECT_EQ (pitchAxis (true).lo, -48.0f);
    EXPECT_EQ (pitchAxis (true).hi, 48.0f);
    EXPECT_NEAR (std::exp2 (pitchAxis (false).lo / 12.0f), 15.0f, 1.0e-4f);
    EXPECT_NEAR (std::exp2 (pitchAxis (false).hi / 12.0f), 2400.0f, 1.0e-2f);
}

TEST (GraphMaths, GraphHeightsOnBothPages)
{
    auto s = freshSource();
    s[sp::fundamental] = 50.0f;
    s[sp::startPitch] = 400.0f;
    s[sp::pitchFall] = 20.0f;
    const auto axis = pitchAxis (false);
    const float base0 = basePitchSemitones (s, false, 36, 0.0f);

    struct Case
    {
        int page;
        float value, expected;
    };

    const Case cases[] = {
        { body, -1.0f, 0.0f },
        { body, 0.0f, 0.5f },
        { body, 1.0f, 1.0f },
        { body, 3.0f, 1.0f }, // held inside the band
        { pitch, axis.lo - base0, 0.0f },
        { pitch, axis.hi - base0, 1.0f },
        { pitch, 0.0f, (base0 - axis.lo) / (axis.hi - axis.lo) },
        { pitch, -200.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (graphHeightFraction (c.page, s, false, 36, 0.0f, c.value), c.expected, 1.0e-5f) << c.page << " " << c.value;

    // Drawn in the band from y = 46 to 278.
    expectPoint (graphPosition (geometry(), body, s, false, 36, 100.0f, 0.0f), 156.0f, 162.0f);
    expectPoint (graphPosition (geometry(), body, s, false, 36, 0.0f, 1.0f), 12.0f, 46.0f);
    expectPoint (graphPosition (geometry(), body, s, false, 36, 400.0f, -1.0f), 588.0f, 278.0f);
}

TEST (GraphMaths, GraphPointHitsReachElevenPixelsAndOnlyInsideTheView)
{
    auto s = freshSource();
    setSlot (s, body, 2, 0.25f, 0.0f); // 50 ms → (84, 162)
    setSlot (s, body, 5, 0.30f, 0.0f); // 60 ms → (98.4, 162)
    const auto g = geometry();

    struct Case
    {
        juce::Point<float> p;
        int expected;
    };

    const Case cases[] = {
        { { 84.0f, 162.0f }, 2 },  { { 84.0f, 172.9f }, 2 },
        { { 84.0f, 173.0f }, -1 }, { { 92.0f, 162.0f }, 5 }, // nearer to slot 5
        { { 73.1f, 162.0f }, 2 },  { { 73.0f, 162.0f }, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hitGraphPoint (g, body, s, false, 36, c.p), c.expected) << c.p.toString();

    // A point past the view is neither drawn nor hit; one exactly at its edge is both.
    auto late = freshSource (800.0f);
    setSlot (late, body, 0, 0.5f, 0.0f);   // 400 ms = V
    setSlot (late, body, 1, 0.625f, 0.0f); // 500 ms
    const auto wide = geometry (400.0f, 800.0f);
    EXPECT_EQ (hitGraphPoint (wide, body, late, false, 36, { 588.0f, 162.0f }), 0);
    EXPECT_EQ (hitGraphPoint (wide, body, late, false, 36, { wide.timeToX (500.0f), 162.0f }), -1); // x = 732
}

TEST (GraphMaths, PointDragsStepByAThousandthAndStayInside)
{
    const auto g = geometry(); // 1 px = 400 / 576 ms; w = round (5 × ms) / 1000

    struct Case
    {
        float timeMs, expected;
    };

    const Case cases[] = {
        { 100.0f, 0.5f },  { 24.68f, 0.123f }, { 24.72f, 0.124f }, { 0.0f, 0.001f },
        { 0.05f, 0.001f }, { 199.9f, 0.999f }, { 400.0f, 0.999f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (pointDragTime (g, g.timeToX (c.timeMs)), c.expected) << c.timeMs;

    EXPECT_FLOAT_EQ (pointDragTime (g, -100.0f), 0.001f);
    EXPECT_FLOAT_EQ (pointDragTime (g, 5000.0f), 0.999f);
    EXPECT_FLOAT_EQ (pointDragTime (geometry (400.0f, 0.0f), 300.0f), 0.001f);

    auto s = freshSource();
    setSlot (s, body, 0, 0.5f, 0.0f);
    setSlot (s, body, 3, 2.0f, 0.0f); // out of use: never in the way
    EXPECT_TRUE (timeTakenByOtherSlot (s, body, 1, 0.5f));
    EXPECT_TRUE (timeTakenByOtherSlot (s, body, 1, 0.5004f));
    EXPECT_FALSE (timeTakenByOtherSlot (s, body, 1, 0.5006f));
    EXPECT_FALSE (timeTakenByOtherSlot (s, body, 0, 0.5f)); // its own time
    EXPECT_FALSE (timeTakenByOtherSlot (s, pitch, 1, 0.5f));
}

TEST (GraphMaths, PointDragValues)
{
    auto s = freshSource();
    s[sp::fundamental] = 50.0f;
    s[sp::startPitch] = 400.0f;
    s[sp::pitchFall] = 20.0f;
    const auto g = geometry();

    // Body: 2B − 1 from the band's height (46 … 278).
    const std::pair<float, float> bodyCases[] = { { 46.0f, 1.0f }, { 278.0f, -1.0f }, { 162.0f, 0.0f },
                                                  { 0.0f, 1.0f },  { 299.0f, -1.0f }, { 104.0f, 0.5f } };

    for (auto [y, expected] : bodyCases)
        EXPECT_NEAR (pointDragValue (g, body, s, false, 36, 0.5f, y), expected, 1.0e-5f) << y;

    // Pitch: the height on the 15 Hz … 2400 Hz axis, less the base curve where the point lands.
    const auto axis = pitchAxis (false);
    const float base = basePitchSemitones (s, false, 36, 40.0f); // w = 0.2 of 200 ms
    const float onBase = 46.0f + 232.0f - 232.0f * (base - axis.lo) / (axis.hi - axis.lo);
    EXPECT_NEAR (pointDragValue (g, pitch, s, false, 36, 0.2f, onBase), 0.0f, 1.0e-3f);
    EXPECT_NEAR (pointDragValue (g, pitch, s, false, 36, 0.2f, onBase - 232.0f * 12.0f / (axis.hi - axis.lo)), 12.0f, 1.0e-3f);
    EXPECT_EQ (pointDragValue (g, pitch, s, false, 36, 0.2f, 46.0f), 48.0f); // the top is far more than 48 st up

    // A WAV's axis is ±48 around its own pitch: the band's middle is no offset at its defaults.
    auto wav = freshSource();
    wav[sp::fundamental] = 51.0f;
    wav[sp::startPitch] = 420.0f;
    wav[sp::pitchFall] = 23.0f;
    EXPECT_NEAR (pointDragValue (g, pitch, wav, true, 36, 0.3f, 162.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (pointDragValue (g, pitch, wav, true, 36, 0.3f, 46.0f), 48.0f, 1.0e-4f);
    EXPECT_NEAR (pointDragValue (g, pitch, wav, true, 40, 0.3f, 162.0f), -4.0f, 1.0e-4f);
}

TEST (GraphMaths, TheGraphCurvePassesThroughEveryPointInTimeOrder)
{
    auto s = freshSource();
    setSlot (s, body, 3, 0.25f, 0.8f);  // 50 ms
    setSlot (s, body, 0, 0.75f, -0.4f); // 150 ms, listed first but later in time
    setSlot (s, body, 5, -1.0f, 0.9f);  // free
    const auto g = geometry();

    const auto curve = graphCurve (g, body, s, false, 36);
    ASSERT_EQ (curve.size(), (size_t) (1 + graphCurveSteps + 2));

    const auto y = [] (float value) { return 46.0f + 232.0f - 232.0f * (value + 1.0f) * 0.5f; };
    expectPoint (curve.front(), 12.0f, y (0.0f), "start");
    expectPoint (curve.back(), 300.0f, y (0.0f), "end at the duration");

    for (size_t i = 1; i < curve.size(); ++i)
        EXPECT_GE (curve[i].x, curve[i - 1].x) << i;

    const auto contains = [&] (float x, float yy)
    {
        return std::any_of (curve.begin(), curve.end(),
                            [&] (auto p) { return std::abs (p.x - x) < 1.0e-3f && std::abs (p.y - yy) < 1.0e-3f; });
    };

    EXPECT_TRUE (contains (g.timeToX (50.0f), y (0.8f)));
    EXPECT_TRUE (contains (g.timeToX (150.0f), y (-0.4f)));
    EXPECT_TRUE (contains (g.timeToX (100.0f), y (0.2f))); // halfway between the two: step 96
    EXPECT_FALSE (contains (g.timeToX (0.0f), y (0.9f)));

    // A view shorter than the source stops the curve at its edge and leaves later points out.
    const auto shortView = geometry (100.0f);
    const auto cut = graphCurve (shortView, body, s, false, 36);
    ASSERT_EQ (cut.size(), (size_t) (1 + graphCurveSteps + 1));
    EXPECT_NEAR (cut.back().x, 588.0f, 1.0e-3f);
    EXPECT_NEAR (cut.back().y, y (0.8f + (0.5f - 0.25f) / 0.5f * (-1.2f)), 1.0e-3f);

    EXPECT_TRUE (graphCurve (geometry (0.0f), body, s, false, 36).empty());
    EXPECT_TRUE (graphCurve (geometry (400.0f, 0.0f), body, s, false, 36).empty());
}

TEST (GraphMaths, BandAndFadeCurves)
{
    const auto g = geometry();

    // A +18 dB band at 100 ms, 50 ms wide: its top at the plot's top at j = 36.
    const auto band = bandCurve (g, 100.0f, 18.0f, 50.0f);
    expectPoint (band[36], 156.0f, 24.0f);
    expectPoint (band[0], 12.0f, 283.0f - (0.5f + 0.5f * std::exp (-2.0f)) * 259.0f);
    expectPoint (band[144], 588.0f, 283.0f - (0.5f + 0.5f * std::exp (-0.5f * 36.0f)) * 259.0f);

    // A width under 2 ms counts as 2; a band at 0 dB lies on the middle.
    const auto narrow = bandCurve (g, 100.0f, -18.0f, 0.5f);
    EXPECT_NEAR (narrow[36].y, 283.0f, 1.0e-3f);
    EXPECT_NEAR (narrow[37].y,
                 283.0f - (0.5f - 0.5f * std::exp (-0.5f * (400.0f / 144.0f / 2.0f) * (400.0f / 144.0f / 2.0f))) * 259.0f,
                 1.0e-2f);

    for (const auto& p : bandCurve (g, 100.0f, 0.0f, 50.0f))
        EXPECT_NEAR (p.y, 153.5f, 1.0e-3f);

    // A 50 ms fade at the end of 200 ms: from the top at 150 ms to the bottom at 200 ms.
    const auto fade = fadeCurve (g, 50.0f, 1.0f);
    expectPoint (fade[0], 228.0f, 24.0f);
    expectPoint (fade[16], g.timeToX (175.0f), 153.5f);
    expectPoint (fade[32], 300.0f, 283.0f);
    EXPECT_NEAR (fadeCurve (g, 50.0f, 2.0f)[16].y, 283.0f - 259.0f * 0.25f, 1.0e-3f);
    EXPECT_NEAR (fadeCurve (g, 50.0f, 0.5f)[16].y, 283.0f - 259.0f * std::sqrt (0.5f), 1.0e-3f);

    // A fade longer than the sound starts at 0, part way down.
    const auto long_ = fadeCurve (g, 300.0f, 1.0f);
    expectPoint (long_[0], 12.0f, 283.0f - 259.0f * 200.0f / 300.0f);
}

TEST (GraphMaths, MarkersOfEachPage)
{
    auto s = freshSource();
    s[sp::tailFade] = 30.0f;
    s[sp::clickStart] = 5.0f;
    s[sp::clickCut] = 20.0f;
    s[sp::gritDuration] = 80.0f;
    s[sp::gainPointTime] = 70.0f;
    s[sp::pointGain] = 3.0f;
    s[sp::gainPointTime2 + 3] = 300.0f; // band 3
    s[sp::gainPointTime2 + 4] = -6.0f;
    s[sp::gainPointTime2 + 6] = 500.0f; // band 4 at 0 dB: free
    auto silentGrit = s;
    silentGrit[sp::gritDuration] = 0.0f;
    auto longFade = s;
    longFade[sp::tailFade] = 250.0f;

    using M = std::vector<Marker>;
    struct Case
    {
        const char* what;
        int page;
        const SourceSettings* values;
        M expected;
    };

    const Case cases[] = {
        { "body", body, &s, M{ { 170.0f, "Fade", false } } },
        { "body, fade past the start", body, &longFade, M{ { 0.0f, "Fade", false } } },
        { "click", clickPage, &s, M{ { 5.0f, "Start", true }, { 25.0f, "Cut", false } } },
        { "grit", gritPage, &s, M{ { 80.0f, "Grit", false } } },
        { "grit at 0", gritPage, &silentGrit, M{} },
        { "gain", gainPage, &s, M{ { 70.0f, "1", false }, { 300.0f, "3", true } } },
        { "pitch", pitch, &s, M{} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (markers (c.page, *c.values, 3), c.expected) << c.what;

    const auto g = geometry();
    EXPECT_EQ (markerX (g, 0.0f), 12);
    EXPECT_EQ (markerX (g, 400.0f), 588);
    EXPECT_EQ (markerX (g, 1.0f), 13); // 13.44
    EXPECT_EQ (markerX (g, 400.01f), std::nullopt);
    EXPECT_EQ (markerX (g, -0.01f), std::nullopt);
    EXPECT_EQ (markerX (geometry (0.0f), 0.0f), std::nullopt);

    EXPECT_EQ (markerLabelArea (g, 100), juce::Rectangle<int> (103, 24, 40, 14));
    EXPECT_EQ (markerLabelArea (g, 580), juce::Rectangle<int> (548, 24, 40, 14));
    EXPECT_EQ (markerLabelArea (g, 5), juce::Rectangle<int> (12, 24, 40, 14));
}

TEST (GraphMaths, ClipLinesHintsAndBands)
{
    const juce::Rectangle<int> plot (12, 24, 576, 259); // middle at 24 + 129
    EXPECT_EQ (clipLineYs (plot, 0.5f), (std::array<int, 2>{ 88, 218 }));
    EXPECT_EQ (clipLineYs (plot, 0.1f), (std::array<int, 2>{ 140, 166 }));
    EXPECT_EQ (clipLineYs (plot, 2.0f), clipLineYs (plot, 1.0f));
    EXPECT_EQ (clipLineYs ({ 0, 0, 100, 40 }, 1.0f), (std::array<int, 2>{ 0, 40 }));

    EXPECT_EQ (graphHint (body, 3), "Body gain   Double-click adds   Drag to shape   Right-click removes");
    EXPECT_EQ (graphHint (pitch, 0), "Double-click adds   Drag to shape   Right-click removes");
    EXPECT_EQ (graphHint (pitch, 8), "8/8 points   Right-click removes");
    EXPECT_EQ (graphHint (body, 8), "8/8 points   Right-click removes");
    EXPECT_EQ (hintArea (plot), juce::Rectangle<int> (17, 24, 566, 17));
    EXPECT_EQ (hintArea ({ 0, 0, 6, 9 }), juce::Rectangle<int> (5, 0, 0, 9));

    // Each band's (time, gain, width); a band outside 1 … 4 is the nearest one.
    const std::array<std::array<int, 4>, 6> bands{
        { { 0, 16, 17, 18 }, { 1, 16, 17, 18 }, { 2, 63, 64, 65 }, { 3, 66, 67, 68 }, { 4, 69, 70, 71 }, { 5, 69, 70, 71 } }
    };

    for (const auto& [band, time, gain, width] : bands)
    {
        EXPECT_EQ (gainBandTime (band), time) << "band " << band;
        EXPECT_EQ (gainBandGain (band), gain) << "band " << band;
        EXPECT_EQ (gainBandWidth (band), width) << "band " << band;
    }

    // A drag maps the mouse across a parameter's own range and keeps to it.
    EXPECT_EQ (valueAcrossRange (sp::pitchFall, 0.0f), 1.0f);
    EXPECT_EQ (valueAcrossRange (sp::pitchFall, 1.0f), 150.0f);
    EXPECT_EQ (valueAcrossRange (sp::eqGain, 0.25f), -9.0f);
    EXPECT_EQ (limitToRange (sp::lowPass, 5.0e5f), 18000.0f);
    EXPECT_EQ (limitToRange (sp::lowPass, 10.0f), 120.0f);
    EXPECT_EQ (limitToRange (sp::clipCeiling, 1.5f), 1.5f);
    EXPECT_TRUE (std::isnan (limitToRange (sp::eqFrequency, std::numeric_limits<float>::quiet_NaN())));

    auto s = freshSource();
    const float times[] = { 70.0f, 300.0f, 500.0f, 900.0f };

    for (int band = 1; band <= 4; ++band)
        s[(size_t) gainBandTime (band)] = times[band - 1];

    EXPECT_EQ (bandToPlace (s, 420.0f), 1); // every band is free (0 dB)
    s[sp::pointGain] = 2.0f;
    s[(size_t) gainBandGain (3)] = -4.0f;
    EXPECT_EQ (bandToPlace (s, 420.0f), 2); // the first free one, not the nearest

    for (int band = 1; band <= 4; ++band)
        s[(size_t) gainBandGain (band)] = 1.0f;

    EXPECT_EQ (bandToPlace (s, 420.0f), 3); // all in use: the nearest
    EXPECT_EQ (bandToPlace (s, 400.0f), 2); // 100 ms from 2 and 3: the lower
    EXPECT_EQ (bandToPlace (s, 5000.0f), 4);
    EXPECT_EQ (bandToPlace (s, 0.0f), 1);
}
