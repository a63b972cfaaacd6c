/*
 * Turns a note request into a NoteSetup. It decodes the audition code into a first source and a
 * lane count, then fills each lane from the kick, a factory preset or that source's parameters and
 * sample reference. After that it applies any layer solo to lane 0, then sets the pitch factor and
 * velocity gain. The offline branch returns before any global setting is read.
 */
#include "NoteSetup.h"

#include "plugin/ParameterReader.h"
#include "presets/ParameterCatalogue.h"

#include <algorithm>
#include <cmath>

namespace ombrel
{
void setUpNote (NoteSetup& setup, const NoteRequest& request, const ParameterReader& parameters,
                const SourceSampleReferences& samples, const GlobalSettings& globals) noexcept
{
    const int code = request.code;
    // Codes fall into bands: 8 … 11 click solo, 12 … 15 grit solo, 16 and up factory presets. For
    // example, code 14 is a grit solo of source 2.
    const bool gritSolo = code >= previewGritSolo && code < previewFactoryPreset;
    const bool clickSolo = code >= previewClickSolo && code < previewGritSolo;
    const bool kick = code == previewKick;
    // The kick code lies above the preset base, so it is excluded here. Otherwise code 20 plays
    // preset row 4, and a code below 16 takes the request's own row.
    const int presetRow = code >= previewFactoryPreset && ! kick ? code - previewFactoryPreset : request.presetRow;

    int firstSource = 0;

    if (clickSolo)
        firstSource = code - previewClickSolo;
    else if (gritSolo)
        firstSource = code - previewGritSolo;
    else if (code >= previewSource && code < previewFactoryPreset)
        firstSource = code - previewSource;

    int count = 1;

    if (code == previewMix)
    {
        const auto lanes = lanesOfLayout (parameters.morphLayout());
        firstSource = lanes.firstSource;
        count = lanes.count;
    }

    // Keeps the lanes firstSource … firstSource + count − 1 inside the per-source arrays, so
    // samples and readSource are never indexed past numSources.
    firstSource = std::clamp (firstSource, 0, numSources - count);
    setup.count = count;

    for (int n = 0; n < count; ++n)
    {
        auto& lane = setup.lanes[n];

        if (kick)
        {
            // Played as a source holding the kick plays alone.
            lane = request.kickValues != nullptr ? *request.kickValues : presetSettings (0);
            setup.samples[n] = request.kickSample != nullptr ? *request.kickSample : nullptr;

            if (setup.samples[n] != nullptr)
                lane[sp::duration] = lane[sp::wavDuration];

            continue;
        }

        // A preset lane ignores both the caller's samples and the parameter values. A kick is
        // handled before this, so the kick never reaches a preset row.
        if (presetRow >= 0)
        {
            lane = presetSettings (presetRow);
            setup.samples[n] = nullptr;
            continue;
        }

        const auto* sample = samples[(size_t) (firstSource + n)];
        setup.samples[n] = sample != nullptr ? *sample : nullptr;
        parameters.readSource (firstSource + n, lane);

        // A WAV source lasts as long as its WAV duration.
        if (setup.samples[n] != nullptr)
            lane[sp::duration] = lane[sp::wavDuration];
    }

    // Solo codes leave count at 1, so lane 0 is the only lane. The soloed layer's mute is cleared
    // and the other layer's is set.
    if (clickSolo || gritSolo)
    {
        // A layer solo silences the body and overrides the source's own mutes.
        for (int i = 0; i < 5; ++i)
            setup.lanes[0][(size_t) (sp::amplitudeEnvelope + i)] = 0.0f;

        setup.lanes[0][sp::muteClick] = gritSolo ? 1.0f : 0.0f;
        setup.lanes[0][sp::muteGrit] = clickSolo ? 1.0f : 0.0f;
    }

    // A ratio of semitones away from note 36: note 48 gives 2, and note 24 gives 0.5.
    const float transposition = std::exp2 ((float) (request.note - defaultNote) / 12.0f);

    if (request.offline)
    {
        setup.pitchFactor = transposition;
        setup.velocityGain = 1.0f;
        return;
    }

    const float keyRatio = globals[gp::keyTracking] > 0.5f ? transposition : 1.0f;
    // Maps the draw 0 … 1 onto ± the jitter percentage. With 10 %, a draw of 1 gives 1.1, a draw
    // of 0 gives 0.9 and a draw of 0.5 gives 1.
    const float jitter = 1.0f + (2.0f * request.jitterDraw - 1.0f) * globals[gp::pitchJitterPercent] * 0.01f;
    setup.pitchFactor = keyRatio * jitter;
    setup.velocityGain = globals[gp::velocity] > 0.5f ? request.velocity : 1.0f;
}

} // namespace ombrel
