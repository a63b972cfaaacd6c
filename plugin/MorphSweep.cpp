// The morph layout operations and the morph sweep: a message-thread timer that
// moves Morph along a timeline on which every included source has an arrival point.

#include "KickModel.h"

#include <cmath>

using namespace ombrel;

namespace
{
// For example, mask 0b0110 gives 1; an empty mask gives 0, as highestBit does.
int lowestBit (int mask) noexcept
{
    for (int i = 0; i < numSources; ++i)
        if ((mask >> i) & 1)
            return i;

    return 0;
}

int highestBit (int mask) noexcept
{
    for (int i = numSources - 1; i >= 0; --i)
        if ((mask >> i) & 1)
            return i;

    return 0;
}
} // namespace

void KickModel::setMorphLayout (int choice)
{
    // Stops a running sweep so that its timer stops writing Morph under the new layout. Choices
    // other than 1 … 3 open the transaction but set nothing.
    stopSweep();
    beginNamedEdit ("Change morph layout");

    if (choice == 1 || choice == 2)
    {
        setParameterValue (ParameterIds::morphPair, (float) (choice - 1));
        setParameterValue (ParameterIds::fourSourceMorph, 0.0f);
    }
    else if (choice == 3)
    {
        setParameterValue (ParameterIds::fourSourceMorph, 1.0f);
    }
}

void KickModel::toggleIncluded (int source)
{
    const int mask = reader.includedMask();

    // The mask holding only this source's bit means it is the last included source.
    if (mask == (1 << source))
        return; // the last included source stays

    beginNamedEdit ("Include source " + sourceLetter (source));
    setParameterValue (ParameterIds::morphEnable (source), ((mask >> source) & 1) != 0 ? 0.0f : 1.0f);
}

void KickModel::setSweepSeconds (float seconds)
{
    // At 60 s or below, the extended time is zeroed so that effectiveSweepSeconds falls back to
    // the ordinary one.
    if (seconds > 60.0f)
    {
        setParameterValue (ParameterIds::longMorphSweepSeconds, seconds);
    }
    else
    {
        setParameterValue (ParameterIds::longMorphSweepSeconds, 0.0f);
        setParameterValue (ParameterIds::morphSweepSeconds, seconds);
    }
}

float KickModel::effectiveSweepSeconds() const
{
    const float extended = getParameterValue (ParameterIds::longMorphSweepSeconds);
    const float seconds = extended > 60.0f ? extended : getParameterValue (ParameterIds::morphSweepSeconds);
    return std::min (seconds, getParameterValue (ParameterIds::morphSweepMaximumSeconds));
}

std::array<float, numSources> KickModel::computeArrivals() const
{
    std::array<float, numSources> result {};

    // A's arrival stays 0. Each later arrival is at least 0.01 past the one before and at most 1 −
    // (3 − i)·0.01. For example, points 0.5, 0.4, 0.99 give B 0.5, C 0.51, D 0.99.
    for (int i = 1; i < numSources; ++i)
    {
        const float v = getParameterValue (ParameterIds::sweepPoint (i));
        const float lo = result[(size_t) i - 1] + 0.01f;
        const float hi = 1.0f - (float) (3 - i) * 0.01f;
        result[(size_t) i] = v < lo ? lo : std::min (v, hi);
    }

    return result;
}

void KickModel::toggleSweep()
{
    if (isTimerRunning())
        stopSweep();
    else
        startSweep();
}

void KickModel::startSweep()
{
    beginNamedEdit ("Sweep morph");
    setParameterValue (ParameterIds::fourSourceMorph, 1.0f);

    sweepSeconds = effectiveSweepSeconds();
    arrival = computeArrivals();

    // Continue from where the morph stands now.
    const int mask = reader.includedMask();
    // The first included source sits at 0 on the timeline, as in morphPositionOnTimeline, so the
    // sweep resumes without a jump.
    const auto blend = morphBlend (getParameterValue (ParameterIds::global (gp::morph)), numSources, mask, -1.0f);
    const int firstIncluded = lowestBit (mask);
    const float a = blend.first == firstIncluded ? 0.0f : arrival[(size_t) blend.first];
    const float b = blend.second == firstIncluded ? 0.0f : arrival[(size_t) blend.second];
    timelinePosition = a + (b - a) * blend.fraction;

    returnBlend.store (-1.0f, std::memory_order_relaxed);
    // Back-dates the start so that elapsed time over the duration equals the current position: at
    // 4 s and 0.25, the start lies 1000 ms ago.
    sweepStartMs = sweepClock() - (double) sweepSeconds * 1000.0 * (double) timelinePosition;
    startTimer (30);
}

void KickModel::stopSweep()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    returnBlend.store (-1.0f, std::memory_order_relaxed);
    // Files the sweep's Morph writes under its "Sweep morph" transaction.
    flushParameters();
}

// Maps a timeline position to Morph in source units (0 … 3). For example, with A, C and D
// included, C at 0.5 and u = 0.25, the result is 0 + 0.25 / 0.5 × 2 = 1.
float KickModel::morphPositionOnTimeline (float u, int mask) const noexcept
{
    // The first included source sits at 0 whatever its arrival, each later one at its arrival.
    int previous = -1;
    float previousArrival = 0.0f;

    for (int i = 0; i < numSources; ++i)
    {
        if (((mask >> i) & 1) == 0)
            continue;

        if (previous < 0)
        {
            previous = i;
            continue;
        }

        if (arrival[(size_t) i] >= u)
            return (float) previous + (u - previousArrival) / (arrival[(size_t) i] - previousArrival) * (float) (i - previous);

        previous = i;
        previousArrival = arrival[(size_t) i];
    }

    return (float) highestBit (mask);
}

void KickModel::sweepStep()
{
    if (reader.morphLayout() != MorphLayout::fourSources)
    {
        stopSweep();
        return;
    }

    const double durationMs = (double) sweepSeconds * 1000.0;
    const int mask = reader.includedMask();
    // The forward trip ends at the arrival of the last included source.
    const float h = arrival[(size_t) highestBit (mask)];
    const bool loop = getParameterValue (ParameterIds::morphSweepLoop) > 0.5f;
    const bool pingPong = getParameterValue (ParameterIds::morphSweepPingPong) > 0.5f;
    const double returnLength = pingPong ? (double) h : 1.0 / 3.0;

    double w = std::max ((sweepClock() - sweepStartMs) / durationMs, 0.0);
    double cycle;
    float u, ret = -1.0f;

    if (loop)
    {
        cycle = (double) h + returnLength;

        // Drops whole cycles from w and moves the start forward by the same amount, so that later
        // steps count from there.
        if (cycle > 0.0 && w >= cycle)
        {
            const double n = std::floor (w / cycle);
            sweepStartMs += n * cycle * durationMs;
            w -= n * cycle;
        }

        u = (float) std::min ((double) h, w);
        timelinePosition = u;

        // Past h, r runs from 0 to 1 over the return. For example, with h = 0.9 and no ping-pong,
        // the cycle is 1.233 and w = 1.0 gives r = 0.3.
        if (returnLength > 0.0 && w > (double) h)
        {
            const float r = (float) juce::jlimit (0.0, 1.0, (w - (double) h) / returnLength);
            timelinePosition = u = (1.0f - r) * h;

            if (! pingPong)
                ret = r;
        }
    }
    else
    {
        cycle = (double) h;
        u = (float) std::min ((double) h, w);
        timelinePosition = u;
    }

    // During a direct return Morph holds the last source; returnBlend carries the way back.
    if (ret >= 0.0f)
        u = h;

    // Dividing by 3 brings source units into Morph's 0 … 1 range.
    const float position = morphPositionOnTimeline (u, mask) / 3.0f;
    setParameterValue (ParameterIds::global (gp::morph), position);

    if (getParameterValue (ParameterIds::global (gp::splitMorph)) > 0.5f)
        setParameterValue (ParameterIds::global (gp::lowMorph), position);

    returnBlend.store (ret, std::memory_order_relaxed);

    // A zero-length cycle stops at once, as does a one-shot sweep that has reached h. For example,
    // that happens with no loop and only A included.
    if (cycle <= 0.0 || (! loop && w >= (double) h))
        stopSweep();
}
