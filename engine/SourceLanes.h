#pragma once

#include "ClickLayer.h"
#include "GritLayer.h"
#include "Noise.h"
#include "ShapingChain.h"

#include <algorithm>
#include <cstdint>

namespace ombrel
{
struct SourceVoiceState;

/** A five-point envelope followed along a note. The time only moves forward,
    so each lane keeps the segment it is in and moves on when it passes its
    end; the value is the same linear interpolation as envelope5.
*/
template <typename V>
struct EnvelopeTrack
{
    static constexpr int lanes = laneCount<V>;

    float start[(size_t) lanes] {}; // current segment: start and end time, start level,
    float end[(size_t) lanes] {};   // length and level change
    float level[(size_t) lanes] {};
    float span[(size_t) lanes] {};
    float invSpan[(size_t) lanes] {};
    float delta[(size_t) lanes] {};
    int segment[(size_t) lanes] {};
    float times[(size_t) lanes][5] {};
    float levels[(size_t) lanes][5] {};
};

/** The body's and the source's own values for a note. */
template <typename V>
struct BodyParams
{
    V endMs;       // sourceEnd
    V durationMs;  // Duration: the body length and time base of the envelopes
    V pitchFallMs; // time constant of the glide
    V glideSpanHz; // Start pitch − Fundamental
    V fundamentalHz;
    V invBodyTauMs;  // 1 / (Duration × Body decay)
    V bodyDecayStep; // the body decay's ratio from one sample to the next
    V tailFadeMs;
    V fadeCurve;
};

/** One, two or four sources of a voice rendered together, one per lane: the
    values each source keeps for the whole note, and its running state (phase,
    noise, filters, WAV read position), which lives nowhere else. A fresh
    SourceLanes holds the running state every note starts from.
*/
template <typename V>
struct SourceLanes
{
    static constexpr int lanes = laneCount<V>;
    using Mask = decltype (V() < V());

    SourceLanes() noexcept { std::fill (std::begin (noiseState), std::end (noiseState), noiseSeed); }

    BodyParams<V> body;
    ClickParams<V> click;
    GritParams<V> grit;
    ChainParams<V> chain;
    EnvelopeTrack<V> pitchEnvelope, amplitudeEnvelope, driveEnvelope;
    Mask active{};     // lanes that play a source
    Mask bodyFadeOn{}; // lanes whose grit outlasts the body
    float pitchFactor = 1.0f;
    int count = 0;
    bool anyWav = false, anyPitchPoints = false, anyBodyPoints = false, anyFadeCurve = false;

    // Running state.
    V phase{};
    V noiseSmooth{};
    uint32_t noiseState[(size_t) lanes] {};
    ChainState<V> filters;
    double samplePos[(size_t) lanes] {};
};

/** Computes everything that stays fixed during the note for `count` sources
    (their settings and started states, lane order) at a sample rate; the
    running state is left as it is. Lanes past `count` repeat lane 0 and are
    never heard.
*/
template <typename V>
void prepareSourceLanes (SourceLanes<V>& lanes, const SourceSettings* settings, const SourceVoiceState* states, int count,
                         float sampleRate, float pitchFactor) noexcept;

/** Every lane's output at the times timesMs[0 … numSamples−1] (at most
    maxBlockSamples, one sample apart, in order) into out; 0 in lanes whose
    source has ended. Each step of the render runs over the whole block, so
    that the samples' independent work overlaps.
*/
template <typename V>
void renderSourceBlock (SourceLanes<V>& lanes, const SourceVoiceState* states, const float* timesMs, int numSamples,
                        float sampleRate, V* out) noexcept;

} // namespace ombrel
