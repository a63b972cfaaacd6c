#pragma once

#include "PointList.h"
#include "SourceParameters.h"
#include "WaveSample.h"

#include <cstdint>

namespace ombrel
{
/** Running state of one source inside a voice. Everything starts fresh at
    every note, so equal settings always give the same kick. A sounding voice
    keeps the running values (phase, filters, noise, WAV position) in its lanes
    (VuruVoice::lanes); renderSource reads and writes them here.
*/
struct SourceVoiceState
{
    float phase = 0.0f;         // body oscillator phase in cycles, 0 ≤ phase < 1
    float lowpassState = 0.0f;  // one-pole low-pass
    float noiseSmooth = 0.0f;   // smoothed noise
    float eqLow = 0.0f;         // peaking EQ, low state
    float eqBand = 0.0f;        // peaking EQ, band state
    float clickNoiseMix = 0.35f;
    float clickFreqScale = 1.0f;
    float clickDecayScale = 1.0f;
    WaveSamplePtr sample;       // empty for a synthesised body
    double samplePos = 0.0;     // WAV read position in samples
    PointList pitchPoints;
    PointList bodyPoints;
    uint32_t noiseState = 0x12345678u;
};

/** The time in ms at which a source falls silent: its Duration, or its own
    grit length when an audible grit outlasts the body.
*/
float sourceEnd (const SourceSettings& settings) noexcept;

/** The WAV body's playback-speed ratio: 1 under the default pitch curve,
    otherwise the source's pitch curve divided by the default one.
*/
float wavRate (const SourceSettings& settings, float timeMs) noexcept;

/** The fade applied by ramp(x): linear over Tail fade ms, raised to Fade curve. */
float fadeRamp (float remainingMs, float tailFadeMs, float fadeCurve) noexcept;

/** Prepares a lane's state for a new note: fresh state, point lists built from
    the settings, the WAV sample moved in, the click style blended from the
    click texture position.
*/
void startSourceState (SourceVoiceState& state, const SourceSettings& settings, WaveSamplePtr sample) noexcept;

/** One output sample of one source at time `timeMs` (the voice's time before
    this sample's increment). Returns 0 and leaves the state untouched once the
    source has ended. It runs the same render as a voice's lanes, working out
    the note's values on every call; voices render through their lanes instead.
*/
float renderSource (SourceVoiceState& state, const SourceSettings& settings, float timeMs, float sampleRate, float pitchFactor) noexcept;

} // namespace ombrel
