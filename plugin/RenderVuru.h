#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class KickModel;

namespace ombrel
{
struct Kick;
}

/** Renders one kick offline at 48 kHz into a mono buffer, with the same note set-up
    and voice as the audio thread. Message thread.
    @param target     0 = the current mix, 1 … 4 = source A … D alone
    @param presetRow  ≥ 0 renders that factory preset (no WAV, Output 1) in every lane
    @param maxSamples > 0 limits the length
    @param note       MIDI note; the render always transposes from note 36
*/
juce::AudioBuffer<float> renderVuru (const KickModel& model, int target, int presetRow, int maxSamples, int note);

/** Renders a user kick offline as renderVuru renders a factory preset (Output 1, the
    other global values as they are now), from the kick's own values (each limited to
    its range) and its WAV: the browser's thumbnails and previews of user kicks. A kick
    loaded into a source renders the same as that source alone. Message thread.
*/
juce::AudioBuffer<float> renderKick (const KickModel& model, const ombrel::Kick& kick, int maxSamples, int note);

/** Renders the instrument's kick as renderVuru (model, target, -1, 0, note) renders it,
    bit for bit, for a display that renders it again on every change. It keeps the
    voice's lanes before the morph: when only what the morph does with them changed
    (the morph positions, crossover, split, match level, clean attack, output, the
    included sources or a sweep's return), it mixes the kept lanes again instead of
    rendering every source. A kick longer than keptLanesMs is rendered whole each time.
    Threads: one caller at a time; reads the model as renderVuru does.
*/
class VuruRenderCache
{
public:
    VuruRenderCache();
    ~VuruRenderCache();

    juce::AudioBuffer<float> render (const KickModel& model, int target, int note);

    /** True when the last render mixed the kept lanes rather than rendering them. */
    bool lastRenderReusedLanes() const noexcept { return reused; }

    /** The longest kick whose lanes are kept (8 s: 7.7 MB). */
    static constexpr float keptLanesMs = 8000.0f;

private:
    struct Kept;
    std::unique_ptr<Kept> kept;
    bool reused = false;

    JUCE_DECLARE_NON_COPYABLE (VuruRenderCache)
};

/** The rate of every offline render. */
inline constexpr float offlineSampleRate = 48000.0f;
