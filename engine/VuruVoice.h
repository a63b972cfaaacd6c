#pragma once

#include "Morph.h"
#include "SourceLanes.h"
#include "SourceRender.h"

namespace ombrel
{
/** One of the instrument's twelve voices. It plays one, two or four sources in
    its lanes and owns copies of everything it plays, so later edits never reach
    a sounding kick.
*/
struct VuruVoice
{
    static constexpr int maxLanes = 4;

    SourceSettings settings[maxLanes] {};
    SourceVoiceState states[maxLanes];
    float crossoverLow[maxLanes] {};
    float elapsedMs = 0.0f;
    float pitchFactor = 1.0f;
    float velocityGain = 1.0f;
    float lengthMs = 0.0f;
    int sourceCount = 0;

    /** The lanes rendered together. While the note plays, the lanes' running
        state (phase, noise, filters, WAV position) lives here rather than in
        `states`, which keep what was set at the note start.
    */
    SourceLanes<Float4> lanes;
    float preparedRate = 0.0f; // the rate the lanes' per-note values were computed for; 0 = not yet

    /** The lanes are rendered a block of samples ahead; renderLanes hands them out one by one. */
    float laneBlock[maxBlockSamples][maxLanes] {};
    int blockPosition = 0;
    int blockLength = 0;

    /** The morph's coefficients for the global values they were last worked out
        for: recomputed only when those values change.
    */
    struct MorphCache
    {
        static constexpr float unset = -1.0e30f;

        float crossoverHz = unset, sampleRate = unset, crossoverMix = 0.0f; // 1 − e^(−2π × crossover / rate)
        float position = unset, lowPosition = unset, returnBlend = unset;
        int mask = -1, count = -1;
        MorphBlend main, low;
    };

    MorphCache morphCache;

    bool isSounding() const noexcept { return elapsedMs < lengthMs; }

    /** Back to the fresh, silent state; releases the samples it held. */
    void reset() noexcept;
};

/** Starts a note on the voice, cutting whatever it played.
    @param settings     one SourceSettings per lane, lane 0 = the note's first source
    @param samples      one sample pointer per lane (may be empty); moved into the voice
*/
void startVoice (VuruVoice& voice, const SourceSettings* settings, WaveSamplePtr* samples, int sourceCount, float pitchFactor,
                 float velocityGain) noexcept;

/** Every lane's source output at the voice's current time: out[lane] for
    lane 0 … sourceCount−1. The lanes move on by one sample; the caller advances
    the voice's time (elapsedMs += 1000 / sampleRate), as voiceSample does.
*/
void renderLanes (VuruVoice& voice, float sampleRate, float* out) noexcept;

/** The voice's next output sample: every lane rendered, the lanes combined by the
    morph, then velocity and output gain, limited to ±1. A silent voice returns 0
    and does not advance.
*/
float voiceSample (VuruVoice& voice, const GlobalSettings& globals, float sampleRate, int mask, float returnBlend) noexcept;

} // namespace ombrel
