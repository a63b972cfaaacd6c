/*
 * Maps a source's values to positions in the waveform panel and maps mouse positions back to
 * values, keeping no state between calls. Geometry carries the panel, its plot, the view span V
 * and the duration, and every function takes it together with the values. A graph slot is a pair
 * of parameters whose time fraction marks it in use. The pitch graph measures offsets from
 * basePitchSemitones, which positions, hit tests, drags and the curve all share, so a point is
 * drawn where a drag stores it. The envelope, band, fade and marker helpers feed drawing, and
 * valueAcrossRange and limitToRange tie fractions to parameter ranges.
 */
#include "GraphMaths.h"

#include "PlotMaths.h"
#include "editor/PageModel.h"
#include "engine/PointList.h"
#include "engine/SourceRender.h"

#include <algorithm>
#include <cmath>

namespace ombrel::editor::displays::GraphMaths
{
namespace
{
    /** The WAV defaults a WAV source's pitch drawing is measured against. */
    constexpr float wavFundamentalHz = 51.0f, wavStartPitchHz = 420.0f, wavPitchFallMs = 23.0f;

    float duration (const ombrel::SourceSettings& values) noexcept
    {
        return values[ombrel::sp::duration];
    }

    float distance (juce::Point<float> a, juce::Point<float> b) noexcept
    {
        return a.getDistanceFrom (b);
    }
} // namespace

Geometry Geometry::make (juce::Rectangle<int> panel, float viewMs, float durationMs) noexcept
{
    Geometry g;
    g.panel = panel;
    g.plot = PlotMaths::plotArea (panel);
    // A non-finite or negative V or duration becomes 0, which the functions below test before
    // dividing.
    g.viewMs = std::isfinite (viewMs) ? std::max (0.0f, viewMs) : 0.0f;
    g.durationMs = std::isfinite (durationMs) ? std::max (0.0f, durationMs) : 0.0f;
    return g;
}

float Geometry::horizontalFraction (float x) const noexcept
{
    return PlotMaths::fractionsIn (plot, { x, 0.0f }).x;
}

float Geometry::verticalFraction (float y) const noexcept
{
    return PlotMaths::fractionsIn (plot, { 0.0f, y }).y;
}

float Geometry::timeToX (float timeMs) const noexcept
{
    // Example: plot x 20, width 400, V 500 ms and t 250 ms give x = 20 + 400 × 0.5 = 220.
    return viewMs > 0.0f ? (float) plot.getX() + (float) plot.getWidth() * timeMs / viewMs : (float) plot.getX();
}

//==============================================================================
bool hasPointGraph (int page) noexcept
{
    return page == pitchPage || page == bodyPage;
}

bool pointGraphActive (int page, bool envelopeShown) noexcept
{
    return hasPointGraph (page) && ! envelopeShown;
}

int slotTimeIndex (int page, int slot) noexcept
{
    // The eight slots occupy consecutive parameter indices, so slot j is the first slot's index
    // plus j.
    return (page == pitchPage ? ombrel::sp::pitchPointTime1 : ombrel::sp::bodyPointTime1) + slot;
}

int slotValueIndex (int page, int slot) noexcept
{
    return (page == pitchPage ? ombrel::sp::pitchPointOffset1 : ombrel::sp::bodyPointGain1) + slot;
}

bool slotInUse (const ombrel::SourceSettings& values, int page, int slot) noexcept
{
    const float time = values[(size_t) slotTimeIndex (page, slot)];
    // The bounds 0 and 1 are free, so the −1 that a right-click writes frees a slot.
    return time > 0.0f && time < 1.0f;
}

int numSlotsInUse (const ombrel::SourceSettings& values, int page) noexcept
{
    int n = 0;

    // Each of the eight slots is tested by its time alone.
    for (int j = 0; j < numGraphSlots; ++j)
        n += slotInUse (values, page, j) ? 1 : 0;

    return n;
}

int firstFreeSlot (const ombrel::SourceSettings& values, int page) noexcept
{
    // Slots are taken from the lowest index upward.
    for (int j = 0; j < numGraphSlots; ++j)
        if (! slotInUse (values, page, j))
            return j;

    return -1;
}

//==============================================================================
PitchAxis pitchAxis (bool playsWav) noexcept
{
    if (playsWav)
        return { -48.0f, 48.0f };

    // 12 × log2 of 15 Hz and of 2400 Hz, about 46.9 and 134.7 semitones above 1 Hz.
    return { 12.0f * std::log2 (15.0f), 12.0f * std::log2 (2400.0f) };
}

float basePitchSemitones (const ombrel::SourceSettings& values, bool playsWav, int displayedNote, float timeMs) noexcept
{
    const float fundamental = values[sp::fundamental], start = values[sp::startPitch], fall = values[sp::pitchFall];
    const float length = duration (values);
    // The time as a fraction of the duration, capped at 1 and 0 for a zero duration, at which
    // envelope5 is read.
    const float fraction = length > 0.0f ? std::min (timeMs / length, 1.0f) : 0.0f;
    const float envelope = envelope5 (values, sp::pitchEnvelope, fraction);

    // An exponential glide from start pitch to fundamental, with the fall as its time constant,
    // floored at 1e-3 ms so it is never divided by zero. Example: fundamental 50, start 400, fall
    // 20 at t = 20 gives 50 + 350 × e^−1 ≈ 178.8 Hz.
    float pitch = fundamental + (start - fundamental) * std::exp (-timeMs / std::max (fall, 1.0e-3f));

    if (playsWav)
    {
        // Exact equality with the WAV defaults gives a ratio of 1; any other values are divided by
        // the default glide at the same time, which leaves a ratio relative to the WAV's own
        // pitch.
        if (fundamental == wavFundamentalHz && start == wavStartPitchHz && fall == wavPitchFallMs)
            pitch = 1.0f;
        else
            pitch /= wavFundamentalHz + (wavStartPitchHz - wavFundamentalHz) * std::exp (-timeMs / wavPitchFallMs);
    }

    // A product that is not a positive number (no range allows one) draws at the axis' floor.
    const float ratio = pitch * envelope;
    const float semitones = ratio > 0.0f && std::isfinite (ratio) ? 12.0f * std::log2 (ratio) : pitchAxis (playsWav).lo;
    // Example: displayed note 48 raises the base curve by 12 semitones.
    return semitones + (float) (displayedNote - 36);
}

float graphHeightFraction (int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote, float timeMs,
                           float value) noexcept
{
    float f;

    if (page == pitchPage)
    {
        const auto axis = pitchAxis (playsWav);
        // The base pitch plus the point's offset is placed on the axis as a fraction of its span.
        f = (basePitchSemitones (values, playsWav, displayedNote, timeMs) + value - axis.lo) / (axis.hi - axis.lo);
    }
    else
    {
        // A body value of −1 … 1 maps to 0 … 1.
        f = (value + 1.0f) * 0.5f;
    }

    // A non-finite fraction draws at the bottom; any other is clamped into the band.
    return std::isfinite (f) ? std::clamp (f, 0.0f, 1.0f) : 0.0f;
}

juce::Point<float> graphPosition (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav,
                                  int displayedNote, float timeMs, float value) noexcept
{
    const float f = graphHeightFraction (page, values, playsWav, displayedNote, timeMs, value);
    const float g = geometry.graphHeight();
    // Fraction 1 lands at graphTop and 0 at graphTop + height. Example: top 46, height 200 and f
    // 0.25 give y 196.
    return { geometry.timeToX (timeMs), geometry.graphTop() + g - g * f };
}

bool slotShown (const Geometry& geometry, int page, const ombrel::SourceSettings& values, int slot) noexcept
{
    // Points past V are neither drawn nor hit.
    return slotInUse (values, page, slot) && values[(size_t) slotTimeIndex (page, slot)] * geometry.durationMs <= geometry.viewMs;
}

juce::Point<float> slotPosition (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav,
                                 int displayedNote, int slot) noexcept
{
    const float timeMs = values[(size_t) slotTimeIndex (page, slot)] * geometry.durationMs;
    return graphPosition (geometry, page, values, playsWav, displayedNote, timeMs, values[(size_t) slotValueIndex (page, slot)]);
}

int hitGraphPoint (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote,
                   juce::Point<float> p) noexcept
{
    int nearest = -1;
    // Starting at the radius admits only points nearer than 11 px; the strict comparison leaves
    // ties with the lower slot.
    float nearestDistance = graphHitRadius;

    for (int j = 0; j < numGraphSlots; ++j)
    {
        if (! slotShown (geometry, page, values, j))
            continue;

        const float d = distance (slotPosition (geometry, page, values, playsWav, displayedNote, j), p);

        if (d < nearestDistance)
        {
            nearest = j;
            nearestDistance = d;
        }
    }

    return nearest;
}

float pointDragTime (const Geometry& geometry, float x) noexcept
{
    if (geometry.durationMs <= 0.0f)
        return 0.001f;

    // Example: duration 200 ms and a mouse time of 50.04 ms give 250.2, rounded to 250 steps,
    // stored as 0.25.
    const float steps = std::round (geometry.mouseTimeMs (x) * 1000.0f / geometry.durationMs);
    return std::clamp (steps / 1000.0f, 0.001f, 0.999f);
}

bool timeTakenByOtherSlot (const ombrel::SourceSettings& values, int page, int slot, float time) noexcept
{
    for (int j = 0; j < numGraphSlots; ++j)
        if (j != slot && slotInUse (values, page, j) && std::abs (values[(size_t) slotTimeIndex (page, j)] - time) < 0.0005f)
            return true;

    return false;
}

float pointDragValue (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote,
                      float time, float y) noexcept
{
    const float g = geometry.graphHeight();
    // B is the height's fraction of the graph band, clamped to 0 … 1, and 0 when the band is
    // empty.
    const float b = g > 0.0f ? std::clamp ((geometry.graphTop() + g - y) / g, 0.0f, 1.0f) : 0.0f;

    if (page != pitchPage)
        return 2.0f * b - 1.0f;

    const auto axis = pitchAxis (playsWav);
    const float base = basePitchSemitones (values, playsWav, displayedNote, geometry.durationMs * time);
    // The axis value at B minus the base pitch at that time, so the stored offset puts the point
    // back under the mouse.
    return std::clamp ((axis.hi - axis.lo) * b + axis.lo - base, -48.0f, 48.0f);
}

std::vector<juce::Point<float>> graphCurve (const Geometry& geometry, int page, const ombrel::SourceSettings& values,
                                            bool playsWav, int displayedNote)
{
    const float length = geometry.durationMs;
    std::vector<juce::Point<float>> curve;

    if (geometry.viewMs <= 0.0f || length <= 0.0f)
        return curve;

    ombrel::PointList list;
    // Built from the slot parameters, starting at slot 0's time and value indices.
    list.build (values, slotTimeIndex (page, 0), slotValueIndex (page, 0));

    const auto at = [&] (float timeMs, float value)
    { curve.push_back (graphPosition (geometry, page, values, playsWav, displayedNote, timeMs, value)); };

    // Only the part of the duration that the view shows is sampled.
    const float span = std::min (length, geometry.viewMs);
    int nextListed = 1; // the start point is the curve's first point; the end point is never listed
    at (0.0f, 0.0f);

    for (int g = 1; g <= graphCurveSteps; ++g)
    {
        const float m = (float) g * span / (float) graphCurveSteps;

        // Listed points that fall before this step are inserted first, in list order, so the curve
        // passes through each of them; the last list entry is never inserted.
        for (; nextListed < list.count - 1 && list.times[nextListed] * length < m; ++nextListed)
            at (list.times[nextListed] * length, list.values[nextListed]);

        // The curve between points comes from evalPoints at the step's fraction of the duration.
        at (m, ombrel::evalPoints (list, m / length));
    }

    return curve;
}

//==============================================================================
std::array<juce::Point<float>, 5> envelopePoints (const Geometry& geometry, const ombrel::SourceSettings& values,
                                                  int base) noexcept
{
    const auto& plot = geometry.plot;
    // The end times are fixed at 0 and 1; levels sit at base … base + 4 and the middle times at
    // base + 5 … 7.
    const float times[5] = { 0.0f, values[(size_t) base + 5], values[(size_t) base + 6], values[(size_t) base + 7], 1.0f };
    // Pixels per unit of duration fraction: the width times duration / V, with V floored at 1 ms.
    const float scale = (float) plot.getWidth() * (geometry.durationMs / std::max (geometry.viewMs, 1.0f));
    std::array<juce::Point<float>, 5> points;

    for (int k = 0; k < 5; ++k)
        points[(size_t) k] = { (float) plot.getX() + times[k] * scale,
                               (float) plot.getBottom() - (float) plot.getHeight() * values[(size_t) (base + k)] * 0.5f };

    return points;
}

int nearestEnvelopePoint (const std::array<juce::Point<float>, 5>& points, juce::Point<float> p) noexcept
{
    int nearest = -1;
    float nearestDistance = envelopeHitRadius;

    for (int k = 0; k < 5; ++k)
    {
        const float d = distance (points[(size_t) k], p);

        // A point exactly at the radius is taken when none is chosen yet; after that only a
        // strictly nearer one replaces it, so ties go to the lower index.
        if (d < nearestDistance || (nearest < 0 && d <= nearestDistance))
        {
            nearest = k;
            nearestDistance = d;
        }
    }

    return nearest;
}

//==============================================================================
float valueAcrossRange (int index, float fraction)
{
    const auto& info = sourceParameterInfo (index);
    // Example: a range of 20 … 500 at fraction 0.5 gives 260.
    return info.minimum + (info.maximum - info.minimum) * fraction;
}

float limitToRange (int index, float value)
{
    const auto& info = sourceParameterInfo (index);
    return juce::jlimit (info.minimum, info.maximum, value);
}

int bandToPlace (const ombrel::SourceSettings& values, float timeMs) noexcept
{
    // A gain of exactly 0 marks a free band, as markers also reads it.
    for (int band = 1; band <= numGainBands; ++band)
        if (values[(size_t) gainBandGain (band)] == 0.0f)
            return band;

    int nearest = 1;

    // Otherwise the nearest of bands 1 to 4 by time; the strict comparison keeps ties with the
    // lower band.
    for (int band = 2; band <= 4; ++band)
        if (std::abs (values[(size_t) gainBandTime (band)] - timeMs)
            < std::abs (values[(size_t) gainBandTime (nearest)] - timeMs))
            nearest = band;

    return nearest;
}

std::array<juce::Point<float>, bandCurvePoints> bandCurve (const Geometry& geometry, float timeMs, float gainDb,
                                                           float widthMs) noexcept
{
    const auto& plot = geometry.plot;
    const float last = (float) (bandCurvePoints - 1);
    std::array<juce::Point<float>, bandCurvePoints> points;

    for (int j = 0; j < bandCurvePoints; ++j)
    {
        const float t = (float) j * geometry.viewMs / last;
        // z is the distance from the band's time in band widths, the width floored at 2 ms.
        const float z = (t - timeMs) / std::max (widthMs, 2.0f);
        const float c = std::exp (-0.5f * z * z);
        points[(size_t) j] = { (float) plot.getX() + (float) plot.getWidth() * (float) j / last,
                               (float) plot.getBottom() - (0.5f + c * gainDb / 36.0f) * (float) plot.getHeight() };
    }

    return points;
}

std::array<juce::Point<float>, fadeCurvePoints> fadeCurve (const Geometry& geometry, float tailFadeMs, float curve) noexcept
{
    const auto& plot = geometry.plot;
    const float length = geometry.durationMs;
    const float fade = std::max (tailFadeMs, 1.0e-3f);
    // The fade starts at duration minus the fade, never before 0.
    const float start = std::max (0.0f, length - tailFadeMs);
    std::array<juce::Point<float>, fadeCurvePoints> points;

    for (int i = 0; i < fadeCurvePoints; ++i)
    {
        const float t = start + (length - start) * (float) i / (float) (fadeCurvePoints - 1);
        // r is the share of the fade still to run: 1 at the fade's start, 0 at the duration.
        float r = std::clamp ((length - t) / fade, 0.0f, 1.0f);

        // The curve is an exponent on r; 1 keeps the line straight and skips pow.
        if (curve != 1.0f)
            r = std::pow (r, curve);

        points[(size_t) i] = { geometry.timeToX (t), (float) plot.getBottom() - (float) plot.getHeight() * r };
    }

    return points;
}

//==============================================================================
std::vector<Marker> markers (int page, const ombrel::SourceSettings& values, int selectedBand)
{
    std::vector<Marker> list;

    switch (page)
    {
        // The fade marker sits at duration minus tail fade, never before 0.
        case bodyPage: list.push_back ({ std::max (0.0f, duration (values) - values[sp::tailFade]), "Fade", false }); break;

        case clickPage:
            list.push_back ({ values[sp::clickStart], "Start", true });
            // The cut marker is placed at the absolute time start plus cut.
            list.push_back ({ values[sp::clickStart] + values[sp::clickCut], "Cut", false });
            break;

        case gritPage:
            if (values[sp::gritDuration] > 0.0f)
                list.push_back ({ values[sp::gritDuration], "Grit", false });
            break;

        case gainPage:
            // Only bands with a non-zero gain get a marker, labelled with the band's number.
            for (int band = 1; band <= numGainBands; ++band)
                if (values[(size_t) gainBandGain (band)] != 0.0f)
                    list.push_back ({ values[(size_t) gainBandTime (band)], juce::String (band), band == selectedBand });
            break;

        default: break;
    }

    return list;
}

std::optional<int> markerX (const Geometry& geometry, float timeMs) noexcept
{
    // The negated range test also rejects NaN times.
    if (geometry.viewMs <= 0.0f || ! (timeMs >= 0.0f && timeMs <= geometry.viewMs))
        return std::nullopt;

    return juce::roundToInt (geometry.timeToX (timeMs));
}

std::optional<int> kickEndX (const Geometry& geometry, const ombrel::SourceSettings& values) noexcept
{
    return markerX (geometry, ombrel::sourceEnd (values));
}

juce::Rectangle<int> markerLabelArea (const Geometry& geometry, int x) noexcept
{
    const auto& plot = geometry.plot;
    // The 40 × 14 label is pulled left to fit before the plot's right edge, but never past its
    // left edge.
    return { std::max (plot.getX(), std::min (x + 3, plot.getRight() - 40)), plot.getY(), 40, 14 };
}

std::array<int, 2> clipLineYs (juce::Rectangle<int> plot, float clipCeiling) noexcept
{
    const float middle = (float) (plot.getY() + plot.getHeight() / 2);
    // The ceiling is capped at 1, so the lines stay within the plot.
    const float offset = std::min (clipCeiling, 1.0f) * (float) plot.getHeight() * 0.5f;
    return { juce::roundToInt (middle - offset), juce::roundToInt (middle + offset) };
}

juce::String graphHint (int page, int slotsInUse)
{
    // Once all eight slots are used this hint replaces the page's own.
    if (slotsInUse >= numGraphSlots)
        return "8/8 points   Right-click removes";

    if (page == bodyPage)
        return "Body gain   Double-click adds   Drag to shape   Right-click removes";

    return "Double-click adds   Drag to shape   Right-click removes";
}

juce::Rectangle<int> hintArea (juce::Rectangle<int> plot) noexcept
{
    // Inset 5 px on each side and at most 17 px tall; an empty plot gives zero width.
    return { plot.getX() + 5, plot.getY(), std::max (0, plot.getWidth() - 10), std::min (plot.getHeight(), 17) };
}
} // namespace ombrel::editor::displays::GraphMaths
