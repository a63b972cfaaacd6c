/*
 * Runs display renders on one worker thread. post() stores the newest request under the lock and
 * wakes the thread; run() takes the request, renders outside the lock, publishes the frame and
 * calls onFinished; takeFinished() hands each frame over once. The idle event stays set while
 * nothing is pending or rendering.
 */
#include "DisplayWorker.h"

#include "plugin/Processor.h"

namespace ombrel::editor::displays
{
// Linux names a thread only when the name has at most 15 characters.
DisplayWorker::DisplayWorker (const Processor& p, std::function<void()> f) :
    juce::Thread ("Vuru display"), processor (p), onFinished (std::move (f))
{
    idle.signal();
    startThread();
}

DisplayWorker::~DisplayWorker()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread (-1);
}

void DisplayWorker::post (const DisplayRequest& request)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        pending = request;
        // Reset under the same lock that sets the request, so run() cannot signal idle in between.
        idle.reset();
    }

    wake.signal();
}

std::shared_ptr<const DisplayFrame> DisplayWorker::takeFinished()
{
    const std::lock_guard<std::mutex> guard (lock);
    return std::exchange (finished, nullptr);
}

bool DisplayWorker::waitUntilIdle (int timeoutMs)
{
    return idle.wait ((double) timeoutMs);
}

void DisplayWorker::run()
{
    while (! threadShouldExit())
    {
        DisplayRequest request;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (pending.has_value())
            {
                request = *pending;
                pending.reset();
                rendering = true;
            }
        }

        if (! rendering)
        {
            // A signal sent since the last wait makes this return at once, so a post between the
            // unlock and here is not lost.
            wake.wait (-1.0);
            continue;
        }

        auto frame = renderer.render (processor, request);

        {
            const std::lock_guard<std::mutex> guard (lock);
            finished = std::move (frame);
            rendering = false;

            // A request posted during the render keeps idle reset until that request is rendered
            // too.
            if (! pending.has_value())
                idle.signal();
        }

        if (onFinished)
            onFinished();
    }
}
} // namespace ombrel::editor::displays
