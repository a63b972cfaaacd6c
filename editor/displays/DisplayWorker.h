#pragma once

#include "DisplayRenderer.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <optional>

class Processor;

namespace ombrel::editor::displays
{
/** Renders the kick's displays on a thread of their own, so that a timer tick
    never waits for a render: the tick posts a request (a newer one replaces a
    request not yet started) and later takes the finished frame. Frames are
    immutable once published.

    The render reads only what the audio thread reads too (parameter atomics,
    the samples through SourceSamples::load, the return blend), so it may run beside the
    message thread's edits; a change it misses shows as a new snapshot on the
    next tick.
    Threads: post, takeFinished and waitUntilIdle on the message thread; the
    render on the worker; onFinished is called on the worker after publishing.
*/
class DisplayWorker : private juce::Thread
{
public:
    DisplayWorker (const Processor& processor, std::function<void()> onFinished);
    ~DisplayWorker() override;

    /** Asks for a render; replaces a request the worker has not started. */
    void post (const DisplayRequest& request);

    /** The newest frame finished since the last call, or null. */
    std::shared_ptr<const DisplayFrame> takeFinished();

    /** Waits until no request is pending or rendering; false on timeout. */
    bool waitUntilIdle (int timeoutMs);

private:
    void run() override;

    const Processor& processor;
    std::function<void()> onFinished;
    DisplayRenderer renderer; // worker thread only

    std::mutex lock;
    std::optional<DisplayRequest> pending;
    bool rendering = false;
    std::shared_ptr<const DisplayFrame> finished;
    juce::WaitableEvent wake, idle{ true };
};
} // namespace ombrel::editor::displays
