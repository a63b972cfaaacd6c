// The open editor while a host sends hostile normalised values (NaN, infinities,
// values outside 0 … 1) to every parameter: its message loop comes back and goes
// idle, its controls show finite values, and its displays render.

#include "editor/EditorTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

using namespace ombrel::editor::displays;
using namespace ombrel::editor::widgets;

namespace juce
{
// The framework's own step of the message loop (juce_events): dispatches one message,
// or returns false at once when none is waiting. Declared in its source only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** Ends the test run when the message thread does not come back from what it is
    doing within the limit: a hang would otherwise stall the whole suite.
*/
class Watchdog
{
public:
    Watchdog (const char* what, std::chrono::seconds limit) :
        thread (
            [this, what, limit]
            {
                std::unique_lock lock (mutex);

                if (! finishedCondition.wait_for (lock, limit, [this] { return finished; }))
                {
                    std::fprintf (stderr, "watchdog: %s did not come back within %d s\n", what, (int) limit.count());
                    std::fflush (stderr);
                    std::_Exit (1);
                }
            })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock (mutex);
            finished = true;
        }

        finishedCondition.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finishedCondition;
    bool finished = false;
    std::thread thread;
};

/** Runs the message loop until nothing is waiting; false when it was still busy
    after the limit (a control that keeps posting itself updates never lets it rest).
*/
bool pumpUntilIdle (std::chrono::milliseconds limit = std::chrono::milliseconds (5000))
{
    const Watchdog watchdog ("the message loop", std::chrono::seconds (60));
    const auto end = std::chrono::steady_clock::now() + limit;

    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (std::chrono::steady_clock::now() > end)
            return false;

    return true;
}

struct HostValuesInTheEditor : public vurutest::EditorFixture
{
    int renders = 0;

    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->getDisplays().onRendered = [this] (const DisplayFrame&) { ++renders; };
    }

    /** Every attached slider reads a finite value: its parameter's. */
    void expectSlidersShowTheirParameters (const char* sent)
    {
        auto check = [this, sent] (LabelledSlider& row)
        {
            const double value = row.slider.getValue();
            ASSERT_TRUE (std::isfinite (value)) << row.label.getText() << " after " << sent;

            if (row.attachedId.isNotEmpty())
            {
                auto* param = processor.parameters.getParameter (row.attachedId);
                EXPECT_NEAR (value, param->convertFrom0to1 (param->getValue()), 1.0e-3 * std::max (1.0, std::abs (value)))
                    << row.attachedId << " after " << sent;
            }
        };

        for (auto& row : panels().sources.globalSliders)
            check (row);

        for (auto& row : panels().pages.pageSliders)
            check (row);

        check (panels().sources.sweepTimeSlider);
        check (panels().sources.sweepMaxSlider);
    }

    /** One tick of the editor and the render it asks for: the displays show the kick
        the values make now, with finite curves, and the editor paints.
    */
    void expectDisplaysShowTheKick (const char* sent)
    {
        {
            const Watchdog watchdog ("the editor's tick", std::chrono::seconds (60));
            editor->timerCallback();
            EXPECT_TRUE (editor->getDisplays().waitForRender()) << sent;
            EXPECT_TRUE (pumpUntilIdle()) << sent;
        }

        const auto& frame = editor->getDisplays().getFrame();
        ASSERT_NE (frame, nullptr) << sent;

        DisplayRenderer renderer;
        const auto request = editor->getDisplays().makeRequest (editor->getDisplays().getViewState());
        const auto buffer = processor.renderVuru (request.selection, -1, 0, request.note);
        DisplayFrame expected;
        renderer.compute (buffer.getReadPointer (0), buffer.getNumSamples(), request, expected);

        EXPECT_EQ (frame->numSamples, expected.numSamples) << sent;
        EXPECT_EQ (frame->viewDurationMs, expected.viewDurationMs) << sent;
        EXPECT_EQ (frame->waveform, expected.waveform) << sent;
        EXPECT_EQ (frame->spectrum, expected.spectrum) << sent;
        EXPECT_TRUE (std::isfinite (frame->viewDurationMs)) << sent;
        EXPECT_TRUE (std::all_of (frame->waveform.begin(), frame->waveform.end(), [] (float v) { return std::isfinite (v); }))
            << sent;
        EXPECT_TRUE (std::all_of (frame->spectrum.begin(), frame->spectrum.end(), [] (float v) { return std::isfinite (v); }))
            << sent;

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (image.isValid()) << sent;
    }
};
} // namespace

TEST_F (HostValuesInTheEditor, EveryParameterSetToAHostileValueLeavesTheLoopIdleAndTheDisplaysDrawing)
{
    ASSERT_TRUE (pumpUntilIdle());

    // Each value goes to every parameter, on the message thread (a host's controller)
    // and again from another thread (its audio thread: the controls hear it later).
    for (const auto& [name, value] :
         { std::pair{ "NaN", notANumber }, std::pair{ "+inf", infinity }, std::pair{ "-inf", -infinity },
           std::pair{ "-0.5", -0.5f }, std::pair{ "1.5", 1.5f }, std::pair{ "NaN again", notANumber } })
    {
        SCOPED_TRACE (name);

        for (auto* param : processor.getParameters())
            param->setValueNotifyingHost (value);

        std::thread audio (
            [this, value = value]
            {
                for (auto* param : processor.getParameters())
                    param->setValueNotifyingHost (value);
            });
        audio.join();

        EXPECT_TRUE (pumpUntilIdle()) << "the message loop never rests after " << name;
        expectSlidersShowTheirParameters (name);
        expectDisplaysShowTheKick (name);
    }

    // Values that changed the kick were drawn (each of the infinities, 1.5 and the last NaN).
    EXPECT_GE (renders, 4);
}

TEST_F (HostValuesInTheEditor, TheSweepSlidersStayFiniteWhateverIsBehindTheirParameters)
{
    // The sweep time slider follows three parameters on every tick without an
    // attachment; values stored straight into them (no host can) must not reach it.
    for (const float value : { notANumber, infinity, -infinity })
    {
        for (const auto& id : { ombrel::ParameterIds::morphSweepSeconds, ombrel::ParameterIds::longMorphSweepSeconds,
                                ombrel::ParameterIds::morphSweepMaximumSeconds })
            processor.parameters.getRawParameterValue (id)->store (value);

        {
            const Watchdog watchdog ("the editor's tick", std::chrono::seconds (60));
            editor->timerCallback();
        }

        EXPECT_TRUE (pumpUntilIdle()) << value;
        const auto& slider = panels().sources.sweepTimeSlider.slider;
        EXPECT_TRUE (std::isfinite (slider.getValue())) << value;
        EXPECT_TRUE (std::isfinite (slider.getMaximum())) << value;
    }
}
