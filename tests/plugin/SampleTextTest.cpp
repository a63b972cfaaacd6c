// The WAV samples' text in a state document is written and read in bulk; the bytes
// must be those of the framework's own float-by-float form, every time: documents
// saved before must restore the same, and hosts compare chunks to see a change.
// The references here are that form: MemoryOutputStream::writeFloat, Base64::toBase64,
// copyXmlToBinary; Base64::convertFromBase64 and the check of each float.

#include "ProcessorTestSupport.h"
#include "plugin/StateCodec.h"

#include <bit>
#include <cstring>
#include <limits>

using namespace ombrel;
using namespace vurutest;

namespace
{
// Builds a WaveSample that owns the given frames, so the cases below can set exact bits, names and
// rates, including empty frames and rates no import produces.
WaveSamplePtr waveOf (std::vector<float> frames, const char* name, float rate)
{
    auto w = std::make_shared<WaveSample>();
    w->samples = std::move (frames);
    w->name = name;
    w->sampleRate = rate;
    return w;
}

/** Every kind of float a sample's bits can hold, and the lengths that end the text with "", "=" and "==". */
std::vector<float> edgeValues()
{
    // The instance is only a handle for the static members; every value below comes from the float
    // type's limits or is a literal.
    constexpr auto limits = std::numeric_limits<float>();
    return { 0.0f,
             -0.0f,
             1.0f,
             -1.0f,
             0.5f,
             -0.25f,
             limits.denorm_min(),
             -limits.denorm_min(),
             1.0e-40f,
             limits.min(),
             std::nextafter (1.0f, 0.0f),
             std::nextafter (-1.0f, 0.0f),
             0.1f,
             -0.7f };
}

/** The document as it was written before: the framework's form, float by float. */
juce::MemoryBlock frameworkChunk (const StateDocument& document)
{
    // Only the tree goes through stateToXml here; the samples are added afterwards, one float at a
    // time, as the reference form.
    StateDocument treeOnly;
    treeOnly.tree = document.tree;
    auto xml = stateToXml (treeOnly);

    // Null slots are skipped, so a missing WAV has no element. An empty sample is not null: it
    // still gets an element whose text is empty.
    for (int source = 0; source < numSources; ++source)
    {
        const auto& sample = document.samples[(size_t) source];

        if (sample == nullptr)
            continue;

        // Each float goes through writeFloat on its own. That per-float path is the form the bulk
        // writer must match byte for byte.
        juce::MemoryOutputStream bytes;

        for (const float v : sample->samples)
            bytes.writeFloat (v);

        // The element carries the name as UTF-8 and the rate as a double attribute. The Base64
        // text of all the bytes is its only text.
        auto* child = xml->createNewChildElement (waveTag (source));
        child->setAttribute ("name", juce::String::fromUTF8 (sample->name.c_str()));
        child->setAttribute ("rate", (double) sample->sampleRate);
        child->addTextElement (juce::Base64::toBase64 (bytes.getData(), bytes.getDataSize()));
    }

    // copyXmlToBinary wraps the XML the way a host chunk is stored, so the whole chunk can be
    // compared, header included.
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
}

/** A WAV element's sample as it was read before: the framework's decoder, then each float checked. */
std::optional<std::vector<float>> frameworkDecode (const juce::XmlElement& element)
{
    // A missing rate reads as 0, which makes maxBytes 0. Any text then fails the byte check below.
    const double rate = element.getDoubleAttribute ("rate");
    // Four bytes per frame, up to maxWaveSeconds of audio at the element's rate. The cases below
    // treat 240000 frames as the longest at 8 kHz, so maxBytes there is 960000.
    const auto maxBytes = (int64_t) 4 * (int64_t) (rate * maxWaveSeconds);
    const auto text = element.getAllSubText();

    // The longest text that can encode maxBytes is 4 × ceil(maxBytes / 3), so 1280000 characters
    // at 8 kHz. A longer text is refused before decoding, even if it would decode to fewer bytes.
    if ((int64_t) text.length() > 4 * ((maxBytes + 2) / 3))
        return std::nullopt;

    juce::MemoryOutputStream decoded;

    if (! juce::Base64::convertFromBase64 (decoded, text))
        return std::nullopt;

    const auto numBytes = (int64_t) decoded.getDataSize();

    // Refuses an empty result, one above the limit, or one that is not a whole number of floats.
    if (numBytes <= 0 || numBytes > maxBytes || numBytes % 4 != 0)
        return std::nullopt;

    // The byte count is already a multiple of four, so every float is read in full.
    std::vector<float> frames ((size_t) numBytes / 4);
    juce::MemoryInputStream in (decoded.getData(), decoded.getDataSize(), false);

    for (auto& v : frames)
    {
        const float f = in.readFloat();
        // Non-finite values become 0 and the rest are clamped: 1.5 reads as 1, -3 as -1, and NaN
        // or infinity as 0.
        v = std::isfinite (f) ? juce::jlimit (-1.0f, 1.0f, f) : 0.0f;
    }

    return frames;
}

// Compares raw bytes, so -0.0 differs from 0.0 and NaNs with different bits differ, where == would
// say otherwise.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (SampleText, TheChunkAndTheXmlAreTheFrameworksFloatByFloatFormByteForByte)
{
    auto values = edgeValues();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Values outside [-1, 1], infinities and NaNs (one given by its bits) check that the writer
    // copies bits without clamping or cleaning.
    std::vector<float> outside = { nan, -nan, inf, -inf, 1.5f, -3.0f, std::bit_cast<float> (0x7fa00001u) };

    // 10007 frames is 40028 bytes, which leaves 2 over a multiple of 3, so the text ends in a
    // single '='. The length also exercises the bulk path over many groups.
    std::vector<float> long_ (10007);

    for (size_t i = 0; i < long_.size(); ++i)
        long_[i] = std::sin (0.01f * (float) i) * 0.9f;

    StateDocument withTree;
    // The tree holds root properties and a parameter whose value is NaN, so the tree part of the
    // chunk is compared as well as the WAV text.
    withTree.tree.setProperty ("presetA", 3, nullptr).setProperty (favouritesProperty, 5, nullptr);
    withTree.tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "a0", nullptr).setProperty ("value", 51.0, nullptr),
                               nullptr);
    withTree.tree.appendChild (
        juce::ValueTree ("PARAM").setProperty ("id", "g0", nullptr).setProperty ("value", std::nan (""), nullptr), nullptr);

    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        std::array<WaveSamplePtr, numSources> samples;
    };

    // Each array slot maps to one source. Null slots test that absent WAVs add nothing, and the
    // root-only trees test a document with no PARAM children.
    const Case cases[] = {
        { "no WAV", withTree.tree, {} },
        { "every edge value, text ending in ==",
          withTree.tree,
          { waveOf (values, "kick.wav", 44100.0f), nullptr, nullptr, nullptr } },
        { "lengths ending the text in =, == and nothing",
          withTree.tree,
          { waveOf ({ 0.5f }, "one.wav", 8000.0f), waveOf ({ 0.5f, -0.5f }, "two.wav", 192000.0f),
            waveOf ({ 0.1f, 0.2f, 0.3f }, "three.wav", 48000.0f), waveOf ({}, "empty.wav", 96000.0f) } },
        { "values no import gives, written as they are",
          withTree.tree,
          { nullptr, nullptr, waveOf (outside, "x.wav", 22050.0f) } },
        { "names that need escaping",
          withTree.tree,
          { nullptr, waveOf (long_, "Kick <&> \"1\" 'é' \x01 ü.wav", 44100.0f), nullptr, waveOf (values, "", 12345.678f) } },
        { "a root without children", juce::ValueTree (stateType), { waveOf (values, "a.wav", 48000.0f) } },
        { "a root without children or WAVs", juce::ValueTree (stateType), {} },
    };

    for (const auto& c : cases)
    {
        StateDocument document;
        document.tree = c.tree;
        document.samples = c.samples;

        const auto expected = frameworkChunk (document);
        // The chunk from stateToChunk must equal the reference in size and in every byte. The size
        // is checked first so a mismatch reports clearly.
        const auto chunk = stateToChunk (document);
        EXPECT_EQ (chunk.getSize(), expected.getSize()) << c.what;
        EXPECT_TRUE (chunk == expected) << c.what << "\n"
                                        << chunk.toString().substring (0, 400) << "\n"
                                        << expected.toString().substring (0, 400);

        // The XML the setup file writes holds the same text.
        juce::MemoryBlock ofXml;
        // stateToXml of the full document, with the samples, must give the same bytes once wrapped
        // the same way.
        juce::AudioProcessor::copyXmlToBinary (*stateToXml (document), ofXml);
        EXPECT_TRUE (ofXml == expected) << c.what;
    }
}

TEST (SampleText, WavTextReadsAsTheFrameworksDecoderAndTheFloatCheckReadIt)
{
    // Encodes the floats' in-memory bytes directly, giving WAV text with chosen bit patterns for
    // the decoder cases.
    const auto base64 = [] (const std::vector<float>& frames)
    { return juce::Base64::toBase64 (frames.data(), frames.size() * sizeof (float)); };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto valid = base64 (edgeValues());
    const auto outside = base64 ({ nan, -nan, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                   1.5f, -3.0f, std::bit_cast<float> (0xffc00001u), 1.0e-42f, -0.0f });
    // Six bytes: each failing case below would decode to a whole number of floats but for its fault.
    const juce::String eight = "AAAAAAAA";

    struct Case
    {
        const char* what;
        juce::String xml; // the WAV element
        bool decodes;
    };

    // The tag is fixed as WAV_A with the name k.wav, which is why the name check below expects
    // k.wav and the restore reads slot 0.
    const auto element = [] (const juce::String& rate, const juce::String& text)
    { return "<WAV_A name=\"k.wav\" rate=\"" + rate + "\">" + text + "</WAV_A>"; };

    // Each decodes flag records what the reference decoder gives. Whitespace, foreign characters
    // and short or ragged groups fail, while entity references, CDATA, nested elements and
    // comments are merged into the text first.
    const Case cases[] = {
        { "edge values", element ("48000", valid), true },
        { "values outside the range and not numbers", element ("48000", outside), true },
        { "padding in the middle of the text", element ("48000", "AAA=AAA="), true },
        { "padding twice", element ("48000", "AAAAAA==AAAAAA=="), true },
        { "a group with '=' third and a letter fourth", element ("48000", "AA=AAAA=AAA=AAAA"), true },
        { "five characters", element ("48000", "AAAAA"), false },
        { "six characters", element ("48000", "AAAAAA"), false },
        { "seven characters", element ("48000", "AAAAAAA"), false },
        { "'=' first in a group", element ("48000", "=AAA" + eight + "AAAA"), false },
        { "'=' second in a group", element ("48000", "AAAAA=AA" + eight), false },
        { "three bytes", element ("48000", "AAAA"), false },
        { "two bytes", element ("48000", "AAA="), false },
        { "six bytes", element ("48000", eight), false },
        { "nothing", element ("48000", ""), false },
        { "a space", element ("48000", valid.substring (0, 8) + " " + valid.substring (9)), false },
        { "a line break", element ("48000", valid.substring (0, 8) + "\n" + valid.substring (9)), false },
        { "a character outside ASCII (two bytes)", element ("48000", eight + juce::String::fromUTF8 ("AAAAAA\xc3\xa9")), false },
        { "a character outside the alphabet", element ("48000", "AAAA-AAA" + eight), false },
        { "a URL-safe alphabet", element ("48000", "AA_AAAAA" + eight), false },
        { "a character reference", element ("48000", "&#65;AAAAAAA" + eight), true },
        { "a CDATA section", element ("48000", eight + "<![CDATA[" + eight + "]]>"), true },
        { "text around a nested element", element ("48000", eight + "<x>" + eight + "</x>"), true },
        { "text on both sides of a comment", element ("48000", eight + "<!-- c -->" + eight), true },
        { "the longest at 8 kHz", element ("8000", base64 (std::vector<float> (240000, 0.5f))), true },
        { "a frame more than the longest at 8 kHz", element ("8000", base64 (std::vector<float> (240001, 0.5f))), false },
        { "groups of one byte each", element ("8000", juce::String::repeatedString ("AA==", 1000)), true },
        { "groups of one byte, two short of a frame", element ("8000", juce::String::repeatedString ("AA==", 1002)), false },
        { "a text longer than the longest WAV's that would decode to fewer bytes",
          element ("8000", juce::String::repeatedString ("AA==", 4 * 240000)), false },
        { "a rate too low", element ("7999", valid), false },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr) << c.what;
        const auto sample = decodeWaveElement (*xml);
        // Rates below 8000 are expected to fail without asking the reference, because
        // frameworkDecode itself has no rate floor; this is what makes the 7999 case fail.
        const auto expected = xml->getDoubleAttribute ("rate") >= 8000.0 ? frameworkDecode (*xml) : std::nullopt;

        // Checking the reference against the table first means a wrong reference cannot agree with
        // a wrong decoder unnoticed.
        EXPECT_EQ (expected.has_value(), c.decodes) << c.what << " (the reference)";
        // Stops the case before dereferencing expected when the decoder and the reference disagree
        // on success.
        ASSERT_EQ (sample != nullptr, expected.has_value()) << c.what;

        if (sample != nullptr)
        {
            EXPECT_TRUE (sameBits (sample->samples, *expected)) << c.what;
            EXPECT_EQ (sample->name, "k.wav");
        }

        // The same through the host's chunk and the processor's restore.
        const auto document = "<OmbrelVuru>" + c.xml + "</OmbrelVuru>";
        juce::MemoryBlock chunk;
        // The element is wrapped in a root and stored as a host chunk. A WAV that fails must leave
        // the restore itself successful, with only slot 0 empty.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), chunk);
        const auto restored = stateFromChunk (chunk.getData(), (int) chunk.getSize());
        ASSERT_TRUE (restored.has_value()) << c.what;
        ASSERT_EQ (restored->samples[0] != nullptr, expected.has_value()) << c.what;

        if (expected.has_value())
            EXPECT_TRUE (sameBits (restored->samples[0]->samples, *expected)) << c.what;
    }
}

TEST (SampleText, ASavedStateRestoresTheSameSamplesAndSavesTheSameBytesAgain)
{
    Processor p;
    std::vector<float> frames (48001);

    // The index squared mod 9973 scatters the phase, and the factor 1.1 with the clamp puts some
    // frames at exactly ±1.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = juce::jlimit (-1.0f, 1.0f, std::sin (0.003f * (float) (i * i % 9973)) * 1.1f);

    // Negative zero and the smallest denormal check that the save and restore keep exact bits, not
    // just equal values.
    frames[5] = -0.0f;
    frames[6] = std::numeric_limits<float>::denorm_min();
    p.installSourceSample (2, waveOf (frames, "loop.wav", 96000.0f));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    Processor other;
    // The second processor starts fresh, so the sample it holds can only come from the saved
    // chunk.
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_NE (other.loadSourceSample (2), nullptr);
    EXPECT_TRUE (sameBits (other.loadSourceSample (2)->samples, frames));

    juce::MemoryBlock again;
    other.getStateInformation (again);
    // Saving the restored state must give the same bytes again, so a host comparing chunks sees no
    // change.
    EXPECT_TRUE (again == saved);
}
