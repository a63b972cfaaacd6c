#include "StateCodec.h"

#include "common/OutsideText.h"
#include "plugin/LiftedWaveText.h"
#include "plugin/ParameterTable.h"
#include "plugin/SampleText.h"
#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>

namespace ombrel
{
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

    /** The tree's part of the document, its numbers written so that they read back the same. */
    std::unique_ptr<juce::XmlElement> treeToXml (const StateDocument& document)
    {
        auto tree = document.tree.createCopy();
        writeNumbersExactly (tree);
        return tree.createXml();
    }

    /** A source's WAV element with its name and rate, before its text. */
    std::unique_ptr<juce::XmlElement> waveElementWithoutText (int source, const WaveSample& sample)
    {
        auto element = std::make_unique<juce::XmlElement> (waveTag (source));
        element->setAttribute ("name", juce::String::fromUTF8 (sample.name.c_str()));
        element->setAttribute ("rate", (double) sample.sampleRate);
        return element;
    }
} // namespace

juce::String waveTag (int source)
{
    return "WAV_" + sourceLetter (source);
}

std::unique_ptr<juce::XmlElement> stateToXml (const StateDocument& document)
{
    auto xml = treeToXml (document);

    if (xml == nullptr)
        return nullptr;

    for (int source = 0; source < numSources; ++source)
    {
        if (const auto& sample = document.samples[(size_t) source])
        {
            auto* child = waveElementWithoutText (source, *sample).release();
            std::string text (sampleTextLength (sample->samples.size()), '\0');
            writeSampleText (sample->samples, text.data());
            child->addTextElement (juce::String (text.data(), text.size()));
            xml->addChildElement (child);
        }
    }

    return xml;
}

namespace
{
    /** A WAV element's text as the document holds it, kept in one of the two stores;
        nothing when it cannot be told.
    */
    using WaveTextReader =
        std::function<std::optional<std::string_view> (const juce::XmlElement&, juce::String& text, std::string& bytes)>;

    std::optional<StateDocument> documentFromXml (const juce::XmlElement& root, const WaveTextReader& textOf, bool& unreadable)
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
                {
                    juce::String textStore;
                    std::string bytesStore;
                    const auto text = textOf (*child, textStore, bytesStore);

                    if (! text.has_value())
                    {
                        unreadable = true;
                        return std::nullopt;
                    }

                    document.samples[(size_t) source] = decodeWaveText (*child, *text);
                }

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
} // namespace

std::optional<StateDocument> stateFromXml (const juce::XmlElement& root)
{
    bool unreadable = false;
    return documentFromXml (
        root,
        [] (const juce::XmlElement& element, juce::String& text, std::string&) -> std::optional<std::string_view>
        {
            text = element.getAllSubText();
            return std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8());
        },
        unreadable);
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
    const auto xml = treeToXml (document);

    if (xml == nullptr)
        return chunk;

    // The bytes AudioProcessor::copyXmlToBinary writes for stateToXml's document: the
    // magic, the text's length, the single-line XML and a zero byte. The framework
    // writes the tree and each WAV element's tag; the WAV text (nothing in it needs
    // escaping) goes straight from the frames into the chunk, which its writer would
    // copy one character at a time.
    const auto format = juce::XmlElement::TextFormat().singleLine();
    auto head = xml->toString (format);

    struct Wave
    {
        juce::String startTag, endTag;
        const WaveSample* sample;
    };

    std::vector<Wave> waves;

    for (int source = 0; source < numSources; ++source)
    {
        if (const auto& sample = document.samples[(size_t) source])
        {
            // "<WAV_A name=… rate=…/>" without its "/>"; the element holds text.
            const auto empty = waveElementWithoutText (source, *sample)->toString (format.withoutHeader());
            jassert (empty.endsWith ("/>"));
            waves.push_back ({ empty.dropLastCharacters (2) + ">", "</" + waveTag (source) + ">", sample.get() });
        }
    }

    const juce::String rootEnd = "</" + xml->getTagName() + ">";

    if (! waves.empty())
    {
        // The root's end moves after the WAV elements; a root without children gains one.
        if (xml->getFirstChildElement() != nullptr)
        {
            jassert (head.endsWith (rootEnd));
            head = head.dropLastCharacters (rootEnd.length());
        }
        else
        {
            jassert (head.endsWith ("/>"));
            head = head.dropLastCharacters (2) + ">";
        }
    }

    auto bytesOf = [] (const juce::String& s) { return s.getNumBytesAsUTF8(); };
    size_t textBytes = bytesOf (head);

    for (const auto& wave : waves)
        textBytes += bytesOf (wave.startTag) + sampleTextLength (wave.sample->samples.size()) + bytesOf (wave.endTag);

    if (! waves.empty())
        textBytes += bytesOf (rootEnd);

    chunk.setSize (8 + textBytes + 1);
    preferLargePages (chunk.getData(), chunk.getSize());
    auto* out = static_cast<char*> (chunk.getData());
    const juce::uint32 frame[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356), // "VC2!"
                                   juce::ByteOrder::swapIfBigEndian ((juce::uint32) textBytes) };
    std::memcpy (out, frame, sizeof (frame));
    out += sizeof (frame);

    auto append = [&] (const juce::String& s)
    {
        std::memcpy (out, s.toRawUTF8(), bytesOf (s));
        out += bytesOf (s);
    };

    append (head);

    for (const auto& wave : waves)
    {
        append (wave.startTag);
        writeSampleText (wave.sample->samples, out);
        out += sampleTextLength (wave.sample->samples.size());
        append (wave.endTag);
    }

    if (! waves.empty())
        append (rootEnd);

    *out = 0;
    return chunk;
}

std::optional<StateDocument> stateFromChunk (const void* data, int sizeInBytes)
{
    // The framework's parser goes one character at a time: the WAV text is lifted out
    // first, whenever that gives what the ordinary reading gives.
    if (const auto lifted = LiftedWaveText::read (data, sizeInBytes))
    {
        bool unreadable = false;
        auto document = documentFromXml (
            lifted->xml(),
            [&] (const juce::XmlElement& element, juce::String&, std::string& bytes) { return lifted->textOf (element, bytes); },
            unreadable);

        if (! unreadable)
            return document;
    }

    // The frame is copyXmlToBinary's; the text is repaired before parsing, since the
    // framework's XML parser reads past the end of a truncated UTF-8 sequence.
    const auto xml = xmlFromStateChunk (data, sizeInBytes);
    return xml != nullptr ? stateFromXml (*xml) : std::nullopt;
}

std::optional<StateDocument> stateFromSetupFile (const juce::File& file)
{
    const auto xml = parseOutsideXmlFile (file);
    return xml != nullptr ? stateFromXml (*xml) : std::nullopt;
}

WaveSamplePtr decodeWaveElement (const juce::XmlElement& element)
{
    const auto text = element.getAllSubText();
    return decodeWaveText (element, std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

WaveSamplePtr decodeWaveText (const juce::XmlElement& element, std::string_view text)
{
    const double rate = numberFromOutsideText (element.getStringAttribute ("rate"));

    if (! std::isfinite (rate) || rate < 8000.0 || rate > 192000.0)
        return nullptr;

    const auto maxBytes = (int64_t) 4 * (int64_t) (rate * maxWaveSeconds);

    // The text is measured before decoding, so an oversized element never allocates.
    // (Characters other than ASCII take more than a byte, but fail to decode anyway.)
    if ((int64_t) text.size() > 4 * ((maxBytes + 2) / 3))
        return nullptr;

    auto sample = std::make_shared<WaveSample>();

    if (! readSampleText (text.data(), text.size(), maxBytes, sample->samples))
        return nullptr;

    sample->name = element.getStringAttribute ("name").toStdString();
    sample->sampleRate = (float) rate;

    for (auto& v : sample->samples)
        v = sanitised (v);

    return sample;
}

} // namespace ombrel
