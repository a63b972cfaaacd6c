// The host state chunk and setup files: the same XML document, restored by
// Processor::setStateInformation and by loadSetupFile.

#include "ProcessorProbe.h"
#include "ReaderChecks.h"

#include "common/OutsideText.h"
#include "plugin/StateCodec.h"
#include "plugin/SetupFile.h"

#include <cmath>
#include <map>
#include <set>

namespace vurufuzz
{
namespace
{
    using namespace ombrel;

    ombrel::WaveSamplePtr makeWave (const char* name, float rate, int frames, float start, float step)
    {
        auto wave = std::make_shared<WaveSample>();
        wave->name = name;
        wave->sampleRate = rate;

        for (int i = 0; i < frames; ++i)
            wave->samples.push_back (juce::jlimit (-1.0f, 1.0f, start + step * (float) i));

        return wave;
    }

    /** A processor that is not in its fresh state: edited values, WAVs in A and
        C, favourites and a preset record, and one step of undo history.
    */
    void makeBaseline (Processor& p)
    {
        p.prepareToPlay (44100.0, 256);
        p.model.setParameterValue (ParameterIds::global (gp::morph), 0.35f);
        p.model.setParameterValue (ParameterIds::fourSourceMorph, 1.0f);
        p.model.setParameterValue (ParameterIds::source (1, sp::fundamental), 47.0f);
        p.model.setParameterValue (ParameterIds::morphSweepLoop, 0.0f);
        p.installSourceSample (0, makeWave ("baseline-a.wav", 44100.0f, 900, -0.5f, 0.001f));
        p.installSourceSample (2, makeWave ("baseline-c.wav", 96000.0f, 64, 0.9f, -0.02f));
        p.parameters.state.setProperty ("favouriteKicks", 37, nullptr);
        p.parameters.state.setProperty ("presetB", 9, nullptr);
        p.model.flushParameters();
        p.undoManager.clearUndoHistory();
        p.model.beginNamedEdit ("Baseline edit");
        p.model.setParameterValue (ParameterIds::global (gp::output), 0.8f);
        p.model.flushParameters();
    }

    /** The values that documents lacking these parameters get, in order. */
    std::vector<std::pair<juce::String, float>> backFilledValues()
    {
        std::vector<std::pair<juce::String, float>> list;
        list.emplace_back (ParameterIds::fourSourceMorph, 0.0f);

        for (int source = 0; source < numSources; ++source)
            for (int i = 73; i <= 104; ++i)
                list.emplace_back (ParameterIds::source (source, i), parameterDescriptor (i).defaultValue);

        list.emplace_back (ParameterIds::morphSweepSeconds, 4.0f);
        list.emplace_back (ParameterIds::longMorphSweepSeconds, 0.0f);
        list.emplace_back (ParameterIds::morphSweepMaximumSeconds, 60.0f);
        list.emplace_back (ParameterIds::morphSweepLoop, 1.0f);
        list.emplace_back (ParameterIds::morphSweepPingPong, 0.0f);

        for (int k = 0; k < 3; ++k)
            list.emplace_back (ParameterIds::sweepPoint (k + 1), (float) (k + 1) / 3.0f);

        for (int source = 0; source < numSources; ++source)
            list.emplace_back (ParameterIds::morphEnable (source), 1.0f);

        return list;
    }

    /** The document with its first WAV_A … WAV_D element removed, as a tree
        with the missing parameters added.
    */
    struct ParsedDocument
    {
        std::array<std::optional<ExpectedWave>, numSources> waves;
        juce::ValueTree tree;
    };

    /** A document's value as a number: text is read as the framework reads numbers,
        without its overflow on long exponents.
    */
    float documentValue (const juce::var& value)
    {
        return value.isString() ? (float) ombrel::numberFromOutsideText (value.toString()) : (float) value;
    }

    ParsedDocument parseDocument (juce::XmlElement& doc)
    {
        ParsedDocument parsed;

        // Of each source's element (exactly so spelled) the first counts; every one
        // of them leaves the document.
        for (int source = 0; source < numSources; ++source)
        {
            const auto tag = "WAV_" + sourceLetter (source);
            bool seen = false;

            for (auto* element = doc.getFirstChildElement(); element != nullptr;)
            {
                auto* next = element->getNextElement();

                if (element->getTagName() == tag)
                {
                    if (! seen)
                        parsed.waves[(size_t) source] = expectedWaveOf (*element);

                    seen = true;
                    doc.removeChildElement (element, true);
                }

                element = next;
            }
        }

        parsed.tree = juce::ValueTree::fromXml (doc);
        std::set<juce::String> present;

        for (const auto& child : parsed.tree)
            present.insert (child.getProperty ("id").toString());

        for (const auto& [id, value] : backFilledValues())
        {
            if (present.insert (id).second)
                parsed.tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", id, nullptr).setProperty ("value", value, nullptr),
                                         nullptr);
        }

        return parsed;
    }

    juce::String compareValues (Processor& processor, const std::map<juce::String, float>& expected)
    {
        for (auto* p : rangedParameters (processor))
        {
            const auto found = expected.find (p->getParameterID());

            if (found == expected.end())
                continue;

            const float actual = processor.parameters.getRawParameterValue (p->getParameterID())->load();
            const auto& range = p->getNormalisableRange();

            if (! (std::abs (actual - found->second) <= 1.0e-6f * (range.end - range.start)))
                return "parameter " + p->getParameterID() + " holds " + juce::String (actual, 9) + " instead of "
                       + juce::String (found->second, 9);
        }

        return {};
    }

    /** One processor in the baseline state, put back after every input that
        changed it.
    */
    struct Harness
    {
        Harness()
        {
            makeBaseline (processor);
            baselineTree = processor.parameters.copyState();

            for (int source = 0; source < numSources; ++source)
                baselineSamples[(size_t) source] = processor.loadSourceSample (source);

            snapshot = takeSnapshot (processor);
        }

        /** Back to the baseline without parsing anything: its tree, its samples and
            one step of undo history.
        */
        void reset()
        {
            processor.parameters.replaceState (baselineTree.createCopy());

            for (int source = 0; source < numSources; ++source)
                processor.installSourceSample (source, baselineSamples[(size_t) source]);

            processor.model.beginNamedEdit ("Baseline edit");
            processor.model.setParameterValue (ParameterIds::global (gp::lowMorph), (resets++ % 2) == 0 ? 0.6f : 0.4f);
            processor.model.flushParameters();
            snapshot = takeSnapshot (processor);
        }

        Processor processor;
        juce::ValueTree baselineTree;
        std::array<WaveSamplePtr, numSources> baselineSamples;
        ProcessorSnapshot snapshot;
        const std::vector<juce::RangedAudioParameter*> params = rangedParameters (processor);
        int resets = 0;
    };

    struct StateHarness : Harness {};
    struct SetupHarness : Harness {};

    /** What every accepted document must leave behind. */
    juce::String checkAcceptedDocument (Processor& processor, const ParsedDocument& parsed)
    {
        if (auto problem = checkInvariants (processor); problem.isNotEmpty())
            return problem;

        for (int source = 0; source < numSources; ++source)
            if (auto problem = compareWave (processor.loadSourceSample (source), parsed.waves[(size_t) source], source);
                problem.isNotEmpty())
                return problem;

        return checkRender (processor);
    }
} // namespace

juce::String checkStateChunk (const uint8_t* data, size_t size)
{
    auto& harness = keptBetweenInputs<StateHarness>();
    auto& processor = harness.processor;

    // Which chunks must be used: the magic, a positive length, then XML with our root
    // (the text's broken UTF-8 sequences read as U+FFFD).
    std::unique_ptr<juce::XmlElement> doc;

    if (size > 8 && juce::ByteOrder::littleEndianInt (data) == 0x21324356u)
        if (const auto length = (int) juce::ByteOrder::littleEndianInt (data + 4); length > 0)
            doc = ombrel::parseOutsideXml (ombrel::repairedUtf8 (data + 8, (size_t) std::min ((int) size - 8, length)));

    const bool mustUse = doc != nullptr && doc->getTagName() == "OmbrelVuru";

    processor.setStateInformation (data, (int) size);

    if (! mustUse)
    {
        if (auto problem = describeDifference (processor, harness.snapshot, takeSnapshot (processor)); problem.isNotEmpty())
            return "a chunk that must be ignored changed the state: " + problem;

        return {};
    }

    const auto parsed = parseDocument (*doc);
    juce::String problem = checkAcceptedDocument (processor, parsed);

    if (problem.isEmpty() && processor.undoManager.canUndo())
        problem = "the undo history survived a restore";

    if (problem.isEmpty())
    {
        // Each parameter takes the "value" of the last child naming it (of any
        // type), its default when that child has none or one that is no number, the
        // end of its range for an infinite one (or one beyond the float range), and
        // its default when no child names it.
        std::map<juce::String, juce::var> named;

        for (const auto& child : parsed.tree)
            named[child.getProperty ("id").toString()] = child.getProperty ("value");

        std::map<juce::String, float> expected;

        for (auto* p : harness.params)
        {
            const float defaultValue = p->convertFrom0to1 (p->getDefaultValue());
            const auto found = named.find (p->getParameterID());
            const float given = found == named.end() || found->second.isVoid() ? defaultValue : documentValue (found->second);
            const auto& range = p->getNormalisableRange();
            const float value = std::isnan (given) ? defaultValue : std::isinf (given) ? (given > 0.0f ? range.end : range.start) : given;
            expected[p->getParameterID()] = valueAfterSetting (*p, value);
        }

        problem = compareValues (processor, expected);
    }

    if (problem.isEmpty())
    {
        // What was restored saves and restores to the same values and samples. (The
        // text may differ: a value outside its range stays in the tree as written
        // until the parameter moves.)
        const auto restored = takeSnapshot (processor);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        if (auto difference = describeDifference (processor, restored, takeSnapshot (processor), 0.0f, true); difference.isNotEmpty())
            problem = "a restored state does not save and restore to itself: " + difference;
    }

    harness.reset();
    return problem;
}

juce::String checkSetupFile (const uint8_t* data, size_t size)
{
    auto& harness = keptBetweenInputs<SetupHarness>();
    static const auto file = scratchFolder().getChildFile ("input.ombrelkick");
    auto& processor = harness.processor;

    if (! writeInput (file, data, size))
        return {}; // nothing to test without the file

    auto doc = ombrel::parseOutsideXmlFile (file);
    const bool mustUse = doc != nullptr && doc->getTagName() == "OmbrelVuru";
    const bool loaded = loadSetupFile (processor, file);

    if (loaded != mustUse)
        return mustUse ? "a valid setup document was refused" : "a file that is no setup document was loaded";

    const auto before = harness.snapshot;

    if (! loaded)
    {
        if (auto problem = describeDifference (processor, before, takeSnapshot (processor)); problem.isNotEmpty())
            return "a refused setup file changed the state: " + problem;

        return {};
    }

    processor.model.flushParameters();
    const auto parsed = parseDocument (*doc);
    juce::String problem = checkAcceptedDocument (processor, parsed);

    if (problem.isEmpty())
    {
        // Values the file does not name stay; the last one named wins; values
        // that are not numbers are skipped; everything is snapped to its range.
        std::map<juce::String, float> expected;
        const auto params = harness.params;

        for (size_t i = 0; i < params.size(); ++i)
            expected[params[i]->getParameterID()] = before.values[i];

        for (const auto& child : parsed.tree)
        {
            auto* p = processor.parameters.getParameter (child.getProperty ("id").toString());

            // A PARAM without a value does not mention its parameter.
            if (p == nullptr || ! child.hasProperty ("value"))
                continue;

            const float value = documentValue (child.getProperty ("value"));

            if (std::isfinite (value))
                expected[p->getParameterID()] = valueAfterSetting (*p, p->getNormalisableRange().snapToLegalValue (value));
        }

        problem = compareValues (processor, expected);
    }

    const auto after = takeSnapshot (processor);

    if (problem.isEmpty() && after.rootProperties != before.rootProperties)
        problem = "a setup file changed the favourites or the preset records";

    if (problem.isEmpty())
    {
        // The whole load is one step: undoing it brings everything back.
        if (after.undoNames.size() == before.undoNames.size() + 1 && after.undoNames[0] == "Load setup")
            processor.undoManager.undo();
        else if (after.undoNames != before.undoNames)
            problem = "the load left the undo history as [" + after.undoNames.joinIntoString (", ") + "]";

        auto undone = takeSnapshot (processor);
        undone.redoNames = before.redoNames;

        if (problem.isEmpty())
            if (auto difference = describeDifference (processor, before, undone, 1.0e-6f); difference.isNotEmpty())
                problem = "undoing the load did not restore the state: " + difference;
    }

    harness.reset();
    return problem;
}
} // namespace vurufuzz
