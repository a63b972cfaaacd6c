/*
 * Tests the morph sweep, which the model runs on a timer to move the Morph parameter g0 through
 * the included sources' arrival points. The fixture swaps the sweep clock for a lambda that reads
 * nowMs, so the sweep's position changes only when a test calls stepAt. stepAt sets the clock to
 * an offset from 10000 ms and takes exactly one sweepStep, which keeps each expected value
 * deterministic. Each test sets parameters first, then calls startSweep, then steps and reads g0,
 * the return blend or the running flag. The last tests cover arrival clamping, the rule for the
 * sweep's duration, the single undo step and the include toggles.
 */
#include "ProcessorTestSupport.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
/** A processor whose sweep runs on a clock the test moves by hand. */
class Sweep : public testing::Test
{
protected:
    Processor processor;
    // stepAt measures its offsets from this value.
    double nowMs = 10000.0;

    // Runs before each test and gives the model a clock that reads nowMs, so no real time passes
    // between steps.
    void SetUp() override { processor.model.setSweepClock ([this] { return nowMs; }); }

    float morph() const { return processor.model.getParameterValue ("g0"); }

    /** Moves the clock to `ms` after the sweep's start and takes one timer step. */
    void stepAt (double ms)
    {
        nowMs = 10000.0 + ms;
        // One call stands for one timer tick, and the test reads its outcome right after it.
        processor.model.sweepStep();
    }
};
} // namespace

TEST_F (Sweep, DefaultSweepVisitsEverySourceThenReturnsDirectlyToA)
{
    setParameter (processor, "g0", 0.0f);
    processor.model.startSweep();
    ASSERT_TRUE (processor.model.isSweepRunning());

    // The arrivals sit at 1/3, 2/3 and 1 of 4 s (0.333 and 0.667 on the parameter grid).
    struct Case
    {
        double ms;
        // A returnBlend of -1 means no direct return is in progress. Values between 0 and 1 are
        // part-way along the blend back to A.
        float morph, returnBlend;
    };

    // The cycle is 4 s and the arrivals are 0, 0.333, 0.667 and 1. D is reached at 4000 ms, and
    // the direct return then lasts a third of a cycle, about 1333 ms. At 4666.7 ms it is half done
    // (0.5), and at 5300 ms it is 1300/1333 ≈ 0.975 done. At 5400 ms the next cycle is 67 ms in,
    // so Morph is 67/4000 ≈ 0.0167.
    const Case cases[] = {
        { 0.0, 0.0f, -1.0f },
        { 666.0, 1.0f / 6.0f, -1.0f },    // half-way to B
        { 1332.0, 1.0f / 3.0f, -1.0f },   // B
        { 2668.0, 2.0f / 3.0f, -1.0f },   // C
        { 4000.0, 1.0f, -1.0f },          // D
        { 4666.7, 1.0f, 0.5f },           // direct return: Morph holds D, the blend moves back to A
        { 5300.0, 1.0f, 0.975f },
        { 5400.0, 0.0167f, -1.0f },       // the next cycle started at 5.333 s
    };

    for (const auto& c : cases)
    {
        stepAt (c.ms);
        EXPECT_NEAR (morph(), c.morph, 2e-3f) << c.ms << " ms";
        EXPECT_NEAR (processor.model.getReturnBlend(), c.returnBlend, 2e-3f) << c.ms << " ms";
    }

    EXPECT_TRUE (processor.model.isSweepRunning());
    // Stopping also resets the return blend to -1.
    processor.model.stopSweep();
    EXPECT_FALSE (processor.model.isSweepRunning());
    EXPECT_EQ (processor.model.getReturnBlend(), -1.0f);
}

TEST_F (Sweep, PingPongRetracesThePointsWithoutADirectBlend)
{
    setParameter (processor, "g0", 0.0f);
    setParameter (processor, "morphSweepPingPong", 1.0f);
    processor.model.startSweep();

    // After the forward run to D, ping-pong runs back through C, B and A over another 4 s. At 5332
    // ms the return is 1332 ms in and sits on C (2/3). At 6000 ms it is half-way, 0.5, and at 7990
    // ms it is 0.0025 from A, inside the 3e-3 tolerance. At 8500 ms the next forward pass is 500
    // ms in, so Morph is 500/4000 = 0.125.
    const std::pair<double, float> cases[] = { { 4000.0, 1.0f }, { 5332.0, 2.0f / 3.0f }, { 6000.0, 0.5f },
                                               { 6668.0, 1.0f / 3.0f }, { 7990.0, 0.0f }, { 8500.0, 0.125f } };

    for (const auto& [ms, expected] : cases)
    {
        stepAt (ms);
        EXPECT_NEAR (morph(), expected, 3e-3f) << ms << " ms";
        EXPECT_EQ (processor.model.getReturnBlend(), -1.0f) << ms << " ms";
    }
}

TEST_F (Sweep, WithoutLoopItStopsOnTheLastSource)
{
    setParameter (processor, "g0", 0.0f);
    setParameter (processor, "morphSweepLoop", 0.0f);
    processor.model.startSweep();

    // At 3000 ms D has not been reached, so the sweep still runs. At 4010 ms D has been passed,
    // and with loop off the sweep ends with Morph resting on D (1.0).
    stepAt (3000.0);
    EXPECT_TRUE (processor.model.isSweepRunning());
    stepAt (4010.0);
    EXPECT_FALSE (processor.model.isSweepRunning());
    EXPECT_FLOAT_EQ (morph(), 1.0f);
}

TEST_F (Sweep, OnlyOneIncludedSourceEndsAtOnce)
{
    // Both settings are tried on the same processor, first no loop and no ping-pong, then loop
    // with ping-pong. The include toggles and g0 are set again for each round.
    for (const auto& [loop, pingPong] : { std::pair { 0.0f, 0.0f }, std::pair { 1.0f, 1.0f } })
    {
        for (const char* id : { "morphEnableB", "morphEnableC", "morphEnableD" })
            setParameter (processor, id, 0.0f);

        setParameter (processor, "morphSweepLoop", loop);
        setParameter (processor, "morphSweepPingPong", pingPong);
        setParameter (processor, "g0", 0.7f);
        processor.model.startSweep();
        // With A the only included source there is nowhere to travel. The first step moves Morph
        // from 0.7 onto A and ends the sweep.
        stepAt (100.0);

        EXPECT_EQ (morph(), 0.0f);
        EXPECT_FALSE (processor.model.isSweepRunning()) << loop << "/" << pingPong;
    }
}

TEST_F (Sweep, SkipsExcludedSources)
{
    setParameter (processor, "morphEnableB", 0.0f);
    setParameter (processor, "g0", 0.0f);
    processor.model.startSweep();

    // A at 0, C at 0.667: half-way along that stretch Morph is between A (0) and C (2/3).
    stepAt (0.3335 * 4000.0);
    EXPECT_NEAR (morph(), 1.0f / 3.0f, 2e-3f);
    // B is skipped, but C keeps its own arrival of 0.667 of the cycle, so at 2668 ms Morph lands
    // on C.
    stepAt (2668.0);
    EXPECT_NEAR (morph(), 2.0f / 3.0f, 2e-3f);
}

TEST_F (Sweep, StartsWhereTheMorphStandsAndSwitchesToFourSources)
{
    setParameter (processor, "fourSourceMorph", 0.0f);
    setParameter (processor, "g0", 0.5f); // half-way between B and C
    processor.model.startSweep();

    // Starting the sweep turns four-source morph on.
    EXPECT_EQ (processor.model.getParameterValue ("fourSourceMorph"), 1.0f);
    // The timeline position matches the standing Morph value, so the sweep resumes from 0.5 rather
    // than from A. With no time elapsed, Morph is unchanged.
    EXPECT_NEAR (processor.model.getTimelinePosition(), 0.5f, 1e-3f);
    stepAt (0.0);
    EXPECT_NEAR (morph(), 0.5f, 2e-3f);
}

TEST_F (Sweep, SplitMorphMovesLowMorphToo)
{
    // With g3 set, the sweep also writes g1. At C's arrival (2668 ms) g1 sits at 2/3 like g0.
    setParameter (processor, "g3", 1.0f);
    setParameter (processor, "g0", 0.0f);
    processor.model.startSweep();
    stepAt (2668.0);
    EXPECT_NEAR (processor.model.getParameterValue ("g1"), 2.0f / 3.0f, 2e-3f);
}

TEST_F (Sweep, ALayoutChangeStopsIt)
{
    processor.model.startSweep();
    // Layout 2 stops a running sweep, and as the reads show it selects two-source morph with
    // morphPair at 1.
    processor.model.setMorphLayout (2);
    EXPECT_FALSE (processor.model.isSweepRunning());
    EXPECT_EQ (processor.model.getParameterValue ("fourSourceMorph"), 0.0f);
    EXPECT_EQ (processor.model.getParameterValue ("morphPair"), 1.0f);

    processor.model.startSweep();
    setParameter (processor, "fourSourceMorph", 0.0f); // e.g. host automation
    // The next timer step sees fourSourceMorph off and stops the sweep.
    stepAt (100.0);
    EXPECT_FALSE (processor.model.isSweepRunning());
}

TEST_F (Sweep, ArrivalsAreClampedToRiseByAtLeastOneHundredth)
{
    struct Case
    {
        float b, c, d;
        std::array<float, 4> expected;
    };

    // A is always 0, and each later arrival is raised to at least 0.01 above the one before. For
    // B, C, D asking 0.5, 0.2 and 0.1, C becomes 0.51 and D 0.52. When all three ask for 1, room
    // is kept below the top: 0.98, 0.99, 1.
    for (const auto& c : { Case { 0.5f, 0.2f, 0.1f, { 0.0f, 0.5f, 0.51f, 0.52f } },
                           Case { 0.0f, 0.0f, 1.0f, { 0.0f, 0.01f, 0.02f, 1.0f } },
                           Case { 1.0f, 1.0f, 1.0f, { 0.0f, 0.98f, 0.99f, 1.0f } } })
    {
        setParameter (processor, "morphSweepPointB", c.b);
        setParameter (processor, "morphSweepPointC", c.c);
        setParameter (processor, "morphSweepPointD", c.d);
        const auto arrivals = processor.model.computeArrivals();

        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (arrivals[i], c.expected[i], 1e-6f) << i;
    }
}

TEST_F (Sweep, SecondsUseTheExtendedTimeAndTheCap)
{
    struct Case
    {
        float seconds, extended, maximum, expected;
    };

    // The cases show three things. Extended times of 120 override the 4 s base, subject to the
    // cap: a cap of 60 gives 60, and a cap of 3600 gives 120. An extended 45 leaves the base 10 s
    // in force. With no extended time, the cap still limits the base (30 s capped at 20 gives 20).
    for (const auto& c : { Case { 4.0f, 0.0f, 60.0f, 4.0f }, Case { 4.0f, 120.0f, 60.0f, 60.0f }, Case { 4.0f, 120.0f, 3600.0f, 120.0f },
                           Case { 10.0f, 45.0f, 60.0f, 10.0f }, Case { 30.0f, 0.0f, 20.0f, 20.0f } })
    {
        setParameter (processor, "morphSweepSeconds", c.seconds);
        setParameter (processor, "longMorphSweepSeconds", c.extended);
        setParameter (processor, "morphSweepMaximumSeconds", c.maximum);
        EXPECT_NEAR (processor.model.effectiveSweepSeconds(), c.expected, 1e-3f);
    }

    // A request of 90 s lands in the extended parameter while the base reads 30. A request of 12.5
    // s clears the extended parameter and goes into the base.
    processor.model.setSweepSeconds (90.0f);
    EXPECT_NEAR (processor.model.getParameterValue ("longMorphSweepSeconds"), 90.0f, 1e-3f);
    EXPECT_NEAR (processor.model.getParameterValue ("morphSweepSeconds"), 30.0f, 1e-3f);
    processor.model.setSweepSeconds (12.5f);
    EXPECT_EQ (processor.model.getParameterValue ("longMorphSweepSeconds"), 0.0f);
    EXPECT_NEAR (processor.model.getParameterValue ("morphSweepSeconds"), 12.5f, 1e-3f);
}

TEST_F (Sweep, TheSweepIsOneUndoStep)
{
    setParameter (processor, "fourSourceMorph", 0.0f);
    setParameter (processor, "g0", 0.0f);
    // Pending edits are committed before the sweep starts. The undo step that the sweep records
    // then returns exactly to this state, including fourSourceMorph being off.
    processor.model.flushParameters();
    processor.model.startSweep();
    stepAt (2000.0);
    processor.model.stopSweep();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Sweep morph");
    processor.undoManager.undo();
    EXPECT_EQ (morph(), 0.0f);
    EXPECT_EQ (processor.model.getParameterValue ("fourSourceMorph"), 0.0f);
}

TEST_F (Sweep, IncludeTogglesAreNamedAndKeepOneSource)
{
    // Sources are numbered 0 to 3 for A to D, so 2 is C.
    processor.model.toggleIncluded (2);
    processor.model.flushParameters();
    EXPECT_EQ (processor.model.getParameterValue ("morphEnableC"), 0.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Include source C");

    for (int s : { 1, 3 })
        processor.model.toggleIncluded (s);
    processor.model.flushParameters();
    // With B, C and D off, the mask reads 1, A alone.
    EXPECT_EQ (processor.model.reader.includedMask(), 1);

    const int stepsBefore = processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
    const auto descriptionBefore = processor.undoManager.getUndoDescription();
    processor.model.toggleIncluded (0); // the last included source: refused, nothing recorded
    processor.model.flushParameters();
    EXPECT_EQ (processor.model.getParameterValue ("morphEnableA"), 1.0f);
    EXPECT_EQ (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), stepsBefore);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), descriptionBefore);

    processor.model.toggleIncluded (2);
    processor.model.flushParameters();
    EXPECT_EQ (processor.model.getParameterValue ("morphEnableC"), 1.0f);

    // A layout change records its own undo step with its own name.
    processor.model.setMorphLayout (1);
    processor.model.flushParameters();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Change morph layout");
}
