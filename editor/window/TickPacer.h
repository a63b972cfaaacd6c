#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ombrel::editor::window
{
/** How often the editor's timer ticks. While something moves (a value changed on a
    recent tick, a render is on its way, the analyser's bars fall) or the user works
    in the window it ticks at 30 Hz; once a second has passed with nothing to do it
    rests at 10 Hz, which still shows host automation, a played note or a captured
    block within a tenth of a second and wakes the 30 Hz ticks at once. A running
    sweep changes the picture on every tick (a render of the kick, the plots, the
    field); it ticks at 10 Hz, so that the displays render at most 10 times a second.
    As a mouse listener of the editor and all its children, it wakes on every press,
    drag, wheel and move in the window.
    Threads: message thread.
*/
class TickPacer : public juce::MouseListener
{
public:
    static constexpr int activeHz = 30;
    static constexpr int sweepHz = 10;
    static constexpr int restingHz = 10;
    static constexpr int quietTicksBeforeResting = 30;

    /** What the last tick saw. */
    struct Tick
    {
        bool somethingChanged = false;
        bool sweeping = false;
    };

    /** The rate for the ticks after this one. */
    int afterTick (Tick tick) noexcept;

    /** The user is working in the window: back to the active rate. */
    void wake();

    /** The rate the timer should run at now. */
    int getHz() const noexcept { return hz; }

    /** Called when a wake changes the rate (the editor restarts its timer). */
    std::function<void (int hz)> onRateChanged;

    void mouseMove (const juce::MouseEvent&) override { wake(); }
    void mouseDown (const juce::MouseEvent&) override { wake(); }
    void mouseDrag (const juce::MouseEvent&) override { wake(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { wake(); }

private:
    int hz = activeHz;
    int quietTicks = 0;
    bool sweeping = false;
};
} // namespace ombrel::editor::window
