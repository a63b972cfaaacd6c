// Kick files: read from disk and loaded into a source (loadKickFileIntoSource), against
// the format's rules worked out here on the ordinary XML reading of the bytes.

#include "ProcessorProbe.h"
#include "ReaderChecks.h"

#include "common/OutsideText.h"
#include "plugin/KickFile.h"
#include "plugin/KickLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace vurufuzz
{
namespace
{
    using namespace ombrel;

    /** A processor away from its fresh state: edited values, a WAV in C, a factory
        kick in B and a user kick's record in D, with an empty undo history.
    */
    struct KickHarness
    {
        KickHarness()
        {
            processor.prepareToPlay (44100.0, 256);
            auto wave = std::make_shared<WaveSample>();
            wave->name = "baseline-c.wav";
            wave->sampleRate = 22050.0f;
            wave->samples.assign (200, 0.25f);
            processor.model.loadWav (2, wave);
            processor.model.loadSource (1, 13);
            Kick kick;
            kick.name = "Baseline";
            kick.values = presetSettings (6);
            kick.presetClick.fill (0.5f);
            processor.model.loadKick (3, kick);
            processor.model.setParameterValue (ParameterIds::source (0, sp::drive), 0.8f);
            processor.model.flushParameters();
            processor.undoManager.clearUndoHistory();
            snapshot = takeSnapshot (processor);
        }

        Processor processor;
        ProcessorSnapshot snapshot;
    };

    bool isWhiteSpace (char c)
    {
        // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
        return c == ' ' || (c >= 9 && c <= 13);
    }

    /** A whole number as the format writes it: up to nine decimal digits, nothing else. */
    std::optional<int> wholeNumber (const juce::String& text)
    {
        // Nine digits always fit in an int, and signs, spaces and an empty text are all refused.
        if (text.isEmpty() || text.length() > 9)
            return std::nullopt;

        for (auto c : text)
            if (c < '0' || c > '9')
                return std::nullopt;

        return text.getIntValue();
    }

    // Maps a value's text to the float the format restores: NaN gives the parameter's default,
    // infinity or a magnitude beyond the float range gives the maximum or minimum by sign ("1e40"
    // gives the maximum, "-1e40" the minimum), and anything else is cast to float.
    float restored (int index, const juce::String& text)
    {
        const double value = numberFromOutsideText (text);
        const auto& info = sourceParameterInfo (index);

        if (std::isnan (value))
            return info.defaultValue;

        if (std::isinf (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return value > 0.0 ? info.maximum : info.minimum;

        return (float) value;
    }

    /** What a kick file must give, worked out from the rules; nothing when it must be refused. */
    struct ExpectedKick
    {
        juce::String name;
        // Keyed by index, so both the duplicate test and the final count test work on these maps.
        std::map<int, float> values, presetClick;
        std::optional<ExpectedWave> wave;
    };

    std::optional<ExpectedKick> expectedKick (const uint8_t* data, size_t size)
    {
        // A UTF-8 byte order mark is dropped before the size limit, the end-tag test and parsing
        // are applied.
        if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
        {
            data += 3;
            size -= 3;
        }

        if (size == 0 || (int64_t) size > maxKickFileBytes)
            return std::nullopt;

        // The text must close with the root's end tag.
        const std::string rootEnd = "</OmbrelVuruKick>";
        size_t end = size;

        // Trailing whitespace is skipped only for the end-tag test; the parser still receives the
        // bytes whole.
        while (end > 0 && isWhiteSpace ((char) data[end - 1]))
            --end;

        if (end < rootEnd.size() || std::memcmp (data + end - rootEnd.size(), rootEnd.data(), rootEnd.size()) != 0)
            return std::nullopt;

        const auto xml = parseOutsideXml (repairedUtf8 (data, size));

        if (xml == nullptr || xml->getTagName() != "OmbrelVuruKick")
            return std::nullopt;

        // A missing or malformed version reads as 0 and is refused, so only version 1 is accepted.
        if (wholeNumber (xml->getStringAttribute ("formatVersion")).value_or (0) != 1)
            return std::nullopt;

        ExpectedKick kick;
        // The name is trimmed, so a name made only of whitespace is refused.
        kick.name = xml->getStringAttribute ("name").trim();

        if (kick.name.isEmpty())
            return std::nullopt;

        const std::vector<int> clickIndices (presetClickIndices.begin(), presetClickIndices.end());
        bool seenWave = false;

        // Children with any other tag are ignored.
        for (auto* child : xml->getChildIterator())
        {
            const auto tag = child->getTagName();

            if (tag == "PARAM" || tag == "PRESET_CLICK")
            {
                const auto index = wholeNumber (child->getStringAttribute ("index"));

                // A malformed index or a missing value refuses the file even for a PARAM that
                // would later be skipped.
                if (! index.has_value() || ! child->hasAttribute ("value"))
                    return std::nullopt;

                auto& into = tag == "PARAM" ? kick.values : kick.presetClick;

                // PARAM indices beyond the known parameters are skipped once they are well formed,
                // not refused.
                if (tag == "PARAM" && *index >= numSourceParameters)
                    continue;

                if (tag == "PRESET_CLICK" && std::find (clickIndices.begin(), clickIndices.end(), *index) == clickIndices.end())
                    return std::nullopt;

                // An index repeated within one kind of element refuses the file.
                if (into.count (*index) != 0)
                    return std::nullopt;

                into[*index] = restored (*index, child->getStringAttribute ("value"));
            }
            else if (tag == "WAV_A")
            {
                // A second WAV_A refuses the file, as does one whose wave cannot be worked out.
                if (seenWave)
                    return std::nullopt;

                seenWave = true;
                kick.wave = expectedWaveOf (*child);

                if (! kick.wave.has_value())
                    return std::nullopt;
            }
        }

        // Every source parameter and every preset-click index must each have appeared exactly
        // once.
        if ((int) kick.values.size() != numSourceParameters || kick.presetClick.size() != clickIndices.size())
            return std::nullopt;

        return kick;
    }

    /** The kick written again and read back must be the same kick. */
    juce::String checkRewrite (const Kick& kick)
    {
        const auto bytes = kickFileBytes (kick);
        const auto again = readKickBytes (bytes.getData(), bytes.getSize(), "again.vurukick");

        if (! again.kick.has_value())
            return "a kick written again was refused: " + again.error;

        const auto& k = *again.kick;
        // The samples match when both are absent, or when both are present with equal frames, rate
        // and name.
        const bool sameSample =
            (k.sample == nullptr) == (kick.sample == nullptr)
            && (k.sample == nullptr
                || (k.sample->samples == kick.sample->samples && k.sample->sampleRate == kick.sample->sampleRate
                    && k.sample->name == kick.sample->name));

        if (k.name != kick.name || k.style != kick.style || k.values != kick.values || k.presetClick != kick.presetClick
            || ! sameSample)
            return "a kick written again reads differently";

        return {};
    }
} // namespace

juce::String checkKickFile (const uint8_t* data, size_t size)
{
    // The harness persists from one input to the next, so every input must return it to its
    // snapshot; the undo at the end does this.
    auto& harness = keptBetweenInputs<KickHarness>();
    auto& processor = harness.processor;
    static const auto file = scratchFolder().getChildFile ("input.vurukick");

    if (! writeInput (file, data, size))
        return {}; // nothing to test without the file

    const auto expected = expectedKick (data, size);
    // The input's size modulo numSources picks which source receives the load, so inputs spread
    // over all sources.
    const int source = (int) (size % (size_t) numSources);
    const auto message = loadKickFileIntoSource (processor.model, source, file);

    // The load and the expectation must agree in both directions: a refused kick, or an accepted
    // non-kick, is a problem.
    if (message.isNotEmpty() == expected.has_value())
        return expected.has_value() ? "a kick file was refused: " + message : "a file that is no kick was loaded";

    if (! expected.has_value())
    {
        // A refusal must be one line beginning with the quoted file name.
        if (! message.startsWith ("The kick file \"input.vurukick\" ") || message.containsChar ('\n'))
            return "the refusal is not one message naming the file: " + message;

        // A refused load must leave the processor exactly at its baseline.
        if (auto problem = describeDifference (processor, harness.snapshot, takeSnapshot (processor)); problem.isNotEmpty())
            return "a refused kick file changed the state: " + problem;

        return {};
    }

    // The checks run in order and each one runs only while no problem has been found, so the first
    // problem is the one reported.
    juce::String problem = checkInvariants (processor);

    for (const auto& [index, value] : expected->values)
    {
        if (problem.isNotEmpty())
            break;

        auto* parameter = processor.parameters.getParameter (ParameterIds::source (source, index));
        const float held = processor.model.getParameterValue (parameter->getParameterID());

        // The expected value is passed through the parameter's own setting path first, so the
        // comparison allows for the range's clamping and snapping.
        if (held != valueAfterSetting (*static_cast<juce::RangedAudioParameter*> (parameter), value))
            problem = parameter->getParameterID() + " holds " + juce::String (held) + " for " + juce::String (value);
    }

    const auto click = processor.model.presetClickOfSource (source);

    // at() always finds its key here, because expectedKick accepts only kicks that list every
    // preset-click index.
    for (size_t k = 0; k < click.size() && problem.isEmpty(); ++k)
        if (click[k] != expected->presetClick.at (presetClickIndices[k]))
            problem = "the preset click differs at " + juce::String (presetClickIndices[k]);

    if (problem.isEmpty() && processor.model.kickNameOfSource (source) != expected->name)
        problem = "the source's kick name is " + processor.model.kickNameOfSource (source);

    if (problem.isEmpty())
        problem = compareWave (processor.loadSourceSample (source), expected->wave, source);

    // Writes the loaded kick again and reads it back; checkRewrite requires that every field
    // survives.
    if (problem.isEmpty())
        problem = checkRewrite (processor.model.kickOfSource (source, expected->name, "Style"));

    if (problem.isEmpty())
        problem = checkRender (processor);

    // One undo puts the baseline back.
    if (problem.isEmpty() && processor.undoManager.getUndoDescription() != "Load source")
        problem = "the load is no \"Load source\" step";

    // The undo and the clearing of history run even after a problem, so the next input starts from
    // the baseline.
    processor.undoManager.undo();
    processor.undoManager.clearUndoHistory();

    if (problem.isEmpty())
        if (auto difference = describeDifference (processor, harness.snapshot, takeSnapshot (processor)); difference.isNotEmpty())
            problem = "undoing the load did not restore the state: " + difference;

    return problem;
}
} // namespace vurufuzz
