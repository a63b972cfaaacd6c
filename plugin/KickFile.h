#pragma once

#include <juce_core/juce_core.h>

#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"

#include <array>
#include <optional>

/** One kick, kept on its own in a file the user can share: a source's every
    parameter, its WAV when it plays one, the click "Preset click" goes back to, a
    name and a style word. Pure functions of their arguments; any thread.

    The file is UTF-8 XML text (the same on every platform):

        <?xml version="1.0" encoding="UTF-8"?>
        <OmbrelVuruKick formatVersion="1" name="Thump" style="Deep">
          <PARAM index="0" value="51.0"/>            one per per-source index 0 … 104
          <PRESET_CLICK index="5" value="0.22"/>     the seven click parameters
          <WAV_A name="kick.wav" rate="48000.0">…</WAV_A>   only for a WAV kick
        </OmbrelVuruKick>

    Parameters are keyed by their per-source index, which with the source's letter
    makes the parameter's ID; numbers are written so that they read back exactly, and
    the WAV exactly as the state document holds a source's WAV (Base64 of
    little-endian floats). A reader takes every version up to its own and refuses a
    newer one; parameters a later version adds are written with higher indices, which
    this version skips, and a later reader gives files that lack them their defaults.
*/
namespace ombrel
{
/** The kick file's extension, with its dot. */
inline constexpr const char* kickFileExtension = ".vurukick";

/** The root tag of a kick file. */
inline constexpr const char* kickFileTag = "OmbrelVuruKick";

/** The format version this program writes, and the newest it reads. */
constexpr int kickFileFormatVersion = 1;

/** The per-source parameters "Preset click" puts back, in the order it sets them. */
constexpr std::array<int, 7> presetClickIndices{ sp::clickLevel, sp::clickColour, sp::clickTextureX, sp::clickTextureY,
                                                 sp::clickStart, sp::clickCut,    sp::clickTame };

/** The largest kick file read. The longest WAV a source holds (30 s at 192 kHz) is
    30.7 MB as text; the parameters take about 5 KB. Room is left for white space a
    hand edit adds, but nothing larger can be a kick this program wrote, and reading
    one means holding it twice in memory while it is parsed.
*/
constexpr int64_t maxKickFileBytes = 40 * 1024 * 1024;

/** A kick as a file holds it. */
struct Kick
{
    juce::String name;
    juce::String style;
    SourceSettings values{};
    std::array<float, presetClickIndices.size()> presetClick{};
    WaveSamplePtr sample; ///< null for a synthesised kick
};

/** A kick file's reading: the kick, or the one message shown to the user. */
struct KickReading
{
    std::optional<Kick> kick;
    juce::String error; ///< names the file; empty when the kick was read
};

/** The file's bytes: the XML text described above. */
juce::MemoryBlock kickFileBytes (const Kick& kick);

/** Writes the kick through writeFileSafely: a file that was there stays as it was
    unless the whole kick reached the disk. False when it did not.
*/
bool writeKickFile (const juce::File& target, const Kick& kick);

/** Reads a kick from a file's bytes. `fileName` is only used in the message. Values
    that are no number take their parameter's default, infinite ones the range end
    they point to (as a host restore does); the caller limits the rest to their
    ranges when it applies them. A file that is damaged, cut short, too large, of a
    newer version, lacks a value or its name, or whose WAV does not decode is refused.
*/
KickReading readKickBytes (const void* data, size_t numBytes, const juce::String& fileName);

/** The same for a file on disk; a file larger than maxKickFileBytes is not read. */
KickReading readKickFile (const juce::File& file);

/** The shortest text that reads back as the same float ("nan", "inf", "-inf" for
    the values that are none).
*/
juce::String exactNumberText (float value);

/** A value as a host restore takes it: NaN gives the default, ±infinity (or anything
    beyond the float range) the range end it points to. Finite values pass unchanged.
*/
float restoredSourceValue (int index, double value) noexcept;

} // namespace ombrel
