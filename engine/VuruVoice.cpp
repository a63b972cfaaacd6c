/*
 * A voice renders all its source lanes a block ahead into laneBlock, one row of lane values per
 * output sample, and then hands out, mixes or records those rows from blockPosition on. startVoice
 * resets the voice, copies the settings and sets lengthMs to the latest source end. The lanes'
 * per-note values wait for the first render, where the rate is known. Every entry point calls
 * ensureBlock before reading a row. renderVoice and recordLanes stop at the first sample whose
 * time reaches lengthMs.
 */
#include "VuruVoice.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
// Zeroing blockTimesMs, blockPosition and lengthMs makes elapsedMs 0 and isSounding false. A
// preparedRate of 0 makes the next render recompute the lanes' per-note values.
void VuruVoice::reset() noexcept
{
    for (auto& s : settings)
        s.fill (0.0f);

    for (auto& s : states)
        s = SourceVoiceState{};

    std::fill (std::begin (crossoverLow), std::end (crossoverLow), 0.0f);
    pitchFactor = 1.0f;
    velocityGain = 1.0f;
    lengthMs = 0.0f;
    sourceCount = 0;
    lanes = SourceLanes<Float4>{};
    preparedRate = 0.0f;
    std::fill (std::begin (blockTimesMs), std::end (blockTimesMs), 0.0f);
    blockPosition = 0;
    blockLength = 0;
    morphCache = MorphCache{};
}

// The caller's sample pointers are moved from, so samples[0 … sourceCount−1] are empty afterwards.
// Lanes from sourceCount up keep reset()'s zeroed settings and fresh states.
void startVoice (VuruVoice& voice, const SourceSettings* settings, WaveSamplePtr* samples, int sourceCount, float pitchFactor,
                 float velocityGain) noexcept
{
    voice.reset();
    voice.sourceCount = sourceCount;
    voice.pitchFactor = pitchFactor;
    voice.velocityGain = velocityGain;

    for (int lane = 0; lane < sourceCount; ++lane)
    {
        voice.settings[lane] = settings[lane];
        startSourceState (voice.states[lane], voice.settings[lane], std::move (samples[lane]));
        voice.lengthMs = std::max (voice.lengthMs, sourceEnd (voice.settings[lane]));
    }
}

namespace
{
    /** Renders the lanes' next block, from the voice's current time on. */
    void renderNextBlock (VuruVoice& v, float sampleRate) noexcept
    {
        // The per-note values are computed at the first sample (the rate is only
        // known here), and again should the rate change.
        if (v.preparedRate != sampleRate)
        {
            prepareSourceLanes (v.lanes, v.settings, v.states, v.sourceCount, sampleRate, v.pitchFactor);
            v.preparedRate = sampleRate;
        }

        auto& times = v.blockTimesMs;
        // Slot blockPosition holds the time of the voice's next sample. After a used-up block it
        // is the entry at blockLength, one step past the last sample. After a rate change
        // mid-block it is the first unplayed sample, and the rest of the old block is dropped.
        // After reset it is 0.
        times[0] = times[v.blockPosition];

        // Each time is the previous one plus a step, not k × step, and it carries on from block to
        // block, so the clock is one running sum. At 48000 Hz each step adds about 0.0208 ms. The
        // extra entry at maxBlockSamples is where the next block starts.
        for (int k = 1; k <= maxBlockSamples; ++k)
            times[k] = times[k - 1] + 1000.0f / sampleRate;

        Float4 block[maxBlockSamples];
        renderSourceBlock (v.lanes, v.states, times, maxBlockSamples, sampleRate, block);

        for (int k = 0; k < maxBlockSamples; ++k)
            block[k].store (v.laneBlock[k]);

        v.blockPosition = 0;
        v.blockLength = maxBlockSamples;
    }

    /** The block holding the voice's next sample, rendered when needed. */
    void ensureBlock (VuruVoice& v, float sampleRate) noexcept
    {
        // A changed rate forces a render at once, even mid-block, so no row is read from lanes
        // prepared for another rate.
        if (v.blockPosition >= v.blockLength || v.preparedRate != sampleRate)
            renderNextBlock (v, sampleRate);
    }

    /** The lanes of samples first … end−1 of the current block combined by the
        morph, then gained and limited, added to mix[0 …].
    */
    void mixBlockSamples (VuruVoice& v, const GlobalSettings& g, const MorphCoefficients* morph, float returnBlend, int first,
                          int end, float* mix) noexcept
    {
        LaneMixInput input;
        // The rows of laneBlock lie end to end, maxLanes floats each, so row `first` starts first
        // × maxLanes floats in.
        input.lanes = &v.laneBlock[0][0] + first * VuruVoice::maxLanes;
        input.timesMs = v.blockTimesMs + first;
        input.numSamples = end - first;
        input.laneCount = v.sourceCount;
        input.velocityGain = v.velocityGain;
        mixLanes (input, g, morph, returnBlend, v.crossoverLow, mix);
    }
} // namespace

void renderVoice (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask, float returnBlend, float* mix,
                  int numSamples) noexcept
{
    if (! v.isSounding())
        return;

    // The morph is worked out once for the whole stretch, and only for two or more sources; with
    // one source mixLanes gets nullptr.
    const auto* morph =
        v.sourceCount > 1 ? &updateMorph (v.morphCache, g, sampleRate, mask, returnBlend, v.sourceCount) : nullptr;

    while (numSamples > 0 && v.isSounding())
    {
        ensureBlock (v, sampleRate);

        // This block's samples within the stretch, up to the voice's end.
        const int first = v.blockPosition;
        const int last = std::min (v.blockLength, first + numSamples);
        int end = first;

        // The loop always advances. The voice sounds, so the sample at `first` is before lengthMs,
        // and ensureBlock leaves `first` below blockLength. Example: with lengthMs 10 and samples
        // at 9.98 and 10.0 ms, end stops at the 10.0 ms sample and blockPosition moves there.
        // isSounding then turns false, and the rest of mix is left as it was.
        while (end < last && v.blockTimesMs[end] < v.lengthMs)
            ++end;

        mixBlockSamples (v, g, morph, returnBlend, first, end, mix);
        v.blockPosition = end;
        mix += end - first;
        numSamples -= end - first;
    }
}

float voiceSample (VuruVoice& v, const GlobalSettings& g, float sampleRate, int mask, float returnBlend) noexcept
{
    if (! v.isSounding())
        return 0.0f;

    // Adding to −0 leaves every value exactly as it is, −0 included.
    float y = -0.0f;
    renderVoice (v, g, sampleRate, mask, returnBlend, &y, 1);
    return y;
}

void renderLanes (VuruVoice& v, float sampleRate, float* out) noexcept
{
    if (v.sourceCount <= 0)
        return;

    ensureBlock (v, sampleRate);
    // The row of the current sample is read, then blockPosition moves one on. Once it reaches
    // blockLength, the next call's ensureBlock renders a new block. Only the first sourceCount
    // entries are copied out.
    const float* lanes = v.laneBlock[v.blockPosition++];

    for (int i = 0; i < v.sourceCount; ++i)
        out[i] = lanes[i];
}

int recordLanes (VuruVoice& v, float sampleRate, float* lanes, float* timesMs, int maxSamples) noexcept
{
    int written = 0;

    // Zero is returned at once for a voice with no sources or one that has ended.
    while (written < maxSamples && v.sourceCount > 0 && v.isSounding())
    {
        ensureBlock (v, sampleRate);

        // This block's samples, up to the voice's end.
        const int last = std::min (v.blockLength, v.blockPosition + (maxSamples - written));

        for (; v.blockPosition < last && v.blockTimesMs[v.blockPosition] < v.lengthMs; ++v.blockPosition, ++written)
        {
            // Each written sample takes maxLanes floats of lanes[], whatever sourceCount is, so
            // lanes[] must hold maxSamples × maxLanes floats.
            std::copy_n (v.laneBlock[v.blockPosition], VuruVoice::maxLanes, lanes + written * VuruVoice::maxLanes);
            timesMs[written] = v.blockTimesMs[v.blockPosition];
        }
    }

    return written;
}

} // namespace ombrel
