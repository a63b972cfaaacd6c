#pragma once

#include "LaneMix.h"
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
    static constexpr int maxLanes = maxMorphLanes;

    SourceSettings settings[maxLanes]{};
    SourceVoiceState states[maxLanes]; // what each lane's source keeps from the note start
    float crossoverLow[maxLanes]{};
    float pitchFactor = 1.0f;
    float velocityGain = 1.0f;
    float lengthMs = 0.0f;
    int sourceCount = 0;

    /** The lanes rendered together, with their running state while the note plays. */
    SourceLanes<Float4> lanes;
    float preparedRate = 0.0f; // the rate the lanes' per-note values were computed for; 0 = not yet

    /** The lanes are rendered a block of samples ahead. blockTimesMs is the
        voice's one clock: the time of each sample of the block, each one step of
        1000 / rate after the one before, and at blockLength the time of the
        sample after the block. The voice stands at blockPosition.
    */
    float laneBlock[maxBlockSamples][maxLanes]{};
    float blockTimesMs[maxBlockSamples + 1]{};
    int blockPosition = 0;
    int blockLength = 0;

    using MorphCache = MorphCoefficients;
    MorphCache morphCache;

    /** Time since the note started, in ms: the time of the voice's next sample. */
    float elapsedMs() const noexcept { return blockTimesMs[blockPosition]; }

    bool isSounding() const noexcept { return elapsedMs() < lengthMs; }

    /** Back to the fresh, silent state; releases the samples it held. */
    void reset() noexcept;
};

/** Starts a note on the voice, cutting whatever it played.
    @param settings     one SourceSettings per lane, lane 0 = the note's first source
    @param samples      one sample pointer per lane (may be empty); moved into the voice
*/
void startVoice (VuruVoice& voice, const SourceSettings* settings, WaveSamplePtr* samples, int sourceCount, float pitchFactor,
                 float velocityGain) noexcept;

/** Renders the voice's next `numSamples` samples and adds them to mix[0 …
    numSamples−1]: every lane rendered, the lanes combined by the morph, then
    velocity and output gain, limited to ±1. The global values, mask and return
    blend hold for the whole stretch. Called for each voice in turn over the
    same stretch, a mix that starts at 0 receives exactly the per-sample sum
    ((0 + voice 0) + voice 1) + … ; how the stretches are cut does not change a
    bit of it. A silent voice returns at once; a voice that ends within the
    stretch adds nothing after its end.
*/
void renderVoice (VuruVoice& voice, const GlobalSettings& globals, float sampleRate, int mask, float returnBlend, float* mix,
                  int numSamples) noexcept;

/** The voice's next output sample (renderVoice over one sample). A silent
    voice returns 0 and does not advance.
*/
float voiceSample (VuruVoice& voice, const GlobalSettings& globals, float sampleRate, int mask, float returnBlend) noexcept;

/** Every lane's source output at the voice's current time: out[lane] for
    lane 0 … sourceCount−1, before the morph. The voice moves on by one sample.
*/
void renderLanes (VuruVoice& voice, float sampleRate, float* out) noexcept;

/** Renders the voice's lanes from its current time on, until it ends or after
    maxSamples samples, without morphing them: maxLanes floats per sample into
    lanes[], and each sample's time since the note started into timesMs[]. Mixing
    them with mixLanes from fresh low bands gives what renderVoice gives from here.
    @returns the samples written
*/
int recordLanes (VuruVoice& voice, float sampleRate, float* lanes, float* timesMs, int maxSamples) noexcept;

} // namespace ombrel
