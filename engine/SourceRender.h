#pragma once

#include "PointList.h"
#include "SourceLanes.h"
#include "SourceParameters.h"
#include "WaveSample.h"

namespace ombrel
{
/** What one source of a note keeps from the note's start: its click style,
    point lists and WAV sample. Everything starts fresh at every note, so equal
    settings always give the same kick. The running values (phase, noise,
    filters, WAV read position) live in the lanes that render the source
    (SourceLanes).
*/
struct SourceVoiceState
{
    float clickNoiseMix = 0.35f;
    float clickFreqScale = 1.0f;
    float clickDecayScale = 1.0f;
    WaveSamplePtr sample; // empty for a synthesised body
    PointList pitchPoints;
    PointList bodyPoints;
};

/** The time in ms at which a source falls silent: its Duration, or its own
    grit length when an audible grit outlasts the body.
*/
float sourceEnd (const SourceSettings& settings) noexcept;

/** Prepares a source for a new note: point lists built from the settings, the
    WAV sample moved in, the click style blended from the click texture position.
*/
void startSourceState (SourceVoiceState& state, const SourceSettings& settings, WaveSamplePtr sample) noexcept;

/** One source rendered on its own, one sample per call: the one-lane build of
    the lanes' render, for tests and reference renders. Voices render their
    sources through their lanes instead.
*/
struct SingleSource
{
    SourceVoiceState note;
    SourceLanes<float> lane; // the note's values and the running state
};

/** Starts a note: fresh running state, the source prepared as startSourceState does. */
void startSingleSource (SingleSource& source, const SourceSettings& settings, WaveSamplePtr sample) noexcept;

/** One output sample of the source at time `timeMs` (the voice's time before
    this sample's increment), its note values worked out for this call's rate
    and pitch factor. Returns 0 and leaves the running state untouched once the
    source has ended.
*/
float renderSource (SingleSource& source, const SourceSettings& settings, float timeMs, float sampleRate,
                    float pitchFactor) noexcept;

} // namespace ombrel
