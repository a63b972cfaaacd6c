#pragma once

#include "engine/SourceParameters.h"
#include "presets/ParameterCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

/** The geometry of what the user draws in the waveform panel, as pure functions
    of a source's values: where the envelope points, the point graph, the gain
    band and the markers sit, which point a press hits, and what a point drag
    stores. The waveform's time axis is t ms ↔ x = px + pw × t / V, with V the
    time span the waveform shows. "Duration" below is the source's Duration, or
    its WAV duration while it plays a WAV (the caller substitutes it in the
    values). Every result is finite for finite input; an empty plot, V = 0 or a
    duration of 0 is never divided by. Pure: any thread.
*/
namespace ombrel::editor::displays::GraphMaths
{
constexpr int numGraphSlots = 8;
constexpr float graphHitRadius = 11.0f;    // px: a press this near a graph point takes it
constexpr float envelopeHitRadius = 18.0f; // px: the same for the envelope points
constexpr int graphCurveSteps = 192;
constexpr int bandCurvePoints = 145;
constexpr int fadeCurvePoints = 33;

/** The waveform panel, its plot and the time axis. */
struct Geometry
{
    juce::Rectangle<int> panel; ///< the waveform panel
    juce::Rectangle<int> plot;  ///< the plot inside it (P)
    float viewMs = 0.0f;        ///< V, the time the plot spans
    float durationMs = 0.0f;    ///< the source's duration

    /** The panel's plot and axis for a source of this duration. */
    static Geometry make (juce::Rectangle<int> panel, float viewMs, float durationMs) noexcept;

    /** The point graph's band: 46 px below the panel's top, 68 px shorter than the panel. */
    float graphTop() const noexcept { return (float) panel.getY() + 46.0f; }
    float graphHeight() const noexcept { return (float) std::max (0, panel.getHeight() - 68); }

    /** The mouse's horizontal (u) and vertical (v) fractions of the plot, each 0 … 1. */
    float horizontalFraction (float x) const noexcept;
    float verticalFraction (float y) const noexcept;

    /** V × u: the time under the mouse. */
    float mouseTimeMs (float x) const noexcept { return viewMs * horizontalFraction (x); }

    /** x of a time on the waveform's axis (the plot's left edge when V is 0). */
    float timeToX (float timeMs) const noexcept;
};

//==============================================================================
/** The pages whose waveform panel holds a point graph ("Pitch", "Body"). */
bool hasPointGraph (int page) noexcept;

/** The point graph is edited and drawn: "Pitch" or "Body" with the Envelope toggle off. */
bool pointGraphActive (int page, bool envelopeShown) noexcept;

/** The time and value index of graph slot j (0 … 7) on "Pitch" (73 + j, 81 + j) or "Body" (89 + j, 97 + j). */
int slotTimeIndex (int page, int slot) noexcept;
int slotValueIndex (int page, int slot) noexcept;

/** A slot holds a point exactly when its time is strictly between 0 and 1. */
bool slotInUse (const ombrel::SourceSettings& values, int page, int slot) noexcept;
int numSlotsInUse (const ombrel::SourceSettings& values, int page) noexcept;

/** The first free slot, or −1 when all eight hold points. */
int firstFreeSlot (const ombrel::SourceSettings& values, int page) noexcept;

//==============================================================================
/** The "Pitch" graph's vertical axis in semitones above 1 Hz: 15 Hz … 2400 Hz for
    a tuned body, ±48 semitones around the WAV's own pitch for a WAV.
*/
struct PitchAxis
{
    float lo, hi;
};

PitchAxis pitchAxis (bool playsWav) noexcept;

/** The body's pitch at a time as the graph's offsets are measured from: the
    pitch fall times the pitch envelope, in semitones, shifted by the displayed
    note's distance from 36. For a WAV the fall is taken relative to the WAV
    defaults (51 Hz, 420 Hz, 23 ms), so a WAV with those values is flat.
*/
float basePitchSemitones (const ombrel::SourceSettings& values, bool playsWav, int displayedNote, float timeMs) noexcept;

/** Where a graph value a at a time sits in the graph's band, 0 (bottom) … 1 (top):
    (a + 1) / 2 on "Body"; the base pitch plus a on the pitch axis on "Pitch".
*/
float graphHeightFraction (int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote, float timeMs,
                           float value) noexcept;

/** Where a graph value at a time is drawn. */
juce::Point<float> graphPosition (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav,
                                  int displayedNote, float timeMs, float value) noexcept;

/** Slot j holds a point within the view (time × duration ≤ V): one that is drawn and can be hit. */
bool slotShown (const Geometry& geometry, int page, const ombrel::SourceSettings& values, int slot) noexcept;

/** Where slot j's point is drawn. */
juce::Point<float> slotPosition (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav,
                                 int displayedNote, int slot) noexcept;

/** The slot in use whose point is nearest to p (at most V into the view) if nearer
    than 11 px, or −1.
*/
int hitGraphPoint (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote,
                   juce::Point<float> p) noexcept;

/** Dragging a graph point to x: the fraction of the duration it lands on, in steps
    of 0.001 and held within 0.001 … 0.999.
*/
float pointDragTime (const Geometry& geometry, float x) noexcept;

/** Another slot in use already sits within half a step of this time. */
bool timeTakenByOtherSlot (const ombrel::SourceSettings& values, int page, int slot, float time) noexcept;

/** The value a graph point dragged to height y at time fraction w stores: the body
    gain offset 2B − 1, or the pitch offset from the base curve (±48 semitones).
*/
float pointDragValue (const Geometry& geometry, int page, const ombrel::SourceSettings& values, bool playsWav, int displayedNote,
                      float time, float y) noexcept;

/** The point graph's curve: from time 0 to min(duration, V) in 192 steps, through
    every point in use on the way, sorted by time.
*/
std::vector<juce::Point<float>> graphCurve (const Geometry& geometry, int page, const ombrel::SourceSettings& values,
                                            bool playsWav, int displayedNote);

//==============================================================================
/** The five points of the envelope whose levels start at `base`: level 0 at the
    plot's bottom, 1 in the middle, 2 at the top; the middle points at their time
    fractions of the duration, the ends at 0 and the duration.
*/
std::array<juce::Point<float>, 5> envelopePoints (const Geometry& geometry, const ombrel::SourceSettings& values,
                                                  int base) noexcept;

/** The envelope point within 18 px of p (the nearest; ties to the lower index), or −1. */
int nearestEnvelopePoint (const std::array<juce::Point<float>, 5>& points, juce::Point<float> p) noexcept;

//==============================================================================
/** The value at a fraction 0 … 1 of a per-source parameter's range (linear: how a
    drag across the plot maps the mouse).
*/
float valueAcrossRange (int index, float fraction);

/** A value limited to a per-source parameter's range (NaN stays NaN). */
float limitToRange (int index, float value);

/** The band a double-click at a time places: the first free band (gain exactly
    0), otherwise the one whose time is nearest (ties to the lower band).
*/
int bandToPlace (const ombrel::SourceSettings& values, float timeMs) noexcept;

/** A band's bell across the plot: c = exp(−z² / 2) over 145 points, drawn about
    the plot's middle, ±18 dB to the edges.
*/
std::array<juce::Point<float>, bandCurvePoints> bandCurve (const Geometry& geometry, float timeMs, float gainDb,
                                                           float widthMs) noexcept;

/** The tail fade over its 33 points, from the fade's start to the duration. */
std::array<juce::Point<float>, fadeCurvePoints> fadeCurve (const Geometry& geometry, float tailFadeMs, float fadeCurve) noexcept;

//==============================================================================
/** A time marker on a page: a vertical line with a short label. */
struct Marker
{
    float timeMs;
    juce::String label;
    bool accent; ///< drawn in the accent colour, otherwise the secondary colour

    bool operator== (const Marker&) const = default;
};

/** The markers a page shows: "Fade" on "Body", "Start" and "Cut" on "Click",
    "Grit" (above 0), and each band in use on "Gain" (the selected one in accent).
*/
std::vector<Marker> markers (int page, const ombrel::SourceSettings& values, int selectedBand);

/** A marker's x (rounded), or nothing when its time lies outside 0 … V. */
std::optional<int> markerX (const Geometry& geometry, float timeMs) noexcept;

/** x of the end of a source's kick (its render's length), or nothing outside 0 … V. */
std::optional<int> kickEndX (const Geometry& geometry, const ombrel::SourceSettings& values) noexcept;

/** Where a marker's label sits: 3 px right of its line, kept inside the plot. */
juce::Rectangle<int> markerLabelArea (const Geometry& geometry, int x) noexcept;

/** The two clip lines, above and below the plot's middle by the ceiling (at most 1) × half the height. */
std::array<int, 2> clipLineYs (juce::Rectangle<int> plot, float clipCeiling) noexcept;

/** The point graph's hint, and where it sits (right-aligned at the plot's top). */
juce::String graphHint (int page, int slotsInUse);
juce::Rectangle<int> hintArea (juce::Rectangle<int> plot) noexcept;
} // namespace ombrel::editor::displays::GraphMaths
