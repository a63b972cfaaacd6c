/*
 * Checks the two kinds of shape a source reads over its normalised time f: the five-point
 * envelopes read by envelope5, and the point lists that PointList::build collects from time and
 * value parameters and evalPoints interpolates. The helper writes an envelope's levels and inner
 * times into a transparent source; the tests then compare values at chosen f against slopes worked
 * out by hand. The point-list tests cover filtering, sorting, points that share a time, and lists
 * with nothing in them.
 */
#include "engine/EngineFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace ombrel;

namespace
{
// Levels go to base..base+4 and the three inner times to base+5..base+7; the outer times 0 and 1
// are not stored.
SourceSettings withEnvelope (int base, std::array<float, 5> levels, std::array<float, 3> times)
{
    auto p = test::transparentSource();

    for (int i = 0; i < 5; ++i)
        p[(size_t) (base + i)] = levels[(size_t) i];

    for (int i = 0; i < 3; ++i)
        p[(size_t) (base + 5 + i)] = times[(size_t) i];

    return p;
}
} // namespace

TEST (Envelope5, InterpolatesLinearlyBetweenItsFivePoints)
{
    // Levels 0.5, 1, 2, 1.5, 0.25 at times 0, 0.1, 0.3, 0.6, 1.
    const auto p = withEnvelope (sp::amplitudeEnvelope, { 0.5f, 1.0f, 2.0f, 1.5f, 0.25f }, { 0.1f, 0.3f, 0.6f });

    struct Case
    {
        float f, expected;
    };

    const Case cases[] = {
        { 0.0f, 0.5f },   // first point
        { 0.05f, 0.75f }, // half-way up the first segment
        { 0.1f, 1.0f },   // exactly on point 2 (end of segment 1)
        { 0.2f, 1.5f },   // 1 + 0.5 × (2 − 1)
        { 0.45f, 1.75f }, // 2 + 0.5 × (1.5 − 2)
        { 0.8f, 0.875f }, // 1.5 + 0.5 × (0.25 − 1.5)
        { 1.0f, 0.25f },  // last point
        { 1.5f, 0.25f },  // past the end holds the last level
    };

    for (const auto& c : cases)
        EXPECT_NEAR (envelope5 (p, sp::amplitudeEnvelope, c.f), c.expected, 1e-6f) << "f = " << c.f;
}

TEST (Envelope5, EachEnvelopeReadsItsOwnBlockOfParameters)
{
    auto p = test::transparentSource();
    p[sp::pitchEnvelope] = 2.0f;
    // Only the last point of the drive envelope changes, so reading it at f = 1 shows that
    // envelopes do not share parameters.
    p[sp::driveEnvelope + 4] = 0.0f;

    EXPECT_FLOAT_EQ (envelope5 (p, sp::pitchEnvelope, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ (envelope5 (p, sp::amplitudeEnvelope, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (envelope5 (p, sp::driveEnvelope, 1.0f), 0.0f);
}

TEST (PointList, KeepsOnlyPointsStrictlyInsideTheBodyAndSortsThem)
{
    auto p = test::transparentSource();
    // Times at or outside 0 and 1 are dropped, which leaves 0.25, 0.5 and 0.75; build adds a start
    // point and an end point with value 0.
    const float times[8] = { 0.5f, -1.0f, 0.0f, 1.0f, 0.25f, -0.3f, 1.2f, 0.75f };
    const float values[8] = { 12.0f, 1.0f, 2.0f, 3.0f, -6.0f, 4.0f, 5.0f, 24.0f };

    for (int n = 0; n < 8; ++n)
    {
        p[(size_t) (sp::pitchPointTime1 + n)] = times[n];
        p[(size_t) (sp::pitchPointOffset1 + n)] = values[n];
    }

    PointList list;
    list.build (p, sp::pitchPointTime1, sp::pitchPointOffset1);

    ASSERT_EQ (list.count, 5); // start, 0.25, 0.5, 0.75, end
    EXPECT_THAT (std::vector<float> (list.times, list.times + list.count), testing::ElementsAre (0.0f, 0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_THAT (std::vector<float> (list.values, list.values + list.count), testing::ElementsAre (0.0f, -6.0f, 12.0f, 24.0f, 0.0f));

    // Between points the value is interpolated linearly; beyond the end it is 0.
    EXPECT_FLOAT_EQ (evalPoints (list, 0.125f), -3.0f);
    EXPECT_FLOAT_EQ (evalPoints (list, 0.375f), 3.0f);
    EXPECT_FLOAT_EQ (evalPoints (list, 0.875f), 12.0f);
    EXPECT_FLOAT_EQ (evalPoints (list, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (evalPoints (list, 1.25f), 0.0f);
}

TEST (PointList, EightPointsAtOneTimeAllEnterAndNeverDivideByZero)
{
    auto p = test::transparentSource();

    for (int n = 0; n < 8; ++n)
    {
        p[(size_t) (sp::bodyPointTime1 + n)] = 0.5f;
        p[(size_t) (sp::bodyPointGain1 + n)] = -0.5f;
    }

    PointList list;
    list.build (p, sp::bodyPointTime1, sp::bodyPointGain1);

    // All eight points enter at 0.5, plus the start and the end, which makes 10.
    ASSERT_EQ (list.count, 10);

    for (float f : { 0.0f, 0.25f, 0.5f, 0.5001f, 0.75f, 1.0f })
        EXPECT_TRUE (std::isfinite (evalPoints (list, f))) << f;

    // Half-way from 0 at the start to -0.5 at 0.5 gives -0.25; the falling side mirrors it.
    EXPECT_FLOAT_EQ (evalPoints (list, 0.25f), -0.25f);
    EXPECT_FLOAT_EQ (evalPoints (list, 0.5f), -0.5f);
    EXPECT_FLOAT_EQ (evalPoints (list, 0.75f), -0.25f);
}

TEST (PointList, FreshAndEmptyListsEvaluateToZero)
{
    // A default list holds one point and evaluates to 0.
    PointList fresh;
    EXPECT_EQ (fresh.count, 1);
    EXPECT_EQ (evalPoints (fresh, 0.5f), 0.0f);

    PointList empty;
    // The transparent source has no point time strictly between 0 and 1, so only the start and end
    // are built.
    empty.build (test::transparentSource(), sp::pitchPointTime1, sp::pitchPointOffset1);
    EXPECT_EQ (empty.count, 2); // start and end only
    EXPECT_EQ (evalPoints (empty, 0.3f), 0.0f);
}
