/*
 * Renders one, two or four sources of a voice side by side, one per lane. prepareSourceLanes fills
 * the values that stay fixed for the note from each source's settings and started state: body,
 * click, grit, chain values, the three five-point envelopes and the flags that switch on optional
 * paths. renderBlock then runs each stage over the whole block in turn: envelopes, body oscillator
 * and noise, fades, the layer sum, the shaping chain and the ceiling. The phase, noise, filter
 * states and WAV read positions in SourceLanes carry from block to block, and the envelope tracks
 * only move forward, so blocks must be rendered in time order after a prepare.
 */
#include "SourceLanes.h"

#include "BodyCurves.h"
#include "SourceRender.h"
#include "WideMath.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ombrel
{
namespace
{
    constexpr float twoPi = 6.28318530717958647692f;

    //==============================================================================
    template <typename V>
    void setSegment (EnvelopeTrack<V>& e, int lane, int k) noexcept
    {
        const auto& times = e.times[lane];
        const auto& levels = e.levels[lane];
        e.segment[lane] = k;
        e.start[lane] = times[k];
        e.end[lane] = times[k + 1];
        e.level[lane] = levels[k];
        e.span[lane] = times[k + 1] - times[k];
        e.invSpan[lane] = 1.0f / e.span[lane];
        e.delta[lane] = levels[k + 1] - levels[k];
    }

    template <typename V>
    void setEnvelopeLane (EnvelopeTrack<V>& e, int lane, const SourceSettings& p, int base) noexcept
    {
        for (int i = 0; i < 5; ++i)
            e.levels[lane][i] = p[(size_t) (base + i)];

        e.times[lane][0] = 0.0f;
        e.times[lane][1] = p[(size_t) base + 5];
        e.times[lane][2] = p[(size_t) base + 6];
        e.times[lane][3] = p[(size_t) base + 7];
        e.times[lane][4] = 1.0f;
        setSegment (e, lane, 0);
    }

    /** Moves each lane on to the segment that holds f: the first whose end is not before f. */
    template <typename V>
    inline void followEnvelope (EnvelopeTrack<V>& e, V f) noexcept
    {
        // One vector compare first checks whether any lane has passed its segment's end, and only
        // then are lanes walked one by one. The search starts at the current segment and never
        // goes back, so f must not decrease between calls. A value equal to a segment's end stays
        // in that segment, and k stops at 3, the last segment.
        if (anyOf (f > loadLanes (e.end, V{})))
        {
            for (int lane = 0; lane < laneCount<V>; ++lane)
            {
                const float fl = laneOf (f, lane);
                int k = e.segment[lane];

                while (k < 3 && fl > e.times[lane][k + 1])
                    ++k;

                setSegment (e, lane, k);
            }
        }
    }

    /** The envelope at f[0 … n−1] (rising) into out. Where the block stays in
        one segment in every lane, the segment is read once.
    */
    template <typename V, bool exact>
    inline void envelopeBlock (EnvelopeTrack<V>& e, const V* f, int n, V* out) noexcept
    {
        // Moves to the segment of the first sample. If the last sample still lies inside it in
        // every lane, the segment values are loaded once (below); otherwise every sample follows
        // the track again.
        followEnvelope (e, f[0]);

        if (anyOf (f[n - 1] > loadLanes (e.end, V{})))
        {
            for (int k = 0; k < n; ++k)
            {
                followEnvelope (e, f[k]);

                // The exact build divides by the span and keeps the product unfused; the other
                // build multiplies by the cached reciprocal. renderBlock uses the exact build for
                // the pitch envelope and the other for amplitude and drive.
                if constexpr (exact)
                    out[k] = loadLanes (e.level, V{})
                             + unfused ((f[k] - loadLanes (e.start, V{})) / loadLanes (e.span, V{}) * loadLanes (e.delta, V{}));
                else
                    out[k] = loadLanes (e.level, V{})
                             + (f[k] - loadLanes (e.start, V{})) * loadLanes (e.invSpan, V{}) * loadLanes (e.delta, V{});
            }

            return;
        }

        const V level = loadLanes (e.level, V{}), start = loadLanes (e.start, V{}), delta = loadLanes (e.delta, V{});
        // One register holds either the span or its reciprocal, chosen at compile time by exact.
        const V span = loadLanes (exact ? e.span : e.invSpan, V{});

        for (int k = 0; k < n; ++k)
        {
            if constexpr (exact)
                out[k] = level + unfused ((f[k] - start) / span * delta);
            else
                out[k] = level + (f[k] - start) * span * delta;
        }
    }

    //==============================================================================
    inline float whiteNoise (uint32_t* state, float) noexcept
    {
        // The scalar build takes one step of the lane's generator and keeps only its white output;
        // the second argument receives output not needed here.
        float unused = 0.0f;
        return noiseStep (state[0], unused).white;
    }

    template <FourLanes V>
    inline V whiteNoise (uint32_t* state, V) noexcept
    {
        // The four-lane build advances all four lanes' noise states together.
        return xorshiftWhite (state, V{});
    }

    template <typename V>
    inline V pitchPointFactor (const SourceLanes<V>& L, const SourceVoiceState* states, V f) noexcept
    {
        // Per lane, the pitch points' curve at f is read as semitones and turned into a ratio
        // 2^(st / 12): +12 gives 2, −12 gives 0.5. Lanes past count, or with fewer than three
        // points, give 1.
        return perLane (f,
                        [&] (int lane, float fl)
                        {
                            const auto& points = states[lane].pitchPoints;
                            return lane < L.count && points.count >= 3 ? std::exp2 (evalPoints (points, fl) / 12.0f) : 1.0f;
                        });
    }

    template <typename V>
    inline V bodyPointGain (const SourceLanes<V>& L, const SourceVoiceState* states, V f) noexcept
    {
        // Per lane, the body points' curve at f as an added gain, applied as 1 + gain. Lanes past
        // count, or with fewer than three points, add 0.
        return perLane (f,
                        [&] (int lane, float fl)
                        {
                            const auto& points = states[lane].bodyPoints;
                            return lane < L.count && points.count >= 3 ? evalPoints (points, fl) : 0.0f;
                        });
    }

    /** The WAV bodies: linear interpolation at the read position, which then
        moves on by `rate` (the pitch curve's ratio to the default curve) times
        the pitch multiplier. Silent past the last sample.
    */
    template <typename V>
    inline V wavBodies (SourceLanes<V>& L, const SourceVoiceState* states, V body, V rate, V mult, float sampleRate) noexcept
    {
        return perLane (body,
                        [&] (int lane, float sine)
                        {
                            // Lanes past count, or without a sample, keep the decayed oscillator
                            // value passed in. WAV lanes return the sample value instead, without
                            // the body decay.
                            if (lane >= L.count || states[lane].sample == nullptr)
                                return sine;

                            const auto& wave = *states[lane].sample;
                            const auto n = wave.samples.size();
                            double& pos = L.samplePos[lane];

                            // Past the end, or a position made from a rate that is
                            // not a number: silence, never an index.
                            if (! (pos >= 0.0 && pos < (double) n))
                                return 0.0f;

                            const auto i = (size_t) pos;
                            const float s0 = wave.samples[i];
                            // Since pos < n, n is at least 1 here. The next index is held at n −
                            // 1, so the last sample interpolates with itself.
                            const float s1 = wave.samples[std::min (i + 1, n - 1)];
                            const float b = s0 + (s1 - s0) * (float) (pos - (double) i);

                            // The step is worked out in float; the position accumulates in double.
                            // Example: rate 1, multiplier 1, a 48 kHz wave played at 44.1 kHz
                            // moves about 1.088 samples per output sample.
                            pos += (double) (laneOf (rate, lane) * laneOf (mult, lane) * wave.sampleRate / sampleRate);
                            return b;
                        });
    }
} // namespace

//==============================================================================
template <typename V>
void prepareSourceLanes (SourceLanes<V>& L, const SourceSettings* settings, const SourceVoiceState* states, int count,
                         float sampleRate, float pitchFactor) noexcept
{
    constexpr int lanes = laneCount<V>;
    bool active[lanes] {}, bodyFadeOn[lanes] {};
    int driveStyles[3][lanes] {};
    int clipCharacters[lanes] {};

    L.count = count;
    L.pitchFactor = pitchFactor;
    L.anyWav = L.anyPitchPoints = L.anyBodyPoints = L.anyFadeCurve = false;

    for (int lane = 0; lane < lanes; ++lane)
    {
        // Lanes past count copy source 0, so every lane holds usable values; the active mask keeps
        // them silent.
        const int source = lane < count ? lane : 0;
        const auto& p = settings[source];
        const auto& s = states[source];

        BodyParams<float> body;
        body.endMs = sourceEnd (p);
        body.durationMs = p[sp::duration];
        body.pitchFallMs = p[sp::pitchFall];
        body.glideSpanHz = p[sp::startPitch] - p[sp::fundamental];
        body.fundamentalHz = p[sp::fundamental];
        // Example: Duration 200 ms and Body decay 0.5 give tau = 100 ms. At 48 kHz a sample is
        // 0.0208 ms, so the step is e^(−0.000208) ≈ 0.99979.
        body.invBodyTauMs = 1.0f / (p[sp::duration] * p[sp::bodyDecay]);
        body.bodyDecayStep = std::exp (-(1000.0f / sampleRate) * body.invBodyTauMs);
        body.tailFadeMs = p[sp::tailFade];
        body.fadeCurve = p[sp::fadeCurve];
        putLane (L.body, lane, body);

        // The click uses the style blend worked out once at note start by startSourceState.
        putLane (L.click, lane, makeClickParams ({ s.clickNoiseMix, s.clickFreqScale, s.clickDecayScale }, p, sampleRate));
        putLane (L.grit, lane, makeGritParams (p, sampleRate));
        putLane (L.chain.values, lane, makeChainValues (p, sampleRate));

        // Styles and characters are collected per lane, because finishChainParams needs every
        // lane's choices at once.
        driveStyles[0][lane] = knownDriveStyle (choiceIndex (p[sp::driveStyle]));
        driveStyles[1][lane] = knownDriveStyle (choiceIndex (p[sp::driveStyle2]));
        driveStyles[2][lane] = knownDriveStyle (choiceIndex (p[sp::driveStyle3]));
        clipCharacters[lane] = knownClipCharacter (choiceIndex (p[sp::clipCharacter]));

        setEnvelopeLane (L.pitchEnvelope, lane, p, sp::pitchEnvelope);
        setEnvelopeLane (L.amplitudeEnvelope, lane, p, sp::amplitudeEnvelope);
        setEnvelopeLane (L.driveEnvelope, lane, p, sp::driveEnvelope);

        active[lane] = lane < count;
        // sourceEnd exceeds Duration only when the grit outlasts the body, and only those lanes
        // get the body's tail fade.
        bodyFadeOn[lane] = body.endMs > body.durationMs;

        // The flags are OR'd over active lanes only; the render skips each optional path while its
        // flag is false.
        if (active[lane])
        {
            L.anyWav = L.anyWav || s.sample != nullptr;
            L.anyPitchPoints = L.anyPitchPoints || s.pitchPoints.count >= 3;
            L.anyBodyPoints = L.anyBodyPoints || s.bodyPoints.count >= 3;
            L.anyFadeCurve = L.anyFadeCurve || p[sp::fadeCurve] != 1.0f;
        }
    }

    // This runs after the loop because the chain's shaper sets and on-flags summarise all lanes.
    finishChainParams (L.chain, driveStyles, clipCharacters);
    L.active = maskOfLanes (active, V{});
    L.bodyFadeOn = maskOfLanes (bodyFadeOn, V{});
}

/** The render itself; renderSourceBlock picks the build that runs it. */
template <typename V>
static inline void renderBlock (SourceLanes<V>& L, const SourceVoiceState* states, const float* times, int n, float sampleRate,
                                V* out) noexcept
{
    using Mask = typename SourceLanes<V>::Mask;
    const auto& b = L.body;

    V t[maxBlockSamples];
    Mask live[maxBlockSamples];
    bool anyLive = false;

    // A lane is live while it is active and t is before its end. Blocks with no live sample return
    // zeros without advancing phase, noise or filters.
    for (int k = 0; k < n; ++k)
    {
        t[k] = V (times[k]);
        live[k] = (t[k] < b.endMs) & L.active;
        anyLive = anyLive || anyOf (live[k]);
    }

    if (! anyLive)
    {
        for (int k = 0; k < n; ++k)
            out[k] = V (0.0f);

        return;
    }

    V f[maxBlockSamples];

    // f is time as a fraction of Duration, held at 1. With Duration 200 ms, t = 50 gives 0.25 and
    // t = 300 gives 1.
    for (int k = 0; k < n; ++k)
        f[k] = vmin (t[k] / b.durationMs, V (1.0f));

    // Body oscillator: the glide times the pitch multiplier, never above 0.45 of
    // the rate. The phase sums the increments, so they are computed exactly as
    // the formulas read.
    V mult[maxBlockSamples], glide[maxBlockSamples], sine[maxBlockSamples];

    // The multiplier is the pitch envelope level × the voice's pitch factor × the pitch points'
    // ratio.
    envelopeBlock<V, true> (L.pitchEnvelope, f, n, mult);

    for (int k = 0; k < n; ++k)
        mult[k] = mult[k] * L.pitchFactor;

    if (L.anyPitchPoints)
        for (int k = 0; k < n; ++k)
            mult[k] = mult[k] * pitchPointFactor (L, states, f[k]);

    // The phase and the noise carry state from sample to sample; one loop lets
    // their steps overlap with the exp and sine of the neighbouring samples.
    V white[maxBlockSamples], smooth[maxBlockSamples];

    for (int k = 0; k < n; ++k)
    {
        glide[k] = glideHz (t[k], b.pitchFallMs, b.glideSpanHz, b.fundamentalHz);
        // The increment is in cycles per sample. Example: 1000 Hz × 1 at 48 kHz gives 0.0208, well
        // under the 0.45 cap.
        const V increment = vmin (glide[k] * mult[k] / sampleRate, V (0.45f));
        const V advanced = L.phase + increment;
        L.phase = advanced - truncate (advanced); // advanced ≥ 0, so this is its floor
        sine[k] = fastSin (twoPi * L.phase);

        // Noise: one step per sample.
        white[k] = whiteNoise (L.noiseState, V{});
        // A one-pole smoothing of the white noise with coefficient 0.12; the click and grit layers
        // read both outputs.
        L.noiseSmooth = L.noiseSmooth + (white[k] - L.noiseSmooth) * 0.12f;
        smooth[k] = L.noiseSmooth;
    }

    // Fades: the body's own tail fade when the grit outlasts it, and the whole
    // source's fade-out before its end with a 0.8 ms fade-in. Further than Tail
    // fade from its end a ramp is exactly 1, past the end exactly 0; lanes that
    // do not sound during the block need no fade.
    V bodyFade[maxBlockSamples], outFade[maxBlockSamples];
    // Lanes already ended at the block's start, or inactive, need no fade.
    const auto silentLanes = (t[0] >= b.endMs) | ! L.active;
    // The times rise, so if every sounding lane is still at least Tail fade from its end at the
    // last sample, it is so throughout the block. The first 0.8 ms always needs the fade-in.
    const bool outFadeIsOne = times[0] >= 0.8f && allOf ((b.endMs - t[n - 1] >= b.tailFadeMs) | silentLanes);
    const bool bodyFadeIsOne =
        ! anyOf (L.bodyFadeOn) || allOf ((b.durationMs - t[n - 1] >= b.tailFadeMs) | ! L.bodyFadeOn | silentLanes);

    const auto ramp = [&] (V toEnd) { return fadeRamp (toEnd, b.tailFadeMs, b.fadeCurve, L.anyFadeCurve); };

    if (! outFadeIsOne)
        for (int k = 0; k < n; ++k)
            outFade[k] = times[k] >= 0.8f ? ramp (b.endMs - t[k]) : vmin (ramp (b.endMs - t[k]), t[k] / 0.8f);

    if (! bodyFadeIsOne)
        for (int k = 0; k < n; ++k)
            bodyFade[k] = select (L.bodyFadeOn, ramp (b.durationMs - t[k]), V (1.0f));

    // The layer sum: click + body × (1 + body gain) × amplitude × body fade + grit.
    // The decays run from their values at the block's start, one ratio per
    // sample (the samples are evenly spaced).
    V x[maxBlockSamples];
    // Each block restarts the decay from fastExp at its first time, so the per-sample ratio's
    // rounding does not build up across blocks.
    V bodyDecay = fastExp (-t[0] * b.invBodyTauMs);

    for (int k = 0; k < n; ++k)
    {
        x[k] = bodyDecay * sine[k];
        bodyDecay = bodyDecay * b.bodyDecayStep;
    }

    if (L.anyWav)
        for (int k = 0; k < n; ++k)
            x[k] = wavBodies (L, states, x[k], wavRate (glide[k], t[k]), mult[k], sampleRate);

    if (L.anyBodyPoints)
        for (int k = 0; k < n; ++k)
            x[k] = x[k] * (1.0f + bodyPointGain (L, states, f[k]));

    V amplitude[maxBlockSamples];
    envelopeBlock<V, false> (L.amplitudeEnvelope, f, n, amplitude);

    // bodyFade is filled with 1 because clickLayer reads it below.
    if (bodyFadeIsOne)
    {
        for (int k = 0; k < n; ++k)
        {
            x[k] = x[k] * amplitude[k];
            bodyFade[k] = V (1.0f);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
            x[k] = x[k] * amplitude[k] * bodyFade[k];
    }

    // The click only where some lane's click sounds during the block.
    if (! allOf (clickSilent (L.click, t[0]) & clickSilent (L.click, t[n - 1])))
    {
        V envelope = clickEnvelope (L.click, t[0]);

        for (int k = 0; k < n; ++k)
        {
            x[k] = clickLayer (L.click, t[k], envelope, white[k], smooth[k], bodyFade[k]) + x[k];
            envelope = envelope * L.click.decayStep;
        }
    }

    // Grit runs unless every lane is muted; each part is switched on when some lane needs it. The
    // end ramp is skipped only when every lane has no own duration or ends at least 8 ms after the
    // block.
    if (! allOf (L.grit.mute >= 0.5f))
    {
        GritParts parts;
        parts.texture = anyOf (L.grit.textureX != 0.0f);
        parts.endRamp = ! allOf ((L.grit.ownDurationMs <= 0.0f) | (L.grit.endMs - t[n - 1] >= 8.0f));
        parts.mute = anyOf (L.grit.mute >= 0.5f);
        V decay = gritDecay (L.grit, t[0]);

        for (int k = 0; k < n; ++k)
        {
            x[k] = x[k] + gritLayer (L.grit, t[k], decay, white[k], smooth[k], parts);
            decay = decay * L.grit.decayStep;
        }
    }

    // The shaping chain, then the ceiling and the source's fade.
    V driveEnvelope[maxBlockSamples];

    // The drive envelope is filled only when a stage is on, because shapeChainBlock reads it only
    // then.
    if (L.chain.stageOn[0] || L.chain.stageOn[1] || L.chain.stageOn[2])
        envelopeBlock<V, false> (L.driveEnvelope, f, n, driveEnvelope);

    shapeChainBlock (L.filters, L.chain, x, t, driveEnvelope, n);

    // Since the times rise, a lane that is live at the last sample is live throughout, so the
    // first case needs no select.
    if (outFadeIsOne && allOf (live[n - 1]))
        for (int k = 0; k < n; ++k)
            out[k] = L.chain.values.ceiling * x[k];
    else if (outFadeIsOne)
        for (int k = 0; k < n; ++k)
            out[k] = select (live[k], L.chain.values.ceiling * x[k], V (0.0f));
    else
        for (int k = 0; k < n; ++k)
            out[k] = select (live[k], L.chain.values.ceiling * outFade[k] * x[k], V (0.0f));
}

#if OMBREL_HAS_WIDE_MATH
/** The same render compiled for AVX2 + FMA, everything it calls inlined into it. */
OMBREL_WIDE_MATH_FUNCTION static void renderBlockWide (SourceLanes<Float4>& L, const SourceVoiceState* states, const float* times,
                                                       int n, float sampleRate, Float4* out) noexcept
{
    renderBlock (L, states, times, n, sampleRate, out);
}
#endif

template <typename V>
void renderSourceBlock (SourceLanes<V>& L, const SourceVoiceState* states, const float* times, int n, float sampleRate,
                        V* out) noexcept
{
#if OMBREL_HAS_WIDE_MATH
    if constexpr (std::is_same_v<V, Float4>)
    {
        // The runtime check picks the AVX2 + FMA build; only the Float4 instantiation has one.
        if (useWideMath())
        {
            renderBlockWide (L, states, times, n, sampleRate, out);
            return;
        }
    }
#endif

    renderBlock (L, states, times, n, sampleRate, out);
}

// Explicit builds: float for one source, Float4 for four lanes.
template void prepareSourceLanes<float> (SourceLanes<float>&, const SourceSettings*, const SourceVoiceState*, int, float,
                                         float) noexcept;
template void prepareSourceLanes<Float4> (SourceLanes<Float4>&, const SourceSettings*, const SourceVoiceState*, int, float,
                                          float) noexcept;
template void renderSourceBlock<float> (SourceLanes<float>&, const SourceVoiceState*, const float*, int, float, float*) noexcept;
template void renderSourceBlock<Float4> (SourceLanes<Float4>&, const SourceVoiceState*, const float*, int, float,
                                         Float4*) noexcept;

#if OMBREL_USE_SSE2
// The build that processors without SSE2 run, kept working by the tests.
template void prepareSourceLanes<PortableFloat4> (SourceLanes<PortableFloat4>&, const SourceSettings*, const SourceVoiceState*,
                                                  int, float, float) noexcept;
template void renderSourceBlock<PortableFloat4> (SourceLanes<PortableFloat4>&, const SourceVoiceState*, const float*, int, float,
                                                 PortableFloat4*) noexcept;
#endif

} // namespace ombrel
