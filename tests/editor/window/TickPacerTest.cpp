/*
 * Tests the tick pacer, which picks the editor's tick rate from what each tick saw. A burst of
 * quiet ticks drops it to a resting rate, a change brings back the active rate, and a running
 * sweep holds it at the sweep rate. A mouse wake also brings back the active rate. The first test
 * feeds scripted ticks and wakes to a fresh pacer and checks the rate it ends on and how often it
 * reported a new rate. The second drives the editor's real timer through timerCallback and checks
 * that the timer interval follows the pacer.
 */
#include "editor/window/TickPacer.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ombrel::editor::window::TickPacer;

namespace
{
/** One step of a pacer's life: a tick (changed, sweeping) or a wake. */
struct Step
{
    enum Kind
    {
        quiet,
        change,
        sweep,
        wake
    } kind;
    // How many times the step is repeated in a row; a step written with only its kind runs once.
    int times = 1;
};

struct Case
{
    std::string what;
    std::vector<Step> steps;
    int expectedHz;
    int expectedCallbacks; // onRateChanged calls, which only a wake makes
};

constexpr int rest = TickPacer::quietTicksBeforeResting;
} // namespace

TEST (TickPacer, RestsAfterAQuietSecondAndWakesOnChangeMouseOrSweep)
{
    ASSERT_EQ (TickPacer::activeHz, 30);
    ASSERT_EQ (TickPacer::restingHz, 10);
    ASSERT_EQ (TickPacer::sweepHz, 10);
    // With rest at 30 ticks and the active rate at 30 Hz, a run of rest quiet ticks lasts one
    // second.
    ASSERT_EQ (rest, 30); // a second at 30 Hz

    const std::vector<Case> cases{
        { "a fresh editor ticks at the active rate", {}, 30, 0 },
        { "one tick short of a quiet second stays active", { { Step::quiet, rest - 1 } }, 30, 0 },
        { "a quiet second rests", { { Step::quiet, rest } }, 10, 0 },
        { "resting stays resting", { { Step::quiet, rest * 5 } }, 10, 0 },
        { "a change starts the quiet second again",
          { { Step::quiet, rest - 1 }, { Step::change }, { Step::quiet, rest - 1 } },
          30,
          0 },
        { "a change while resting wakes", { { Step::quiet, rest }, { Step::change } }, 30, 0 },
        { "a sweep ticks at the sweep rate", { { Step::sweep } }, 10, 0 },
        { "a sweep keeps its rate through its changes", { { Step::sweep, 3 }, { Step::change }, { Step::sweep } }, 10, 0 },
        { "after a sweep the quiet second starts again", { { Step::sweep, 40 }, { Step::quiet, rest - 1 } }, 30, 0 },
        { "the mouse wakes a resting editor", { { Step::quiet, rest }, { Step::wake } }, 30, 1 },
        { "the mouse on an active editor changes nothing", { { Step::wake, 3 } }, 30, 0 },
        { "the mouse during a sweep keeps the sweep rate", { { Step::sweep }, { Step::wake } }, 10, 0 },
        { "a wake starts the quiet second again",
          { { Step::quiet, rest }, { Step::wake }, { Step::quiet, rest - 1 }, { Step::wake }, { Step::quiet, rest - 1 } },
          30,
          1 },
        { "rests again a quiet second after a wake", { { Step::quiet, rest }, { Step::wake }, { Step::quiet, rest } }, 10, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TickPacer pacer;
        int callbacks = 0, lastReported = 0;
        // Counts the reports and keeps the last rate reported, so a wake's report can be checked
        // on its own.
        pacer.onRateChanged = [&] (int hz)
        {
            ++callbacks;
            lastReported = hz;
        };

        // Stays at the starting rate for cases with no ticks, such as the fresh-editor case.
        int hz = pacer.getHz();

        for (const auto& step : c.steps)
        {
            for (int i = 0; i < step.times; ++i)
            {
                if (step.kind == Step::wake)
                    pacer.wake();
                else
                    hz = pacer.afterTick ({ step.kind == Step::change, step.kind == Step::sweep });
            }
        }

        EXPECT_EQ (pacer.getHz(), c.expectedHz);
        EXPECT_EQ (callbacks, c.expectedCallbacks);

        // After a wake, hz may be stale. In "the mouse wakes a resting editor" the last tick
        // returned 10, but the wake moved the pacer to 30, so the callback's rate is checked
        // instead.
        if (c.expectedCallbacks > 0)
            EXPECT_EQ (lastReported, TickPacer::activeHz);
        else
            EXPECT_EQ (hz, c.expectedHz);
    }
}

/** The editor's own timer follows its pacer; a timer a test stopped stays stopped. */
TEST (TickPacer, TheEditorsTimerRestsWhenIdleAndWakesOnAChange)
{
    using vurutest::EditorBench;
    EditorBench bench (EditorBench::Ticks::byTimer);
    auto& editor = *bench.editor;
    auto& displays = editor.getDisplays();
    int renders = 0;
    displays.onRendered = [&] (const auto&) { ++renders; };

    ASSERT_TRUE (editor.isTimerRunning());
    // Integer division gives an interval of 1000 / 30 = 33 ms.
    EXPECT_EQ (editor.getTimerInterval(), 1000 / TickPacer::activeHz);

    // The first tick renders; the next takes the frame. Then a quiet second.
    editor.timerCallback();
    ASSERT_TRUE (displays.waitForRender());
    editor.timerCallback();
    // Two ticks but only one render counted, since the second tick takes the frame the first one
    // started.
    ASSERT_EQ (renders, 1);

    // Thirty quiet ticks rest the pacer at 10 Hz, a 100 ms interval, with no new render.
    for (int i = 0; i < rest; ++i)
        editor.timerCallback();

    EXPECT_EQ (editor.getTickPacer().getHz(), TickPacer::restingHz);
    EXPECT_EQ (editor.getTimerInterval(), 1000 / TickPacer::restingHz);
    EXPECT_EQ (renders, 1);

    // Host automation while resting: seen on the next tick, which wakes the timer.
    vurutest::setParameter (bench.processor, ombrel::ParameterIds::global (ombrel::gp::morph), 0.6f);
    // The tick sees the automated value as a change, which both renders and brings back the active
    // interval.
    editor.timerCallback();
    ASSERT_TRUE (displays.waitForRender());
    EXPECT_EQ (renders, 2);
    EXPECT_EQ (editor.getTimerInterval(), 1000 / TickPacer::activeHz);

    // A sweep ticks at its own rate for as long as it runs.
    bench.processor.model.startSweep();
    ASSERT_TRUE (bench.processor.model.isSweepRunning());
    editor.timerCallback();
    EXPECT_EQ (editor.getTickPacer().getHz(), TickPacer::sweepHz);
    EXPECT_EQ (editor.getTimerInterval(), 1000 / TickPacer::sweepHz);

    bench.processor.model.stopSweep();
    // Once the sweep stops, the next tick goes back to the active rate rather than the resting
    // one.
    editor.timerCallback();
    EXPECT_EQ (editor.getTimerInterval(), 1000 / TickPacer::activeHz);
    displays.waitForRender();

    // A test that ticks by hand keeps the timer stopped whatever the rate.
    editor.stopTimer();

    // Sixty hand ticks would rest the pacer, but they must not restart the stopped timer.
    for (int i = 0; i < rest * 2; ++i)
        editor.timerCallback();

    EXPECT_FALSE (editor.isTimerRunning());
}
