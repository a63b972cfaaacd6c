#pragma once

#include "engine/VuruVoice.h"

#include <array>

class ParameterReader;

/** What a note plays and how: the one set-up behind every MIDI note, audition and
    offline render. Pure work on values the caller passes in: no allocation and no
    lock, so the audio thread calls it at every note start.
*/
namespace ombrel
{
/** MIDI note 36: the pitch every kick is designed at. */
constexpr int defaultNote = 36;

/** Audition codes posted by the editor. */
enum PreviewRequest : int
{
    previewMix = 0,
    previewSource = 1,         // + source, 1 … 4
    previewClickSolo = 8,      // + source
    previewGritSolo = 12,      // + source
    previewFactoryPreset = 16, // + preset
    previewKick = 32           // the kick handed over by KickAudition::post
};

struct NoteRequest
{
    int code = previewMix;                      ///< a PreviewRequest code; 0 = the mix, as a MIDI note plays it
    int presetRow = -1;                         ///< ≥ 0: every lane plays this factory preset, without a WAV
    const SourceSettings* kickValues = nullptr; ///< previewKick: the kick's values, as a source would hold them
    const WaveSamplePtr* kickSample = nullptr;  ///< previewKick: the kick's WAV (nullptr or empty for none)
    int note = defaultNote;
    float velocity = 1.0f;   ///< 0 … 1
    float jitterDraw = 0.5f; ///< the note's random draw, 0 … 1; 0.5 detunes nothing
    bool offline = false;    ///< an offline render: the note always transposes; key tracking,
                             ///< velocity and pitch jitter do not apply
};

struct NoteSetup
{
    SourceSettings lanes[VuruVoice::maxLanes];
    WaveSamplePtr samples[VuruVoice::maxLanes];
    int count = 1;
    float pitchFactor = 1.0f;
    float velocityGain = 1.0f;

    /** Starts the voice with this set-up; the samples move into the voice. */
    void startOn (VuruVoice& voice) noexcept { startVoice (voice, lanes, samples, count, pitchFactor, velocityGain); }
};

/** Each source's sample as the caller holds it (nullptr for none): the audio thread
    passes SourceSamples::NoteStart's references, an offline render its own copies.
    The note copies the references its lanes play.
*/
using SourceSampleReferences = std::array<const WaveSamplePtr*, numSources>;

/** The lanes of a note: the sources of the morph layout (the mix), one source, a
    layer solo, a factory preset or an auditioned kick (one lane, played as a source
    holding it plays alone); each source's current values with its WAV's
    duration as Duration when it holds one; the pitch factor and the velocity gain.
*/
void setUpNote (NoteSetup& setup, const NoteRequest& request, const ParameterReader& parameters,
                const SourceSampleReferences& samples, const GlobalSettings& globals) noexcept;

} // namespace ombrel
