#include "RenderVuru.h"

#include "plugin/KickModel.h"
#include "plugin/NoteSetup.h"
#include "presets/ParameterCatalogue.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace ombrel;

namespace
{
/** How many samples a render of lengthMs lasts. A host can send NaN or a value outside
    the range: the count stays defined (one sample for a length that is not a number, at
    most a minute).
*/
int samplesForLength (float lengthMs, int maxSamples) noexcept
{
    constexpr float longestSamples = 60.0f * offlineSampleRate;
    const float wanted = std::ceil (lengthMs * 48.0f);
    int numSamples = wanted >= 1.0f ? (int) std::min (wanted, longestSamples) : 1;

    if (maxSamples > 0 && maxSamples < numSamples)
        numSamples = maxSamples;

    return numSamples;
}

/** Renders a voice started from the set-up for as long as its lanes last (capped). */
juce::AudioBuffer<float> renderSetup (NoteSetup& setup, const GlobalSettings& globals, int mask, float blend, float lengthMs,
                                      int maxSamples)
{
    const int numSamples = samplesForLength (lengthMs, maxSamples);

    // Same floating-point mode as the audio callback, so a render equals what a note plays.
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> result (1, numSamples);
    auto voice = std::make_unique<VuruVoice>();
    setup.startOn (*voice);

    result.clear();
    renderVoice (*voice, globals, offlineSampleRate, mask, blend, result.getWritePointer (0), numSamples);

    return result;
}

/** Everything an offline render of the instrument's kick plays, read from the model once. */
struct VuruPlan
{
    std::unique_ptr<NoteSetup> setup = std::make_unique<NoteSetup>();
    GlobalSettings globals{};
    int mask = 1;
    float blend = -1.0f;
    float lengthMs = 0.0f;
};

VuruPlan planVuru (const KickModel& model, int target, int presetRow, int note)
{
    VuruPlan plan;
    plan.globals = model.reader.globals();

    if (presetRow >= 0)
        plan.globals[gp::output] = 1.0f;

    NoteRequest request;
    request.code = target == 0 ? previewMix : previewSource + juce::jlimit (0, numSources - 1, target - 1);
    request.presetRow = presetRow;
    request.note = note;
    request.offline = true;

    // The render holds its own references for as long as it runs.
    std::array<WaveSamplePtr, numSources> held;
    SourceSampleReferences references{};

    for (int source = 0; source < numSources; ++source)
    {
        held[(size_t) source] = model.samples.load (source);
        references[(size_t) source] = &held[(size_t) source];
    }

    setUpNote (*plan.setup, request, model.reader, references, plan.globals);

    const auto& lanes = plan.setup->lanes;
    const int count = plan.setup->count;
    plan.mask = model.reader.includedMask();
    plan.blend = model.getReturnBlend();

    // A morph position sounds one or both lanes of its pair; the render lasts as
    // long as the longer of the lanes it can hear.
    auto lengthForMorph = [&] (float x)
    {
        const auto b = morphBlend (x, count, plan.mask, plan.blend);
        const float firstEnd = sourceEnd (lanes[b.first]);
        const float secondEnd = sourceEnd (lanes[b.second]);

        if (b.fraction <= 0.0f)
            return firstEnd;

        if (b.fraction >= 1.0f)
            return secondEnd;

        return std::max (firstEnd, secondEnd);
    };

    plan.lengthMs = sourceEnd (lanes[0]);

    if (count == 2)
    {
        plan.lengthMs = std::max (plan.lengthMs, sourceEnd (lanes[1]));
    }
    else if (count == 4)
    {
        plan.lengthMs = lengthForMorph (plan.globals[gp::morph]);

        if (plan.globals[gp::splitMorph] > 0.5f)
            plan.lengthMs = std::max (plan.lengthMs, lengthForMorph (plan.globals[gp::lowMorph]));
    }

    return plan;
}

/** True when two set-ups give the same lanes: the same values bit for bit, the same
    WAVs, pitch and gain.
*/
bool sameLanes (const NoteSetup& a, const NoteSetup& b) noexcept
{
    if (a.count != b.count || std::memcmp (&a.pitchFactor, &b.pitchFactor, sizeof (float)) != 0
        || std::memcmp (&a.velocityGain, &b.velocityGain, sizeof (float)) != 0)
        return false;

    for (int lane = 0; lane < a.count; ++lane)
        if (a.samples[lane] != b.samples[lane]
            || std::memcmp (a.lanes[lane].data(), b.lanes[lane].data(), sizeof (SourceSettings)) != 0)
            return false;

    return true;
}
} // namespace

juce::AudioBuffer<float> renderKick (const KickModel& model, const Kick& kick, int maxSamples, int note)
{
    auto globals = model.reader.globals();
    globals[gp::output] = 1.0f;

    auto setup = std::make_unique<NoteSetup>();
    setup->count = 1;
    auto& lane = setup->lanes[0];

    for (int i = 0; i < numSourceParameters; ++i)
    {
        const auto& info = sourceParameterInfo (i);
        lane[(size_t) i] = juce::jlimit (info.minimum, info.maximum, restoredSourceValue (i, kick.values[(size_t) i]));
    }

    setup->samples[0] = kick.sample;

    // A WAV kick lasts as long as its WAV duration.
    if (kick.sample != nullptr)
        lane[sp::duration] = lane[sp::wavDuration];

    setup->pitchFactor = std::exp2 ((float) (note - defaultNote) / 12.0f);
    setup->velocityGain = 1.0f;
    return renderSetup (*setup, globals, model.reader.includedMask(), model.getReturnBlend(), sourceEnd (lane), maxSamples);
}

juce::AudioBuffer<float> renderVuru (const KickModel& model, int target, int presetRow, int maxSamples, int note)
{
    auto plan = planVuru (model, target, presetRow, note);
    return renderSetup (*plan.setup, plan.globals, plan.mask, plan.blend, plan.lengthMs, maxSamples);
}

//==============================================================================
struct VuruRenderCache::Kept
{
    NoteSetup lanesOf; // the set-up the lanes were recorded from; holds its WAVs, so their addresses stay theirs
    std::vector<float> lanes, timesMs;
    int numRecorded = 0;
};

VuruRenderCache::VuruRenderCache() = default;
VuruRenderCache::~VuruRenderCache() = default;

juce::AudioBuffer<float> VuruRenderCache::render (const KickModel& model, int target, int note)
{
    auto plan = planVuru (model, target, -1, note);
    const auto& setup = *plan.setup;
    reused = kept != nullptr && sameLanes (kept->lanesOf, setup);

    if (! reused)
    {
        kept.reset();
        auto fresh = std::make_unique<Kept>();
        fresh->lanesOf = setup;

        juce::ScopedNoDenormals noDenormals;
        auto voice = std::make_unique<VuruVoice>();
        plan.setup->startOn (*voice);

        // A very long kick (a long WAV) is rendered whole each time rather than kept.
        if (! (voice->lengthMs <= keptLanesMs))
            return renderSetup (fresh->lanesOf, plan.globals, plan.mask, plan.blend, plan.lengthMs, 0);

        // Room for every sample the voice sounds: its clock steps in floats, so a
        // few more than its length in whole samples.
        const int room = samplesForLength (voice->lengthMs, 0) + 16;
        fresh->lanes.resize ((size_t) room * VuruVoice::maxLanes);
        fresh->timesMs.resize ((size_t) room);
        fresh->numRecorded = recordLanes (*voice, offlineSampleRate, fresh->lanes.data(), fresh->timesMs.data(), room);
        kept = std::move (fresh);
    }

    const int numSamples = samplesForLength (plan.lengthMs, 0);

    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> result (1, numSamples);
    result.clear();

    const auto& lanesOf = kept->lanesOf;
    MorphCoefficients morphCoefficients;
    const auto* morph = lanesOf.count > 1 ? &updateMorph (morphCoefficients, plan.globals, offlineSampleRate, plan.mask,
                                                          plan.blend, lanesOf.count)
                                          : nullptr;

    LaneMixInput input;
    input.lanes = kept->lanes.data();
    input.timesMs = kept->timesMs.data();
    input.numSamples = std::min (numSamples, kept->numRecorded);
    input.laneCount = lanesOf.count;
    input.velocityGain = lanesOf.velocityGain;

    float crossoverLow[VuruVoice::maxLanes]{};
    mixLanes (input, plan.globals, morph, plan.blend, crossoverLow, result.getWritePointer (0));
    return result;
}
