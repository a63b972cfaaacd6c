// The state document codec on its own (no processor), and the faults it fixes
// through the processor's and the setup file's save and restore.

#include "plugin/StateCodec.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/SetupFile.h"
#include "support/TemporaryFolder.h"

using namespace ombrel;
using namespace vurutest;
using vuru::test::TemporaryFolder;

namespace
{
StateDocument smallDocument()
{
    StateDocument document;
    document.tree.setProperty ("presetB", 7, nullptr);

    for (const auto& [id, value] : { std::pair{ "a0", 60.0 }, { "g0", 0.5 } })
        document.tree.appendChild (
            juce::ValueTree ("PARAM").setProperty ("id", id, nullptr).setProperty ("value", value, nullptr), nullptr);

    document.samples[1] = makeWave (0.25f, 64, 44100.0f);
    return document;
}

int countChildren (const juce::XmlElement& xml, const juce::String& tag)
{
    int n = 0;

    for (auto* child : xml.getChildIterator())
        n += child->getTagName() == tag ? 1 : 0;

    return n;
}

juce::MemoryBlock saveState (Processor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}
} // namespace

TEST (StateCodec, ADocumentRoundTripsThroughXmlAndTheChunk)
{
    const auto document = smallDocument();
    const auto chunk = stateToChunk (document);
    const auto decoded = stateFromChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (decoded.has_value());

    EXPECT_EQ ((int) decoded->tree.getProperty ("presetB"), 7);
    EXPECT_EQ ((double) decoded->tree.getChildWithProperty ("id", "a0").getProperty ("value"), 60.0);
    EXPECT_EQ (decoded->samples[0], nullptr);
    ASSERT_NE (decoded->samples[1], nullptr);
    EXPECT_EQ (decoded->samples[1]->samples, document.samples[1]->samples);
    EXPECT_EQ (decoded->samples[1]->sampleRate, 44100.0f);

    // Everything older documents lack is back-filled; nothing else is added.
    EXPECT_EQ (decoded->tree.getNumChildren(), 2 + 4 * 32 + 1 + 5 + 3 + 4);

    // Encoding what was decoded gives the same bytes again.
    EXPECT_EQ (stateToChunk (*decoded),
               stateToChunk (*stateFromChunk (stateToChunk (*decoded).getData(), (int) stateToChunk (*decoded).getSize())));
}

TEST (StateCodec, DecodingNeverEditsTheCallersDocument)
{
    const auto xml = stateToXml (smallDocument());
    xml->createNewChildElement ("WAV_B")->addTextElement ("AAAA");
    const auto before = xml->toString();

    ASSERT_TRUE (stateFromXml (*xml).has_value());
    EXPECT_EQ (xml->toString(), before);
}

TEST (StateCodec, TagsAreComparedExactly)
{
    struct Case
    {
        const char* text;
        bool accepted;
        bool sampleB;
    };

    const auto wave = juce::Base64::toBase64 (makeWave (0.5f, 8)->samples.data(), 8 * sizeof (float));
    const auto waveElement = [&] (const char* tag)
    { return juce::String ("<") + tag + " name=\"k.wav\" rate=\"48000\">" + wave + "</" + tag + ">"; };

    const Case cases[] = {
        { "<OmbrelVuru/>", true, false },
        { "<ombrelvuru/>", false, false },
        { "<OMBRELVURU/>", false, false },
        { "<OmbrelVuru>WAV_B</OmbrelVuru>", true, false },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.text);
        ASSERT_NE (xml, nullptr) << c.text;
        const auto document = stateFromXml (*xml);
        EXPECT_EQ (document.has_value(), c.accepted) << c.text;
    }

    // <wav_b> is not our element: it is neither read as B's sample nor able to shadow it.
    const auto xml = juce::parseXML ("<OmbrelVuru>" + waveElement ("wav_b") + waveElement ("WAV_B") + "</OmbrelVuru>");
    const auto document = stateFromXml (*xml);
    ASSERT_TRUE (document.has_value());
    ASSERT_NE (document->samples[1], nullptr);
    EXPECT_EQ (document->samples[1]->samples, makeWave (0.5f, 8)->samples);

    const auto lowerOnly = stateFromXml (*juce::parseXML ("<OmbrelVuru>" + waveElement ("wav_b") + "</OmbrelVuru>"));
    EXPECT_EQ (lowerOnly->samples[1], nullptr);
}

TEST (StateCodec, ARepeatedWavElementCountsOnceAndNeverReachesTheTree)
{
    // Found by fuzzing: a second, identical WAV_B stayed in the document, became an
    // empty child of the parameter tree, and the next save wrote it ahead of the real
    // one, so the next restore lost source B's audio.
    auto xml = stateToXml (smallDocument());
    auto* second = new juce::XmlElement (*xml->getChildByName ("WAV_B"));
    second->deleteAllTextElements();
    second->addTextElement (juce::Base64::toBase64 (makeWave (-0.5f, 16)->samples.data(), 16 * sizeof (float)));
    xml->addChildElement (second);
    ASSERT_EQ (countChildren (*xml, "WAV_B"), 2);

    const auto document = stateFromXml (*xml);
    ASSERT_TRUE (document.has_value());
    ASSERT_NE (document->samples[1], nullptr);
    EXPECT_EQ (document->samples[1]->samples, makeWave (0.25f, 64)->samples); // the first counts
    EXPECT_FALSE (document->tree.getChildWithName ("WAV_B").isValid());

    // Through the processor: two save and restore cycles keep B's audio, every save
    // holding exactly one WAV_B.
    Processor p;
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        ASSERT_NE (p.loadSourceSample (1), nullptr) << cycle;
        EXPECT_EQ (p.loadSourceSample (1)->samples, makeWave (0.25f, 64)->samples) << cycle;

        chunk = saveState (p);
        const auto saved = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (countChildren (*saved, "WAV_B"), 1) << cycle;
    }
}

TEST (StateCodec, ARepeatedWavElementInASetupFileSurvivesTwoSavesAndLoads)
{
    TemporaryFolder folder;
    auto xml = stateToXml (smallDocument());
    xml->addChildElement (new juce::XmlElement (*xml->getChildByName ("WAV_B")));
    auto file = folder / "twice.ombrelkick";
    ASSERT_TRUE (xml->writeTo (file));

    Processor p;

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        ASSERT_TRUE (loadSetupFile (p, file)) << cycle;
        ASSERT_NE (p.loadSourceSample (1), nullptr) << cycle;
        EXPECT_EQ (p.loadSourceSample (1)->samples, makeWave (0.25f, 64)->samples) << cycle;
        EXPECT_FALSE (p.parameters.state.getChildWithName ("WAV_B").isValid()) << cycle;

        file = folder / ("saved" + juce::String (cycle) + ".ombrelkick");
        ASSERT_TRUE (saveSetupFile (p, file));
        EXPECT_EQ (countChildren (*juce::parseXML (file), "WAV_B"), 1) << cycle;
    }

    // The load's undo step brings back what was there before, the sample included.
    p.undoManager.undo();
    ASSERT_NE (p.loadSourceSample (1), nullptr);
    p.undoManager.undo();
    EXPECT_EQ (p.loadSourceSample (1), nullptr);
}

TEST (StateCodec, ANanRestoreWritesTheDefaultSoALaterSetupReloadsIt)
{
    // A restored NaN once left a PARAM without a value; a setup saved afterwards then
    // reloaded that parameter at its range minimum (A Fundamental at 25 Hz).
    TemporaryFolder folder;
    Processor p;
    const std::string text = "<OmbrelVuru><PARAM id=\"a0\" value=\"nan\"/></OmbrelVuru>";
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    p.setStateInformation (out.getData(), (int) out.getDataSize());

    EXPECT_EQ ((double) p.parameters.state.getChildWithProperty ("id", "a0").getProperty ("value"), 51.0);

    const auto file = folder / "after-nan.ombrelkick";
    ASSERT_TRUE (saveSetupFile (p, file));
    Processor other;
    setParameter (other, "a0", 100.0f);
    ASSERT_TRUE (loadSetupFile (other, file));
    EXPECT_NEAR (other.model.getParameterValue ("a0"), 51.0f, 1e-3f);
}

TEST (StateCodec, ASetupParamWithoutAValueDoesNotMentionItsParameter)
{
    TemporaryFolder folder;
    const auto file = folder / "novalue.ombrelkick";
    ASSERT_TRUE (file.replaceWithText ("<OmbrelVuru><PARAM id=\"a0\"/><PARAM id=\"a1\" value=\"700\"/></OmbrelVuru>"));

    Processor p;
    setParameter (p, "a0", 100.0f);
    ASSERT_TRUE (loadSetupFile (p, file));
    EXPECT_NEAR (p.model.getParameterValue ("a0"), 100.0f, 1e-3f); // kept, not set to 0 (25 Hz)
    EXPECT_NEAR (p.model.getParameterValue ("a1"), 700.0f, 1e-2f);
}

TEST (StateCodec, ANanValueIsWrittenAsTextAndReadsBackAsNan)
{
    // Found by the codec's fuzz target: the framework's writing of a NaN double converts
    // it to int, which is undefined behaviour.
    StateDocument document;
    document.tree.appendChild (
        juce::ValueTree ("PARAM").setProperty ("id", "a0", nullptr).setProperty ("value", std::nan (""), nullptr), nullptr);

    const auto xml = stateToXml (document);
    EXPECT_EQ (xml->getChildByAttribute ("id", "a0")->getStringAttribute ("value"), "nan");

    const auto decoded = stateFromXml (*xml);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_TRUE (std::isnan ((double) decoded->tree.getChildWithProperty ("id", "a0").getProperty ("value")));
}

TEST (StateCodec, ValuesReadBackExactlyEvenBeyondFifteenDigits)
{
    // Found by the codec's fuzz target: 1.0600000023841858 lies exactly between two
    // floats; the framework writes 15 digits, which read back as another double and,
    // after one save, another float. Ordinary values keep the framework's own text.
    struct Case
    {
        double value;
        const char* text; // nullptr: any text that reads back exactly
    };

    const Case cases[] = {
        { 1.0600000023841858, nullptr },
        { 0.1 + 0.2, nullptr },
        { 51.0, "51.0" },
        { 245.0000152587891, "245.0000152587891" },
        { 0.25, "0.25" },
    };

    for (const auto& c : cases)
    {
        StateDocument document;
        document.tree.appendChild (
            juce::ValueTree ("PARAM").setProperty ("id", "b58", nullptr).setProperty ("value", c.value, nullptr), nullptr);
        const auto xml = stateToXml (document);
        const auto text = xml->getChildByAttribute ("id", "b58")->getStringAttribute ("value");

        if (c.text != nullptr)
            EXPECT_EQ (text, c.text) << c.value;

        const auto decoded = stateFromXml (*xml);
        ASSERT_TRUE (decoded.has_value());
        EXPECT_EQ ((double) decoded->tree.getChildWithProperty ("id", "b58").getProperty ("value"), c.value) << text;
    }
}
