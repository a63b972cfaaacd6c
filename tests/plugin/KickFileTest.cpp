// Kick files: a source's whole kick saved and loaded bit for bit into each source,
// and every kind of damaged, cut, oversized or hand-edited file refused with one
// message naming it (or, for a hand edit that is still a kick, read).

#include "plugin/KickFile.h"
#include "plugin/KickLibrary.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/SampleText.h"
#include "plugin/SetupFile.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

using namespace ombrel;
using vuru::test::TemporaryFolder;

namespace
{
/** Sets every per-source parameter of a source to a value of its own (what the
    parameter holds for a random position), and returns the values it holds.
*/
SourceSettings editEveryParameter (Processor& p, int source, uint32_t seed)
{
    // A fixed seed makes each call reproducible, and the per-target seeds give every source a
    // different set of values.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> position (0.0f, 1.0f);
    SourceSettings held{};

    for (int i = 0; i < numSourceParameters; ++i)
    {
        auto* param = p.parameters.getParameter (ParameterIds::source (source, i));
        // convertFrom0to1 maps the 0–1 position into the parameter's own range, so every value set
        // is one the parameter can take. The value is then read back, so held is what the model
        // stores, not the raw converted number.
        p.model.setParameterValue (ParameterIds::source (source, i), param->convertFrom0to1 (position (random)));
        held[(size_t) i] = p.model.getParameterValue (ParameterIds::source (source, i));
    }

    return held;
}

/** A WAV whose frames use every bit of the float: random values, −0, a denormal, ±1. */
WaveSamplePtr awkwardWave (uint32_t seed, int frames, float rate)
{
    // The fixed seed fixes every frame. The first four frames are overwritten after filling, so
    // frames must be at least four. The name mixes a non-ASCII letter with XML-special characters,
    // so the writer has to encode and escape it for the name to come back equal.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    auto wave = std::make_shared<WaveSample>();
    wave->name = "Dämpfer & <co>.wav";
    wave->sampleRate = rate;

    for (int i = 0; i < frames; ++i)
        wave->samples.push_back (value (random));

    // Negative zero differs from positive zero only in the sign bit, which == ignores. This is why
    // the round trip compares bits rather than values.
    wave->samples[0] = -0.0f;
    // 1.0e-40 is below the smallest normal float, so it is stored as a denormal. A text form that
    // flushed or rounded it would change its bits.
    wave->samples[1] = 1.0e-40f;
    wave->samples[2] = 1.0f;
    wave->samples[3] = -1.0f;
    return wave;
}

// Compares the four bytes rather than the values. −0 and +0 count as different here, and two NaNs
// with the same bits count as equal, the reverse of ==.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

juce::String textOf (const juce::MemoryBlock& bytes)
{
    // The byte count is passed explicitly, so the string ends where the block ends and does not
    // rely on a terminating zero.
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // getNumBytesAsUTF8 leaves out the terminating zero, so the block holds exactly the text's
    // bytes.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

KickReading readText (const juce::String& text)
{
    // A fixed file name is passed so that every refusal message in these tests begins with the
    // same quoted name.
    return readKickBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), "Edited.vurukick");
}

/** A small kick with a WAV: the base every damaged file is made from. */
Kick smallKick()
{
    // Kept small (64 frames) so the damaged variants built from its text stay short. The preset
    // click has seven entries of its own, so a read that substituted defaults would show.
    Kick kick;
    kick.name = "Thump";
    kick.style = "Deep";
    kick.values = presetSettings (5);
    kick.presetClick = { 0.5f, 3000.0f, 0.25f, -0.25f, 1.0f, 50.0f, 0.5f };
    kick.sample = awkwardWave (7, 64, 44100.0f);
    return kick;
}
} // namespace

TEST (KickFile, EverySourceParameterAndTheWavRoundTripBitForBitIntoEachSource)
{
    TemporaryFolder folder;

    // Each source is tried as the target, so a kick loads into every source, not only the one it
    // came from.
    for (int target = 0; target < numSources; ++target)
    {
        SCOPED_TRACE ("into source " + sourceLetter (target).toStdString());

        // Saved from another source than the one it loads into: the file holds no letter.
        const int from = (target + 2) % numSources;
        Processor saver;
        const auto held = editEveryParameter (saver, from, 100u + (uint32_t) target);
        // Frame count and rate grow with the target. Target 1, for example, gets 5001 frames at
        // 48000.5, so a fractional sample rate must round-trip too.
        const auto wave = awkwardWave (200u + (uint32_t) target, 5000 + target, 48000.0f + 0.5f * (float) target);
        saver.model.loadWav (from, wave);

        // loadWav reset the values; set them again over the WAV.
        for (int i = 0; i < numSourceParameters; ++i)
            saver.model.setParameterValue (ParameterIds::source (from, i), held[(size_t) i]);

        // One file per target, so one target's save cannot be read by the next.
        const auto file = folder / ("kick" + juce::String (target) + kickFileExtension);
        ASSERT_TRUE (writeKickFile (file, saver.model.kickOfSource (from, "Round trip", "Punch")));

        Processor loader;
        // The neighbouring source gets a WAV of its own, so the load can be shown to leave another
        // source's WAV pointer untouched.
        loader.installSourceSample ((target + 1) % numSources, vurutest::makeWave (0.5f, 10));
        // Gathers every source but the target. It is called before and after the load to prove the
        // load changes only the target.
        const auto otherSources = [&]
        {
            std::vector<std::vector<float>> values;

            for (int s = 0; s < numSources; ++s)
                if (s != target)
                    values.push_back (vurutest::sourceValues (loader, s));

            return values;
        };
        const auto othersBefore = otherSources();
        // The pointer itself is kept, so the later check is for the same object, not an equal
        // copy.
        const auto otherSample = loader.loadSourceSample ((target + 1) % numSources);

        // loadKickFileIntoSource returns an empty string on success and a message otherwise.
        ASSERT_EQ (loadKickFileIntoSource (loader.model, target, file), "");

        for (int i = 0; i < numSourceParameters; ++i)
        {
            const float loaded = loader.model.getParameterValue (ParameterIds::source (target, i));
            EXPECT_TRUE (sameBits (loaded, held[(size_t) i]))
                << parameterDisplayName (i) << ": " << loaded << " vs " << held[(size_t) i];
        }

        // The loaded WAV must match in name, rate bits, length and every sample byte.
        const auto sample = loader.loadSourceSample (target);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->name, wave->name);
        EXPECT_TRUE (sameBits (sample->sampleRate, wave->sampleRate));
        ASSERT_EQ (sample->samples.size(), wave->samples.size());
        EXPECT_EQ (std::memcmp (sample->samples.data(), wave->samples.data(), wave->samples.size() * sizeof (float)), 0);

        // The name passed when saving comes back as the source's kick name.
        EXPECT_EQ (loader.model.kickNameOfSource (target), "Round trip");
        EXPECT_EQ (otherSources(), othersBefore);
        EXPECT_EQ (loader.loadSourceSample ((target + 1) % numSources), otherSample);
    }
}

TEST (KickFile, PresetClickNameAndStyleComeBackAndASynthesisedKickClearsTheWav)
{
    Processor saver;
    // Factory preset 7 carries its own click, so the kick's preset click is not a default. The
    // check below confirms its first entry is the preset's click level.
    saver.model.loadSource (1, 7); // a factory kick with its own click
    const auto factoryClick = saver.model.presetClickOfSource (1);
    EXPECT_EQ (factoryClick[0], defaultParameterValue (7, sp::clickLevel));

    // The name is given with padding, and the reading below gives "Glassy", so surrounding spaces
    // do not survive the round trip.
    const auto kick = saver.model.kickOfSource (1, "  Glassy  ", "Bright");
    const auto reading = readKickBytes (kickFileBytes (kick).getData(), kickFileBytes (kick).getSize(), "k.vurukick");
    ASSERT_TRUE (reading.kick.has_value()) << reading.error;
    EXPECT_EQ (reading.kick->name, "Glassy");
    EXPECT_EQ (reading.kick->style, "Bright");
    EXPECT_EQ (reading.kick->presetClick, factoryClick);
    // The factory source holds no WAV, so the kick read back carries none.
    EXPECT_EQ (reading.kick->sample, nullptr);

    Processor loader;
    // Source D is given a WAV first, so the load below shows that a kick without a WAV clears the
    // one in place.
    loader.installSourceSample (3, vurutest::makeWave (0.5f, 10));
    loader.model.loadKick (3, *reading.kick);
    EXPECT_EQ (loader.loadSourceSample (3), nullptr);
    EXPECT_EQ (loader.model.presetClickOfSource (3), factoryClick);

    // "Preset click" puts back the kick's click, not source D's factory preset's.
    for (size_t k = 0; k < presetClickIndices.size(); ++k)
        loader.model.setParameterValue (ParameterIds::source (3, presetClickIndices[k]),
                                        sourceParameterInfo (presetClickIndices[k]).minimum);

    // Runs after every preset-click parameter has been set to its minimum, so each value checked
    // below can only have come from the loaded kick's click.
    loader.model.restorePresetClick (3);

    for (size_t k = 0; k < presetClickIndices.size(); ++k)
        EXPECT_EQ (loader.model.getParameterValue (ParameterIds::source (3, presetClickIndices[k])), factoryClick[k])
            << parameterDisplayName (presetClickIndices[k]);
}

TEST (KickFile, IsUtf8TextWithItsOwnExtension)
{
    // The extension is fixed text, and kick files must never share it with setup files. That
    // second check compares without the leading dot.
    EXPECT_STREQ (kickFileExtension, ".vurukick");
    EXPECT_NE (juce::String (kickFileExtension).substring (1), juce::String (setupFileExtension));

    const auto bytes = kickFileBytes (smallKick());
    const auto text = textOf (bytes);
    // Checks the exact opening bytes: the declaration, a blank line, the root with formatVersion,
    // name and style in that order, and the first value written without trailing zeros, indented
    // by two spaces.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<OmbrelVuruKick formatVersion=\"1\" "
                                  "name=\"Thump\" style=\"Deep\">\n  <PARAM index=\"0\" value=\"49\"/>\n"));
    // Line ends are bare newlines, so the same kick yields the same bytes on every platform.
    EXPECT_FALSE (text.containsChar ('\r')) << "the same bytes on every platform";
    EXPECT_TRUE (text.trimEnd().endsWith ("</OmbrelVuruKick>"));
    // The text's UTF-8 length equals the block size only if the bytes decode whole and contain no
    // zero byte that would end the string early.
    EXPECT_EQ (text.getNumBytesAsUTF8(), bytes.getSize()) << "valid UTF-8 without zero bytes";
}

TEST (KickFile, DamagedFilesAreRefusedWithOneMessageNamingTheFile)
{
    const auto good = textOf (kickFileBytes (smallKick()));
    // The undamaged file must read first. Otherwise every refusal below could pass for an
    // unrelated reason.
    ASSERT_TRUE (readText (good).kick.has_value()) << readText (good).error;

    // These offsets are used to cut the text inside the WAV and inside the values.
    const auto waveStart = good.indexOf ("<WAV_A");
    const auto firstParam = good.indexOf ("<PARAM");
    ASSERT_GT (waveStart, 0);

    // Removes one exact line, indent and newline included, to drop a single element.
    auto without = [&] (const juce::String& line) { return good.replace (line, ""); };

    struct Case
    {
        const char* name;
        juce::String text;
        const char* reason; // a word the message gives
    };

    // Each case damages the good text in one way and names a word the refusal must contain.
    // Missing elements are reported by display name ("Point gain", "Click tame"), not by index.
    // Renaming index 17 to 16 makes 16 appear twice. A WAV rate of 7999 is refused. Cuts inside
    // the text report "damaged", while text that is no kick at all reports "not a kick file".
    const Case cases[] = {
        { "empty", "", "empty" },
        { "cut in the declaration", good.substring (0, 10), "not a kick file" },
        { "cut among the values", good.substring (0, firstParam + 200), "damaged" },
        { "cut in the WAV", good.substring (0, waveStart + 100), "damaged" },
        { "cut before the end tag", good.substring (0, good.length() - 12), "damaged" },
        { "cut after the WAV", good.substring (0, good.indexOf ("</OmbrelVuruKick>")), "damaged" },
        { "not XML", "RIFF\x24\x08WAVEfmt ", "not a kick file" },
        { "not XML, ending like a kick", "<OmbrelVuruKick formatVersion=\"1\" name=\"x\"></OmbrelVuruKick", "damaged" },
        { "a host state", "<?xml version=\"1.0\"?>\n<OmbrelVuru/>", "not a kick file" },
        { "the tag in other case", good.replace ("OmbrelVuruKick", "ombrelvurukick"), "not a kick file" },
        { "a newer version", good.replace ("formatVersion=\"1\"", "formatVersion=\"2\""), "newer version" },
        { "a far newer version", good.replace ("formatVersion=\"1\"", "formatVersion=\"999999999\""), "newer version" },
        { "no version", good.replace ("formatVersion=\"1\"", ""), "format version" },
        { "version not whole", good.replace ("formatVersion=\"1\"", "formatVersion=\"1.5\""), "format version" },
        { "version negative", good.replace ("formatVersion=\"1\"", "formatVersion=\"-1\""), "format version" },
        { "no name", good.replace ("name=\"Thump\"", ""), "no name" },
        { "a name of spaces", good.replace ("name=\"Thump\"", "name=\"   \""), "no name" },
        { "a parameter missing", without ("  <PARAM index=\"17\" value=\"0\"/>\n"), "Point gain" },
        { "a parameter twice", good.replace ("<PARAM index=\"17\"", "<PARAM index=\"16\""), "twice" },
        { "an index that is no number", good.replace ("<PARAM index=\"17\"", "<PARAM index=\"x\""), "no index" },
        { "a value missing", good.replace ("<PARAM index=\"17\" value=\"0\"", "<PARAM index=\"17\""), "no value" },
        { "the preset click missing a value", without ("  <PRESET_CLICK index=\"30\" value=\"0.5\"/>\n"), "Click tame" },
        { "a preset click of another parameter", good.replace ("<PRESET_CLICK index=\"30\"", "<PRESET_CLICK index=\"0\""),
          "another parameter" },
        { "two WAVs", good.replace ("<WAV_A", "<WAV_A name=\"x\" rate=\"8000\">AAAAAA==</WAV_A><WAV_A"), "two WAVs" },
        { "a WAV of a rate too low", good.replace ("rate=\"44100\"", "rate=\"7999\""), "WAV" },
        { "a WAV whose text is damaged", good.replace ("rate=\"44100\">", "rate=\"44100\">!"), "WAV" },
        { "a WAV without text", good.substring (0, good.indexOf (waveStart, ">") + 1) + "</WAV_A>\n</OmbrelVuruKick>\n", "WAV" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Guards each case: a replace whose pattern is not in the file would leave the good text,
        // and the case would test nothing.
        ASSERT_NE (c.text, good);
        const auto reading = readText (c.text);
        EXPECT_FALSE (reading.kick.has_value());
        // Every refusal begins with the quoted file name, so the user can tell which file failed.
        EXPECT_TRUE (reading.error.startsWith ("The kick file \"Edited.vurukick\" ")) << reading.error;
        EXPECT_TRUE (reading.error.contains (c.reason)) << reading.error;
        // No newline, so the refusal is a single message.
        EXPECT_EQ (reading.error.indexOf ("\n"), -1) << "one message";
    }
}

TEST (KickFile, ARefusedFileLoadsNothing)
{
    TemporaryFolder folder;
    Processor p;
    // Source 2 gets a WAV and a factory preset. Its values, WAV, undo description and step count
    // are then recorded as the state a refused load must leave.
    p.installSourceSample (2, vurutest::makeWave (0.5f, 10));
    p.model.loadSource (2, 3);
    const auto values = vurutest::allParameterValues (p);
    const auto sample = p.loadSourceSample (2);
    const int steps = p.undoManager.getNumActionsInCurrentTransaction();
    const auto undoName = p.undoManager.getUndoDescription();

    const auto damaged = folder / ("Broken kick" + juce::String (kickFileExtension));
    const auto text = textOf (kickFileBytes (smallKick()));
    // Only the first half of a good kick is written, which gives a file cut among its values.
    damaged.replaceWithText (text.substring (0, text.length() / 2));

    // A damaged file and one that does not exist must both be refused the same way.
    for (const auto& file : { damaged, folder / "Missing.vurukick" })
    {
        const auto message = loadKickFileIntoSource (p.model, 2, file);
        // The message quotes the file's own name, whichever file failed.
        EXPECT_TRUE (message.contains ("\"" + file.getFileName() + "\"")) << message;
        EXPECT_EQ (vurutest::allParameterValues (p), values);
        EXPECT_EQ (p.loadSourceSample (2), sample);
        EXPECT_EQ (p.undoManager.getUndoDescription(), undoName);
        EXPECT_EQ (p.undoManager.getNumActionsInCurrentTransaction(), steps);
        // The factory load leaves no kick name, and a refused file must not set one.
        EXPECT_EQ (p.model.kickNameOfSource (2), "");
    }
}

TEST (KickFile, AFileBeyondTheSizeLimitIsNotRead)
{
    // The longest WAV a source can hold fits with room to spare.
    EXPECT_GT (maxKickFileBytes, (int64_t) sampleTextLength ((size_t) (30.0 * 192000.0)) + 64 * 1024);

    TemporaryFolder folder;
    const auto file = folder / "Huge.vurukick";
    ASSERT_TRUE (file.replaceWithText (textOf (kickFileBytes (smallKick()))));
    // The file is grown one byte past the limit without writing data, so it is refused by size
    // alone. The message must match the one given below exactly.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (uintmax_t) maxKickFileBytes + 1); // sparse

    const auto reading = readKickFile (file);
    EXPECT_FALSE (reading.kick.has_value());
    EXPECT_EQ (reading.error, "The kick file \"Huge.vurukick\" is too large to be a kick.");

    // The same from memory: the limit holds whatever gives the bytes.
    std::vector<char> bytes ((size_t) maxKickFileBytes + 1, ' ');
    const auto good = kickFileBytes (smallKick());
    // A good kick followed by spaces up to one byte past the limit.
    std::memcpy (bytes.data(), good.getData(), good.getSize());
    EXPECT_TRUE (readKickBytes (bytes.data(), bytes.size(), "Huge.vurukick").error.contains ("too large"));
    // One byte shorter, the same bytes are exactly at the limit and still read. The limit
    // therefore allows a size equal to it.
    EXPECT_TRUE (readKickBytes (bytes.data(), bytes.size() - 1, "Huge.vurukick").kick.has_value())
        << "white space after the root up to the limit is still a kick";
}

TEST (KickFile, ValuesThatAreNoNumberOrOutOfRangeLoadAsAHostRestoreTakesThem)
{
    const auto good = textOf (kickFileBytes (smallKick()));
    // The fundamental's line is rebuilt with the writer's number text, so each case can replace
    // exactly that line.
    const auto fundamental = "<PARAM index=\"0\" value=\"" + exactNumberText (smallKick().values[0]) + "\"/>";
    ASSERT_TRUE (good.contains (fundamental));
    const auto& info = sourceParameterInfo (sp::fundamental);

    struct Case
    {
        const char* text;
        float loaded;
    };

    // Worked outcomes: NaN loads as the default, ±inf and 1e39 (beyond float) load as the range's
    // ends, 99999 and −5 are clamped, and "  60.00049" loads as 60.
    const Case cases[] = {
        { "nan", info.defaultValue }, { "NaN", info.defaultValue }, { "inf", info.maximum },
        { "-inf", info.minimum },     { "1e39", info.maximum },     { "-1e300", info.minimum },
        { "99999", info.maximum },    { "-5", info.minimum },       { "60", 60.0f },
        { "  60.00049", 60.0f },      { "sixty", info.minimum }, // text that is no number reads as 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto reading =
            readText (good.replace (fundamental, "<PARAM index=\"0\" value=\"" + juce::String (c.text) + "\"/>"));
        ASSERT_TRUE (reading.kick.has_value()) << reading.error;
        // The reading already holds a finite number for every case. The clamp to the range is then
        // checked by loading through the model.
        EXPECT_TRUE (std::isfinite (reading.kick->values[0]));

        Processor p;
        p.model.loadKick (1, *reading.kick);
        EXPECT_EQ (p.model.getParameterValue (ParameterIds::source (1, sp::fundamental)), c.loaded);
    }

    // The preset click is taken the same way.
    const auto reading =
        readText (good.replace ("<PRESET_CLICK index=\"5\" value=\"0.5\"", "<PRESET_CLICK index=\"5\" value=\"nan\""));
    ASSERT_TRUE (reading.kick.has_value());
    // NaN in the click level's preset-click line becomes that parameter's default, as it would for
    // a value.
    EXPECT_EQ (reading.kick->presetClick[0], sourceParameterInfo (sp::clickLevel).defaultValue);
}

TEST (KickFile, AHandEditedFileThatIsStillAKickIsRead)
{
    const auto kick = smallKick();
    const auto good = textOf (kickFileBytes (kick));

    struct Case
    {
        const char* name;
        juce::String text;
    };

    // Each variant still describes the same kick. The variants cover CRLF line ends, a leading
    // byte-order mark, tabs, a comment, an unknown element, a PARAM with an index beyond the known
    // ones, reordered attributes, a missing declaration and a missing style. A missing style is
    // accepted, whereas a missing name is refused elsewhere.
    const Case cases[] = {
        { "Windows line ends", good.replace ("\n", "\r\n") },
        { "a byte-order mark", juce::String::fromUTF8 ("\xef\xbb\xbf") + good },
        { "indented by tabs, one line", good.replace ("\n  <", "\t<") },
        { "a comment and an element of a later version",
          good.replace ("<PARAM index=\"0\"",
                        "<!-- mine --><NOTE text=\"x\"/><PARAM index=\"200\" value=\"3\"/><PARAM index=\"0\"") },
        { "attributes in another order", good.replace ("formatVersion=\"1\" name=\"Thump\" style=\"Deep\"",
                                                       "style=\"Deep\" name=\"Thump\" formatVersion=\"1\"") },
        { "no declaration", good.fromFirstOccurrenceOf ("?>", false, false) },
        { "no style", good.replace (" style=\"Deep\"", "") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A variant equal to the good text would prove nothing.
        ASSERT_NE (c.text, good);
        const auto reading = readText (c.text);
        ASSERT_TRUE (reading.kick.has_value()) << reading.error;
        EXPECT_EQ (reading.kick->name, "Thump");
        EXPECT_EQ (reading.kick->values, kick.values);
        EXPECT_EQ (reading.kick->presetClick, kick.presetClick);
        ASSERT_NE (reading.kick->sample, nullptr);
        // Only the WAV's length is compared here; its bits are covered by the round-trip test.
        EXPECT_EQ (reading.kick->sample->samples.size(), kick.sample->samples.size());
    }
}
