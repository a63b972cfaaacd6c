// The state codec as it was before the WAV samples' text went in bulk: the framework's
// float-by-float Base64 and its XML writer for the whole chunk. Kept here only, as the
// baseline the state benchmarks time in the same run.

#include "StateCodecBaseline.h"

#include "common/OutsideText.h"
#include "plugin/ParameterTable.h"
#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <charconv>
#include <cmath>
#include <set>

namespace stateCodecBaseline
{
using namespace ombrel;

namespace
{
    /** A property named twice (an attribute repeated in the XML) keeps only its first
        value: the one that is read when the document is applied. Otherwise the state
        would be saved with the other one and restore differently.
    */
    void dropRepeatedProperties (juce::ValueTree tree)
    {
        std::set<juce::String> seen;
        juce::Array<juce::Identifier> repeated;

        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (const auto name = tree.getPropertyName (i); ! seen.insert (name.toString()).second)
                repeated.addIfNotAlreadyThere (name);

        for (const auto& name : repeated)
        {
            const auto first = tree.getProperty (name);

            while (tree.hasProperty (name))
                tree.removeProperty (name, nullptr);

            tree.setProperty (name, first, nullptr);
        }

        for (auto child : tree)
            dropRepeatedProperties (child);
    }

    float sanitised (float v) noexcept
    {
        if (! std::isfinite (v))
            return 0.0f;

        return juce::jlimit (-1.0f, 1.0f, v);
    }

    int sourceOfWaveTag (const juce::String& tag)
    {
        for (int source = 0; source < numSources; ++source)
            if (tag == waveTag (source))
                return source;

        return -1;
    }

    /** Numbers the framework cannot write so that they read back the same, written as
        text that does: NaN as "nan" (the framework's writing of a NaN double converts it
        to int, which is undefined behaviour), and a value that needs more than its 15
        significant digits (say one exactly between two floats) in the shortest form that
        reads back exactly. Every other value keeps the framework's own text.
    */
    void writeNumbersExactly (juce::ValueTree tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto& value = tree[name];

            if (! value.isDouble())
                continue;

            const double number = value;

            if (std::isnan (number))
            {
                tree.setProperty (name, "nan", nullptr);
            }
            else if (std::isfinite (number) && numberFromOutsideText (value.toString()) != number)
            {
                char text[32];
                const auto written = std::to_chars (std::begin (text), std::end (text), number);
                tree.setProperty (name, juce::String (text, (size_t) (written.ptr - text)), nullptr);
            }
        }

        for (auto child : tree)
            writeNumbersExactly (child);
    }

    /** Parameters that older documents lack, with the values they load with. */
    void backFill (juce::ValueTree& tree)
    {
        // Every "id" of a direct child, whatever the child's type.
        std::set<juce::String> present;

        for (const auto& child : tree)
            present.insert (child.getProperty ("id").toString());

        auto addIfAbsent = [&] (const juce::String& id, double value)
        {
            if (! present.insert (id).second)
                return;

            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", value, nullptr);
            tree.appendChild (child, nullptr);
        };

        addIfAbsent (ParameterIds::fourSourceMorph, 0.0);

        for (int source = 0; source < numSources; ++source)
            for (int i = sp::pitchPointTime1; i < numSourceParameters; ++i)
                addIfAbsent (ParameterIds::source (source, i), sourceParameterInfo (i).defaultValue);

        addIfAbsent (ParameterIds::morphSweepSeconds, 4.0);
        addIfAbsent (ParameterIds::longMorphSweepSeconds, 0.0);
        addIfAbsent (ParameterIds::morphSweepMaximumSeconds, 60.0);
        addIfAbsent (ParameterIds::morphSweepLoop, 1.0);
        addIfAbsent (ParameterIds::morphSweepPingPong, 0.0);

        for (int source = 1; source < numSources; ++source)
            addIfAbsent (ParameterIds::sweepPoint (source), (double) ((float) source / 3.0f));

        for (int source = 0; source < numSources; ++source)
            addIfAbsent (ParameterIds::morphEnable (source), 1.0);
    }
} // namespace

juce::String waveTag (int source)
{
    return "WAV_" + sourceLetter (source);
}

std::unique_ptr<juce::XmlElement> stateToXml (const StateDocument& document)
{
    auto tree = document.tree.createCopy();
    writeNumbersExactly (tree);
    auto xml = tree.createXml();

    if (xml == nullptr)
        return nullptr;

    for (int source = 0; source < numSources; ++source)
    {
        const auto& sample = document.samples[(size_t) source];

        if (sample == nullptr)
            continue;

        // Little-endian 32-bit floats, one per frame.
        juce::MemoryOutputStream bytes (sample->samples.size() * sizeof (float));

        for (const float v : sample->samples)
            bytes.writeFloat (v);

        auto* child = xml->createNewChildElement (waveTag (source));
        child->setAttribute ("name", juce::String::fromUTF8 (sample->name.c_str()));
        child->setAttribute ("rate", (double) sample->sampleRate);
        child->addTextElement (juce::Base64::toBase64 (bytes.getData(), bytes.getDataSize()));
    }

    return xml;
}

std::optional<StateDocument> stateFromXml (const juce::XmlElement& root)
{
    // Tags are compared exactly: a document is ours only under our own spelling.
    if (root.getTagName() != stateType)
        return std::nullopt;

    StateDocument document;
    std::array<bool, numSources> seen{};

    // The tree is built from a copy without the WAV elements: a value tree cannot
    // hold their text, and an emptied copy saved ahead of the real one would shadow it.
    juce::XmlElement withoutWaves (root);

    for (auto* child = withoutWaves.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (const int source = sourceOfWaveTag (child->getTagName()); source >= 0)
        {
            if (! seen[(size_t) source])
                document.samples[(size_t) source] = stateCodecBaseline::decodeWaveElement (*child);

            seen[(size_t) source] = true;
            withoutWaves.removeChildElement (child, true);
        }

        child = next;
    }

    document.tree = juce::ValueTree::fromXml (withoutWaves);

    if (! document.tree.isValid())
        return std::nullopt;

    dropRepeatedProperties (document.tree);

    if (document.tree.hasProperty (favouritesProperty))
        document.tree.setProperty (favouritesProperty, favouritesFromValue (document.tree.getProperty (favouritesProperty)),
                                   nullptr);

    // Values are read as numbers here, once: the framework's own reading of a number
    // in text overflows on a long exponent.
    for (auto child : document.tree)
        if (const auto& value = child.getProperty ("value"); value.isString())
            child.setProperty ("value", numberFromOutsideText (value.toString()), nullptr);

    backFill (document.tree);
    return document;
}

int favouritesFromValue (const juce::var& value)
{
    const double number = value.isString() ? numberFromOutsideText (value.toString())
                          : value.isInt() || value.isInt64() || value.isDouble() || value.isBool() ? (double) value
                                                                                                   : 0.0;

    if (! std::isfinite (number))
        return 0;

    // Only the low sixteen bits name presets; beyond 2^53 a double has none of them anyway.
    const double limit = 9.0e18;
    const auto whole = (int64_t) juce::jlimit (-limit, limit, std::trunc (number));
    return (int) (whole & ((1 << numFactoryPresets) - 1));
}

juce::MemoryBlock stateToChunk (const StateDocument& document)
{
    juce::MemoryBlock chunk;

    if (const auto xml = stateCodecBaseline::stateToXml (document))
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    return chunk;
}

std::optional<StateDocument> stateFromChunk (const void* data, int sizeInBytes)
{
    // The frame is copyXmlToBinary's; the text is repaired before parsing, since the
    // framework's XML parser reads past the end of a truncated UTF-8 sequence.
    const auto xml = xmlFromStateChunk (data, sizeInBytes);
    return xml != nullptr ? stateCodecBaseline::stateFromXml (*xml) : std::nullopt;
}

std::optional<StateDocument> stateFromSetupFile (const juce::File& file)
{
    const auto xml = parseOutsideXmlFile (file);
    return xml != nullptr ? stateCodecBaseline::stateFromXml (*xml) : std::nullopt;
}

WaveSamplePtr decodeWaveElement (const juce::XmlElement& element)
{
    const double rate = numberFromOutsideText (element.getStringAttribute ("rate"));

    if (! std::isfinite (rate) || rate < 8000.0 || rate > 192000.0)
        return nullptr;

    const auto maxBytes = (int64_t) 4 * (int64_t) (rate * maxWaveSeconds);
    const auto text = element.getAllSubText();

    // The text is measured before decoding, so an oversized element never allocates.
    if ((int64_t) text.length() > 4 * ((maxBytes + 2) / 3))
        return nullptr;

    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, text))
        return nullptr;

    const auto numBytes = (int64_t) decoded.getDataSize();

    if (numBytes <= 0 || numBytes > maxBytes || numBytes % 4 != 0)
        return nullptr;

    auto sample = std::make_shared<WaveSample>();
    sample->name = element.getStringAttribute ("name").toStdString();
    sample->sampleRate = (float) rate;
    sample->samples.resize ((size_t) (numBytes / 4));

    const auto* in = static_cast<const uint8_t*> (decoded.getData());

    for (auto& v : sample->samples)
    {
        const uint32_t bits = (uint32_t) in[0] | ((uint32_t) in[1] << 8) | ((uint32_t) in[2] << 16) | ((uint32_t) in[3] << 24);
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        v = sanitised (f);
        in += 4;
    }

    return sample;
}

} // namespace stateCodecBaseline
