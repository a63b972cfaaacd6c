// A chunk's WAV text is lifted out before the XML parser sees it. Whatever the chunk
// holds, the document must be exactly the one the ordinary reading gives (the
// framework's parser over the whole text); our own chunks must take the lifted way.

#include "plugin/LiftedWaveText.h"
#include "ProcessorTestSupport.h"
#include "common/OutsideText.h"
#include "plugin/StateCodec.h"

#include <cstring>

using namespace ombrel;
using namespace vurutest;

namespace
{
// Builds a chunk as four marker bytes "VC2!", a declared length, the XML bytes and a trailing
// zero. The declared length defaults to the XML's size but can be set shorter to cut the text.
juce::MemoryBlock chunkOfText (const std::string& xml, int declaredLength = -1)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (declaredLength >= 0 ? declaredLength : (int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The reference reading: the framework parses the whole chunk text into XML, and that XML is
// turned into a state document. A parse failure gives no document.
std::optional<StateDocument> ordinaryReading (const juce::MemoryBlock& chunk)
{
    const auto xml = xmlFromStateChunk (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? stateFromXml (*xml) : std::nullopt;
}

/** Empty when the two documents are the same: tree, samples bit for bit, names and rates. */
std::string differences (const std::optional<StateDocument>& a, const std::optional<StateDocument>& b)
{
    // Two absent documents agree. If only one reading produced a document, that alone is reported.
    if (a.has_value() != b.has_value())
        return a.has_value() ? "only the lifted reading has a document" : "only the ordinary reading has a document";

    if (! a.has_value())
        return {};

    std::string result;

    if (! a->tree.isEquivalentTo (b->tree))
        result += "trees differ; ";

    for (size_t s = 0; s < a->samples.size(); ++s)
    {
        const auto &x = a->samples[s], &y = b->samples[s];

        // Samples must match in name, rate, frame count and raw bytes. A byte comparison is used
        // so that -0.0 and 0.0 count as different.
        if ((x == nullptr) != (y == nullptr))
            result += "sample " + std::to_string (s) + " only on one side; ";
        else if (x != nullptr
                 && (x->name != y->name || x->sampleRate != y->sampleRate || x->samples.size() != y->samples.size()
                     || std::memcmp (x->samples.data(), y->samples.data(), x->samples.size() * sizeof (float)) != 0))
            result += "sample " + std::to_string (s) + " differs; ";
    }

    return result;
}

// Encodes the raw bytes of the float frames as base64, the form a WAV's text takes in the chunk.
std::string base64Of (std::vector<float> frames)
{
    return juce::Base64::toBase64 (frames.data(), frames.size() * sizeof (float)).toStdString();
}
} // namespace

TEST (LiftedWaveText, EveryChunkReadsAsTheOrdinaryReadingReadsIt)
{
    const auto b = base64Of ({ 0.5f, -0.25f, 0.75f }); // 16 characters
    // Holds -0.0 and 2.0, so any decoding that loses the sign of zero shows up as a difference.
    const auto c = base64Of ({ 0.125f, 2.0f, -0.0f });
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OmbrelVuru><PARAM id=\"a0\" value=\"60.0\"/>";
    const std::string tail = "</OmbrelVuru>";
    // Builds a WAV element with name and rate attributes around the given text.
    const auto wav = [] (const char* tag, const std::string& text)
    { return "<" + std::string (tag) + " name=\"k.wav\" rate=\"48000\">" + text + "</" + tag + ">"; };

    // Every character of the alphabet but Q and Z, spelled in a property.
    const std::string most = "ABCDEFGHIJKLMNOPRSTUVWXYabcdefghijklmnopqrstuvwxyz0123456789+/=";
    // Three hundred base64 stretches outside any WAV, for the case with more stretches than
    // markers.
    std::string many;

    for (int i = 0; i < 300; ++i)
        many += "<x>" + b + "</x>";

    struct Case
    {
        const char* what;
        std::string xml;
        int declaredLength = -1;
    };

    // Each case hides base64-looking text where the parser treats it as something other than WAV
    // text, or spells letters through references and CDATA, or cuts or breaks the document. The
    // lifted reading must still agree with the ordinary reading in every case, including when both
    // fail.
    const Case cases[] = {
        { "two WAVs", head + wav ("WAV_A", b) + wav ("WAV_C", c) + tail },
        { "a WAV repeated: the first counts", head + wav ("WAV_B", b) + wav ("WAV_B", c) + tail },
        { "text in a comment and a WAV", head + "<!-- >" + b + "< -->" + wav ("WAV_A", c) + tail },
        { "a WAV in a comment only", head + "<!--" + wav ("WAV_A", b) + "-->" + tail },
        { "text in a CDATA section of a WAV", head + wav ("WAV_A", "<![CDATA[>" + b + "<]]>") + tail },
        { "a CDATA section that is the whole text", head + wav ("WAV_A", "<![CDATA[" + b + "]]>") + tail },
        { "text split around a nested element", head + wav ("WAV_A", b + "<x>" + c + "</x>") + tail },
        { "text on both sides of a comment", head + wav ("WAV_A", b + "<!---->" + c) + tail },
        { "text in an attribute value", head + "<PARAM id=\"a1\" value=\">" + b + "<\"/>" + wav ("WAV_A", b) + tail },
        { "text in a property of the root",
          "<OmbrelVuru presetName=\">" + b + "<\"><PARAM id=\"a0\" value=\"1\"/>" + wav ("WAV_A", b) + tail },
        { "a WAV nested in a parameter", head + "<PARAM id=\"a2\" value=\"1\">" + wav ("WAV_A", b) + "</PARAM>" + tail },
        { "text before the root", "<?xml version=\"1.0\"?>" + b + "<OmbrelVuru>" + wav ("WAV_A", b) + tail },
        { "a marker spelled by character references", head + "<PARAM id=\"" + most + "\" value=\"1\"/>" + wav ("WAV_A", b)
                                                          + wav ("WAV_B", "&#81;&#81;&#81;&#81;&#81;&#81;&#81;&#81;") + tail },
        { "a marker spelled by a reference that wraps",
          head + "<PARAM id=\"" + most + "\" value=\"1\"/>" + wav ("WAV_A", b) + wav ("WAV_B", "&#4294967377;&#90;") + tail },
        { "a marker spelled in a CDATA section",
          head + "<PARAM id=\"" + most + "\" value=\"1\"/>" + wav ("WAV_A", b) + wav ("WAV_B", "<![CDATA[QQQQQQQQ]]>") + tail },
        { "more stretches than markers", head + many + wav ("WAV_A", b) + tail },
        { "a name that needs escaping", head + "<WAV_D name=\"&lt;&amp;&#233;\" rate=\"44100\">" + b + "</WAV_D>" + tail },
        { "a zero byte before a WAV", head + std::string (1, '\0') + wav ("WAV_A", b) + tail },
        { "a declared length that ends inside a WAV text", head + wav ("WAV_A", b) + tail, (int) (head.size() + 40) },
        { "no root end", head + wav ("WAV_A", b) },
        { "a broken reference", head + wav ("WAV_A", b) + "&#;" + tail },
        { "an unknown reference next to a WAV", head + "&nbsp;>" + b + "<x/>" + wav ("WAV_A", b) + tail },
        { "a processing instruction around a WAV", head + "<?p >" + b + "< ?>" + wav ("WAV_A", c) + tail },
        { "carriage returns", head + "\r\n" + wav ("WAV_A", b) + "\r" + tail },
    };

    for (const auto& c : cases)
    {
        const auto chunk = chunkOfText (c.xml, c.declaredLength);
        // The reading under test must equal the reference reading for every chunk.
        EXPECT_EQ (differences (stateFromChunk (chunk.getData(), (int) chunk.getSize()), ordinaryReading (chunk)), "") << c.what;
    }
}

TEST (LiftedWaveText, OurOwnChunksTakeTheLiftedWay)
{
    struct Case
    {
        const char* what;
        const char* name;
        int frames;
    };

    // Names needing escaping and a one-frame sample exercise our own writer's edge cases.
    const Case cases[] = {
        { "a plain name", "kick.wav", 4800 },
        { "a name with markup and accents", "<Kick> & \"Snare\" é ü.wav", 3 },
        { "one frame", "x.wav", 1 },
    };

    for (const auto& c : cases)
    {
        Processor p;

        for (int source = 0; source < numSources; ++source)
        {
            auto w = std::make_shared<WaveSample>();
            w->name = c.name;
            w->sampleRate = 44100.0f;

            // The phase is offset per source so that each source's frames differ.
            for (int i = 0; i < c.frames; ++i)
                w->samples.push_back (std::sin (0.1f * (float) (i + source)));

            p.installSourceSample (source, std::move (w));
        }

        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        // Our own chunks must be read by the lifted reader itself, not handed back to the ordinary
        // parse, and must still give the same document.
        EXPECT_TRUE (LiftedWaveText::read (chunk.getData(), (int) chunk.getSize()).has_value()) << c.what;
        EXPECT_EQ (differences (stateFromChunk (chunk.getData(), (int) chunk.getSize()), ordinaryReading (chunk)), "") << c.what;
    }
}
