#include "RenderVuru.h"

#include "plugin/KickModel.h"
#include "plugin/NoteSetup.h"
#include "presets/ParameterCatalogue.h"

#include <cmath>

using namespace ombrel;

namespace
{
/** Renders a voice started from the set-up for as long as its lanes last (capped). */
juce::AudioBuffer<float> renderSetup (NoteSetup& setup, const GlobalSettings& globals, int mask, float blend, float lengthMs,
                                      int maxSamples)
{
    // A host can send NaN or a value outside the range: the sample count stays defined
    // (one sample for a length that is not a number, at most a minute).
    constexpr float longestSamples = 60.0f * offlineSampleRate;
    const float wanted = std::ceil (lengthMs * 48.0f);
    int numSamples = wanted >= 1.0f ? (int) std::min (wanted, longestSamples) : 1;

    if (maxSamples > 0 && maxSamples < numSamples)
        numSamples = maxSamples;

    // Same floating-point mode as the audio callback, so a render equals what a note plays.
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> result (1, numSamples);
    auto voice = std::make_unique<VuruVoice>();
    setup.startOn (*voice);

    result.clear();
    renderVoice (*voice, globals, offlineSampleRate, mask, blend, result.getWritePointer (0), numSamples);

    return result;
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
    auto globals = model.reader.globals();

    if (presetRow >= 0)
        globals[gp::output] = 1.0f;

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

    auto setup = std::make_unique<NoteSetup>();
    setUpNote (*setup, request, model.reader, references, globals);

    const auto& lanes = setup->lanes;
    const int count = setup->count;
    const int mask = model.reader.includedMask();
    const float blend = model.getReturnBlend();

    // A morph position sounds one or both lanes of its pair; the render lasts as
    // long as the longer of the lanes it can hear.
    auto lengthForMorph = [&] (float x)
    {
        const auto b = morphBlend (x, count, mask, blend);
        const float firstEnd = sourceEnd (lanes[b.first]);
        const float secondEnd = sourceEnd (lanes[b.second]);

        if (b.fraction <= 0.0f)
            return firstEnd;

        if (b.fraction >= 1.0f)
            return secondEnd;

        return std::max (firstEnd, secondEnd);
    };

    float lengthMs = sourceEnd (lanes[0]);

    if (count == 2)
    {
        lengthMs = std::max (lengthMs, sourceEnd (lanes[1]));
    }
    else if (count == 4)
    {
        lengthMs = lengthForMorph (globals[gp::morph]);

        if (globals[gp::splitMorph] > 0.5f)
            lengthMs = std::max (lengthMs, lengthForMorph (globals[gp::lowMorph]));
    }

    return renderSetup (*setup, globals, mask, blend, lengthMs, maxSamples);
}
