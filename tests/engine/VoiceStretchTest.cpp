/*
 * Checks that renderVoice, called on stretches of random length, adds exactly the same floats to a
 * shared mix as PerSampleVoice, which recomputes each sample from the lane formulas.
 * compareStretchesWithSamples drives both sides in step. Each note of a Session starts on the same
 * voice slot on both sides at the same sample, and no stretch crosses a note start. Global values,
 * mask and return blend change only before a stretch, so both sides see one setting for its whole
 * length. The parameterised suite runs every session twice, once with wide math allowed and once
 * without, and a second test covers idle voices and voices ending inside a stretch.
 */
#include "EngineFixtures.h"
#include "Morph.h"
#include "VuruVoice.h"
#include "WideMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ombrel;

/*  Voices rendered in stretches (renderVoice) against the same voices rendered
    sample by sample as the morph's formulas read: each lane's next sample from
    renderLanes, the lanes' low bands, the blend, match level, clean attack,
    velocity and output gain, the limit. Several voices are mixed in order,
    stretches have random lengths, and the global values change between some of
    them. Every sample of the mix must agree bit for bit.
*/

namespace
{
/** One voice sample by sample, the morph worked out from the formulas. */
struct PerSampleVoice
{
    // low holds one low-pass state per lane; it carries over from sample to sample and must be
    // zeroed whenever a new note starts on this voice.
    VuruVoice voice;
    float low[VuruVoice::maxLanes] {};

    // Returns 0 once the voice has stopped sounding; the elapsed time is taken before renderLanes
    // is called for this sample, so the clean-attack weight uses the time at the start of the
    // sample.
    float next (const GlobalSettings& g, float rate, int mask, float returnBlend)
    {
        if (! voice.isSounding())
            return 0.0f;

        const float t = voice.elapsedMs();
        float s[VuruVoice::maxLanes] {};
        // With a single source nothing below applies: the voice's output is lane 0 alone, and the
        // low-pass states are not updated.
        renderLanes (voice, rate, s);
        float c = s[0];

        if (voice.sourceCount > 1)
        {
            // Each lane's low band: a one-pole low-pass at the crossover.
            const float mix = 1.0f - std::exp (g[gp::crossoverHz] * -6.28318530717958647692f / rate);

            // Every lane up to maxLanes is filtered, whatever sourceCount is.
            for (int lane = 0; lane < VuruVoice::maxLanes; ++lane)
                low[lane] = low[lane] + (s[lane] - low[lane]) * mix;

            // morphBlend gives the two lane indices to blend and the fraction between them; the
            // low band follows lowMorph only while splitMorph is above 0.5, otherwise both bands
            // use the same morph.
            const auto main = morphBlend (g[gp::morph], voice.sourceCount, mask, returnBlend);
            const auto lowBand =
                morphBlend (g[gp::splitMorph] > 0.5f ? g[gp::lowMorph] : g[gp::morph], voice.sourceCount, mask, returnBlend);
            const int i0 = main.first, i1 = main.second, j0 = lowBand.first, j1 = lowBand.second;
            const float f = main.fraction, gl = lowBand.fraction;

            // High band of the main blend plus the low band of the low blend.
            c = (s[i0] - low[i0]) * (1.0f - f) + (low[j0] + (low[j1] - low[j0]) * gl) + (s[i1] - low[i1]) * f;

            // Match level boosts the blend by 1 + 2.2·f·(1−f), which is 1 at either end and 1.55
            // at f = 0.5, then clamps it to the larger absolute value of the two main lanes.
            if (g[gp::matchLevel] > 0.5f)
            {
                const float peak = std::max (std::abs (s[i0]), std::abs (s[i1]));
                c = std::clamp ((1.0f + 2.2f * f * (1.0f - f)) * c, -peak, peak);
            }

            if (g[gp::cleanAttack] > 0.5f)
            {
                // Weight rises linearly from 0 at 3 ms to 1 at 11 ms; at t = 7 ms, w = 0.5, so the
                // output is halfway between the reference and the blend.
                const float w = std::clamp ((t - 3.0f) * 0.125f, 0.0f, 1.0f);
                // With four sources and a return blend of 0 or more, the reference is a linear
                // crossfade of the main pair; otherwise it is the nearer lane of the pair, so f =
                // 0.5 picks i1.
                const float ref =
                    voice.sourceCount == 4 && returnBlend >= 0.0f ? s[i0] + (s[i1] - s[i0]) * f : (f >= 0.5f ? s[i1] : s[i0]);
                c = ref + (c - ref) * w;
            }
        }

        // The clamp applies to each voice before the voices are summed, so a mix of several voices
        // can exceed ±1.
        return std::clamp (c * voice.velocityGain * g[gp::output], -1.0f, 1.0f);
    }
};

// startSample is an absolute position in the session; samples may be shorter than lanes or empty,
// and the missing entries start as null.
struct Note
{
    int startSample;
    std::vector<SourceSettings> lanes;
    std::vector<WaveSamplePtr> samples;
    float pitchFactor = 1.0f, velocityGain = 1.0f;
};

// mask 15 sets the four low bits; a negative returnBlend makes the clean-attack reference pick the
// nearer lane.
struct Session
{
    std::string name;
    float sampleRate = 48000.0f;
    GlobalSettings globals{ 0.25f, 0.65f, 150.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.0f };
    int mask = 15;
    float returnBlend = -1.0f;
    bool automate = false; // the morph, the switches and the return blend move between stretches
    std::vector<Note> notes;
};

// Notes go to the voice slots in turn, so a fourth note restarts slot 0.
constexpr int numVoices = 3;

// Copies the note into the fixed-size arrays startVoice takes; a note must not have more lanes
// than maxLanes, and lanes without a given sample get null.
void startNote (VuruVoice& voice, const Note& note)
{
    SourceSettings settings[VuruVoice::maxLanes];
    WaveSamplePtr samples[VuruVoice::maxLanes];

    for (size_t i = 0; i < note.lanes.size(); ++i)
    {
        settings[i] = note.lanes[i];
        samples[i] = i < note.samples.size() ? note.samples[i] : nullptr;
    }

    startVoice (voice, settings, samples, (int) note.lanes.size(), note.pitchFactor, note.velocityGain);
}

/** Renders the session both ways; returns the first difference, or "" when every bit agrees. */
std::string compareStretchesWithSamples (const Session& session, unsigned seed)
{
    std::vector<std::unique_ptr<VuruVoice>> voices;
    std::vector<std::unique_ptr<PerSampleVoice>> references;

    for (int v = 0; v < numVoices; ++v)
    {
        voices.push_back (std::make_unique<VuruVoice>());
        references.push_back (std::make_unique<PerSampleVoice>());
    }

    float lengthMs = 0.0f;

    // The session length is the latest end of any lane: for example, a note at sample 9000 at 48
    // kHz starts at 187.5 ms, and sourceEnd is added to that.
    for (const auto& note : session.notes)
        for (const auto& p : note.lanes)
            lengthMs = std::max (lengthMs, (float) note.startSample * 1000.0f / session.sampleRate + sourceEnd (p));

    // 600 samples of tail, the longest possible stretch, are added past the latest end before the
    // final check that every voice has stopped.
    const int numSamples = (int) (lengthMs * session.sampleRate / 1000.0f) + 600;
    std::vector<float> mix ((size_t) numSamples, 0.0f);
    std::mt19937 rng (seed);
    auto globals = session.globals;
    int mask = session.mask;
    float returnBlend = session.returnBlend;
    size_t nextNote = 0;
    int nextVoice = 0;
    double loudest = 0.0;

    for (int j = 0; j < numSamples;)
    {
        // Starts every note due by j on the same slot on both sides and clears the reference's
        // low-pass state. Notes at 9000 and 9001 are started in separate passes, because the
        // stretch before 9001 is cut to one sample.
        for (; nextNote < session.notes.size() && session.notes[nextNote].startSample <= j; ++nextNote)
        {
            const int v = nextVoice++ % numVoices;
            startNote (*voices[(size_t) v], session.notes[nextNote]);
            startNote (references[(size_t) v]->voice, session.notes[nextNote]);
            std::fill (std::begin (references[(size_t) v]->low), std::end (references[(size_t) v]->low), 0.0f);
        }

        // On average one stretch in three redraws the globals. Morph values are rounded to
        // thousandths, and the mask is 1 to 15, so it is never zero.
        if (session.automate && rng() % 3 == 0)
        {
            globals[gp::morph] = std::round (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng) * 1000.0f) / 1000.0f;
            globals[gp::lowMorph] = std::round (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng) * 1000.0f) / 1000.0f;
            globals[gp::crossoverHz] = std::uniform_real_distribution<float> (40.0f, 2000.0f) (rng);
            globals[gp::splitMorph] = (float) (rng() % 2);
            globals[gp::matchLevel] = (float) (rng() % 2);
            globals[gp::cleanAttack] = (float) (rng() % 2);
            mask = 1 + (int) (rng() % 15);
            returnBlend = rng() % 2 == 0 ? -1.0f : std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
        }

        // n lies in 1..600 and is then cut to the end of the buffer and to the next note start, so
        // every note starts on a stretch boundary. Since every note due by j has already started,
        // n is never below 1.
        int n = std::uniform_int_distribution<int> (1, 600) (rng);
        n = std::min (n, numSamples - j);

        if (nextNote < session.notes.size())
            n = std::min (n, session.notes[nextNote].startSample - j);

        for (auto& voice : voices)
            renderVoice (*voice, globals, session.sampleRate, mask, returnBlend, mix.data() + j, n);

        // The reference sums the voices in the same order as the renderVoice calls above, because
        // a different float addition order can change the bits.
        for (int k = j; k < j + n; ++k)
        {
            float sum = 0.0f;

            for (auto& reference : references)
                sum += reference->next (globals, session.sampleRate, mask, returnBlend);

            loudest = std::max (loudest, (double) std::abs (sum));

            // Comparing bit patterns makes +0 and −0 differ and lets two identical NaN patterns
            // match, which a float == would not.
            if (std::bit_cast<uint32_t> (mix[(size_t) k]) != std::bit_cast<uint32_t> (sum))
                return "sample " + std::to_string (k) + ": " + std::to_string (mix[(size_t) k]) + " instead of "
                       + std::to_string (sum);
        }

        j += n;
    }

    for (auto& voice : voices)
        if (voice->isSounding())
            return "a voice still sounds at the end";

    // Requiring a peak above 0.05 keeps a silent render from passing as a match.
    return loudest > 0.05 ? "" : "too quiet to show anything";
}

// Takes count consecutive factory settings starting at first, wrapping after 16; everyStage passes
// the lane index on to test::everyStage.
std::vector<SourceSettings> kicks (int first, int count, bool everyStage = false)
{
    std::vector<SourceSettings> lanes;

    for (int lane = 0; lane < count; ++lane)
    {
        lanes.push_back (test::factorySettings ((first + lane) % 16));

        if (everyStage)
            test::everyStage (lanes.back(), lane);
    }

    return lanes;
}

// An exponentially decaying sine with a decay constant of 6000 frames; at 44.1 kHz, 13230 frames
// last 0.3 s.
WaveSamplePtr decayingTone (int frames, float rate)
{
    std::vector<float> samples;

    for (int i = 0; i < frames; ++i)
        samples.push_back (std::exp (-(float) i / 6000.0f) * std::sin (0.0114f * (float) i));

    return test::waveOf (std::move (samples), rate);
}

std::vector<Session> sessions()
{
    std::vector<Session> all;

    Session defaultKick;
    defaultKick.name = "default kick, three notes";
    // The notes at 9000 and 9001 force a one-sample stretch and a second voice start right after
    // the first.
    defaultKick.notes = { { 0, kicks (0, 4) }, { 9000, kicks (0, 4) }, { 9001, kicks (0, 4) } };
    all.push_back (defaultKick);

    Session pairs;
    pairs.name = "pairs, split morph and match level, 44.1 kHz";
    pairs.sampleRate = 44100.0f;
    pairs.globals[gp::morph] = 0.3f;
    pairs.globals[gp::splitMorph] = 1.0f;
    pairs.globals[gp::lowMorph] = 0.8f;
    pairs.globals[gp::matchLevel] = 1.0f;
    // Brace order is startSample, lanes, samples, pitchFactor, velocityGain.
    pairs.notes = { { 0, kicks (4, 2), {}, 2.0f, 0.6f }, { 2000, kicks (9, 2, true), {}, 0.5f, 1.0f } };
    all.push_back (pairs);

    Session single;
    single.name = "single lanes and a WAV body, 96 kHz";
    single.sampleRate = 96000.0f;
    single.notes = { { 0, kicks (3, 1, true) }, { 500, kicks (8, 1), { decayingTone (13230, 44100.0f) }, 1.3f, 0.9f } };
    single.notes[1].lanes[0][sp::duration] = 300.0f;
    all.push_back (single);

    Session wavs;
    wavs.name = "four lanes with WAV bodies, return blend";
    wavs.returnBlend = 0.4f;
    wavs.mask = 0b1011;
    // Only lanes 0 and 2 get WAV bodies, and mask 0b1011 leaves bit 2 clear.
    wavs.notes = { { 0, kicks (0, 4), { decayingTone (13230, 44100.0f), nullptr, decayingTone (4000, 22050.0f), nullptr } },
                   { 7000, kicks (5, 4, true), {}, 0.75f, 0.5f } };
    wavs.notes[0].lanes[1][sp::startPitch] = 900.0f;
    all.push_back (wavs);

    Session automated;
    automated.name = "every stage, globals moving between stretches";
    automated.automate = true;
    automated.notes = { { 0, kicks (2, 4, true) }, { 3000, kicks (6, 2) }, { 3001, kicks (10, 4) }, { 20000, kicks (1, 1) } };
    all.push_back (automated);

    Session automated44;
    automated44.name = "globals moving, 44.1 kHz, more notes than voices";
    automated44.sampleRate = 44100.0f;
    automated44.automate = true;
    // Four notes on three slots: the note at 300 restarts slot 0 while the note at 0 may still be
    // sounding.
    automated44.notes = { { 0, kicks (12, 4) }, { 100, kicks (3, 4, true) }, { 200, kicks (7, 2) }, { 300, kicks (11, 4) } };
    all.push_back (automated44);

    return all;
}

// The parameter chooses whether wide math is allowed. Runs that request it are skipped on
// processors without it, and TearDown allows it again so that later tests start from the same
// setting.
class VoiceStretches : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam() && ! wideMathAvailable())
            GTEST_SKIP() << "this processor has no AVX2 + FMA";

        allowWideMath (GetParam());
    }

    void TearDown() override { allowWideMath (true); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Builds, VoiceStretches, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& info) { return info.param ? "wideMath" : "baseline"; });

// The seed rises on every run, so each session's two rounds draw different stretches, and a
// failure reports the seed it used.
TEST_P (VoiceStretches, randomStretchesGiveTheSampleBySampleMixBitForBit)
{
    unsigned seed = 5;

    for (const auto& session : sessions())
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ (compareStretchesWithSamples (session, seed++), "") << session.name << ", seed " << seed - 1;
}

TEST (VoiceStretch, aSilentVoiceLeavesTheMixAlone)
{
    VuruVoice voice;
    const GlobalSettings globals{ 0.25f, 0.65f, 150.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.0f };
    std::vector<float> mix (512, 0.25f);

    renderVoice (voice, globals, 48000.0f, 15, -1.0f, mix.data(), 512);
    EXPECT_EQ (mix, std::vector<float> (512, 0.25f));
    // Rendering an idle voice leaves blockLength at 0.
    EXPECT_EQ (voice.blockLength, 0); // nothing was rendered

    // A voice that ends inside a stretch adds nothing after its end.
    auto p = test::factorySettings (13); // 125 ms
    WaveSamplePtr samples[1];
    startVoice (voice, &p, samples, 1, 1.0f, 1.0f);
    std::vector<float> kick (7000, 0.0f);
    // The 7000 samples cover the 6000 samples of a 125 ms note at 48 kHz, with room to spare.
    renderVoice (voice, globals, 48000.0f, 15, -1.0f, kick.data(), 7000);

    EXPECT_FALSE (voice.isSounding());
    // Finds the last non-zero sample from the end; sounding is the count of samples up to and
    // including it.
    const auto last = std::find_if (kick.rbegin(), kick.rend(), [] (float x) { return x != 0.0f; });
    const auto sounding = kick.rend() - last;
    EXPECT_GT (sounding, 5900);
    EXPECT_LE (sounding, 6000); // 125 ms at 48 kHz
}
