#include "ProcessorTestSupport.h"
#include "plugin/StateCodec.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
juce::MemoryBlock saveState (Processor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

void restore (Processor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

/** A chunk framed as copyXmlToBinary frames one, around text written byte for byte. */
juce::MemoryBlock chunkOfText (const std::string& xml)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String base64OfFloats (const std::vector<float>& values)
{
    return juce::Base64::toBase64 (values.data(), values.size() * sizeof (float));
}

/** A saved document with one WAV_ element for source B, built by hand. */
std::unique_ptr<juce::XmlElement> documentWithWave (const juce::String& rate, const juce::String& text)
{
    Processor p;
    auto xml = p.parameters.copyState().createXml();
    auto* wave = xml->createNewChildElement ("WAV_B");
    wave->setAttribute ("name", "kick.wav");
    if (rate.isNotEmpty())
        wave->setAttribute ("rate", rate);
    wave->addTextElement (text);
    return xml;
}
} // namespace

TEST (StateFormat, ChunkIsMagicLengthSingleLineXmlAndATerminator)
{
    Processor p;
    const auto chunk = saveState (p);
    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());

    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) chunk.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("OmbrelVuru"));
    EXPECT_EQ (xml->getNumChildElements(), 444);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAM");
    EXPECT_EQ (xml->getChildByAttribute ("id", "g8")->getDoubleAttribute ("value"), p.model.getParameterValue ("g8"));
}

TEST (StateFormat, ParametersAndPropertiesRoundTrip)
{
    Processor a;
    setParameter (a, "a0", 77.0f);
    setParameter (a, "d19", 6.0f);
    setParameter (a, "morphSweepPingPong", 1.0f);
    setParameter (a, "g0", 0.61f);
    a.parameters.state.setProperty ("presetC", 9, nullptr);
    a.parameters.state.setProperty ("favouriteKicks", 1234, nullptr);

    Processor b;
    restore (b, saveState (a));

    EXPECT_EQ (allParameterValues (b), allParameterValues (a));
    EXPECT_EQ ((int) b.parameters.state.getProperty ("presetC"), 9);
    EXPECT_EQ ((int) b.parameters.state.getProperty ("favouriteKicks"), 1234);
}

TEST (StateFormat, WavAudioTravelsAsBase64Floats)
{
    Processor a;
    auto wave = std::make_shared<WaveSample>();
    wave->sampleRate = 44100.0f;
    wave->name = "Kick ü.wav";
    for (int i = 0; i < 10000; ++i)
        wave->samples.push_back (std::sin ((float) i * 0.01f) * 0.9f);
    a.installSourceSample (2, wave);

    const auto chunk = saveState (a);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    auto* element = xml->getChildByName ("WAV_C");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (xml->getChildElement (444), element); // after all PARAM children
    EXPECT_EQ (element->getStringAttribute ("rate"), "44100.0");
    EXPECT_EQ (element->getAllSubText().length(), 53336);
    EXPECT_EQ (xml->getNumChildElements(), 445);

    Processor b;
    restore (b, chunk);
    const auto restored = b.loadSourceSample (2);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->samples, wave->samples);
    EXPECT_EQ (restored->sampleRate, 44100.0f);
    EXPECT_EQ (restored->name, "Kick ü.wav");
    EXPECT_EQ (b.loadSourceSample (0), nullptr);
}

TEST (StateFormat, RestoringADocumentWithoutWavsClearsEverySource)
{
    Processor withoutWaves;
    Processor p;
    for (int s = 0; s < 4; ++s)
        p.installSourceSample (s, makeWave (0.5f, 100));

    restore (p, saveState (withoutWaves));
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (p.loadSourceSample (s), nullptr) << s;
}

TEST (StateFormat, WavElementsAreCheckedBeforeTheyAreUsed)
{
    const std::vector<float> six{ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    const auto valid = base64OfFloats (six);

    struct Case
    {
        const char* what;
        juce::String rate, text;
        bool accepted;
    };

    const std::vector<Case> cases = {
        { "valid", "48000.0", valid, true },
        { "lowest rate", "8000", valid, true },
        { "highest rate", "192000", valid, true },
        { "rate too low", "7999", valid, false },
        { "rate too high", "192001", valid, false },
        { "no rate", "", valid, false },
        { "rate not a number", "fast", valid, false },
        { "rate infinite", "inf", valid, false },
        { "empty text", "48000", "", false },
        { "six bytes", "48000", juce::Base64::toBase64 ("abcdef", 6), false },
        { "line break", "48000", valid.substring (0, 8) + "\n" + valid.substring (8), false },
        { "not Base64", "48000", "!!!!" + valid, false },
    };

    for (const auto& c : cases)
    {
        Processor p;
        p.installSourceSample (1, makeWave (0.5f, 10)); // rejected elements clear the source
        restore (p, chunkOf (*documentWithWave (c.rate, c.text)));

        const auto sample = p.loadSourceSample (1);
        EXPECT_EQ (sample != nullptr, c.accepted) << c.what;

        if (c.accepted && sample != nullptr)
            EXPECT_EQ (sample->samples, six) << c.what;
    }
}

TEST (StateFormat, ThirtySecondsIsTheLongestWav)
{
    for (const auto& [frames, accepted] : { std::pair{ 240000, true }, std::pair{ 240001, false } })
    {
        Processor p;
        restore (p, chunkOf (*documentWithWave ("8000", base64OfFloats (std::vector<float> ((size_t) frames, 0.25f)))));
        const auto sample = p.loadSourceSample (1);
        EXPECT_EQ (sample != nullptr, accepted) << frames;
        if (sample != nullptr)
            EXPECT_EQ (sample->samples.size(), (size_t) frames);
    }
}

TEST (StateFormat, DecodedSamplesAreSanitised)
{
    const std::vector<float> raw{ std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 2.5f, -7.0f,
                                  -0.25f };
    Processor p;
    restore (p, chunkOf (*documentWithWave ("44100", base64OfFloats (raw))));
    ASSERT_NE (p.loadSourceSample (1), nullptr);
    EXPECT_EQ (p.loadSourceSample (1)->samples, (std::vector<float>{ 0.0f, 0.0f, 1.0f, -1.0f, -0.25f }));
}

TEST (StateFormat, OlderDocumentsAreBackFilled)
{
    Processor fresh;
    auto xml = fresh.parameters.copyState().createXml();

    for (const auto* id : { "fourSourceMorph", "morphEnableA", "morphEnableB", "morphEnableC", "morphEnableD", "morphSweepLoop",
                            "morphSweepSeconds", "a75", "d104", "morphSweepPointC" })
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);

    Processor p;
    setParameter (p, "morphEnableB", 0.0f);
    setParameter (p, "morphSweepLoop", 0.0f);
    setParameter (p, "morphSweepSeconds", 9.0f);
    setParameter (p, "a75", 0.5f);
    restore (p, chunkOf (*xml));

    EXPECT_EQ (p.model.getParameterValue ("fourSourceMorph"), 0.0f); // off, unlike a fresh instance
    for (const auto* id : { "morphEnableA", "morphEnableB", "morphEnableC", "morphEnableD", "morphSweepLoop" })
        EXPECT_EQ (p.model.getParameterValue (id), 1.0f) << id;
    EXPECT_NEAR (p.model.getParameterValue ("morphSweepSeconds"), 4.0f, 1e-4f);
    EXPECT_EQ (p.model.getParameterValue ("a75"), -1.0f);
    EXPECT_NEAR (p.model.getParameterValue ("morphSweepPointC"), 2.0f / 3.0f, 1e-3f);

    // The back-fill adds only what is missing.
    const auto tree = stateFromXml (*xml)->tree;
    EXPECT_EQ (tree.getNumChildren(), 444);
}

TEST (StateFormat, UnusableChunksChangeNothing)
{
    Processor source;
    const auto good = saveState (source);

    std::vector<juce::MemoryBlock> bad;
    bad.emplace_back (good.getData(), 6);                  // truncated inside the header
    bad.emplace_back (good.getData(), good.getSize() / 2); // truncated XML
    bad.push_back (good);
    static_cast<char*> (bad.back().getData())[0] = 'X'; // wrong magic
    bad.emplace_back (good.getData(), good.getSize() / 3);
    static_cast<uint32_t*> (bad.back().getData())[1] = 0x7ffffff0u; // huge declared length over a cut-off document
    bad.push_back (good);
    static_cast<uint32_t*> (bad.back().getData())[1] = 0; // zero length
    bad.push_back (good);
    static_cast<uint32_t*> (bad.back().getData())[1] = 0x80000010u; // negative length
    {
        juce::MemoryBlock notXml;
        juce::MemoryOutputStream out (notXml, false);
        out.writeInt (0x21324356);
        out.writeInt (11);
        out.write ("hello world", 11);
        out.writeByte (0);
        out.flush();
        bad.push_back (notXml);
    }
    {
        juce::XmlElement foreign ("SomethingElse");
        foreign.createNewChildElement ("PARAM")->setAttribute ("id", "g0");
        bad.push_back (chunkOf (foreign));
    }
    bad.emplace_back();

    for (size_t i = 0; i < bad.size(); ++i)
    {
        Processor p;
        setParameter (p, "g0", 0.9f);
        p.model.flushParameters();
        p.installSourceSample (3, makeWave (0.5f, 10));
        const auto values = allParameterValues (p);
        const bool couldUndo = p.undoManager.canUndo();

        restore (p, bad[i]);

        EXPECT_EQ (allParameterValues (p), values) << "chunk " << i;
        EXPECT_NE (p.loadSourceSample (3), nullptr) << "chunk " << i;
        EXPECT_EQ (p.undoManager.canUndo(), couldUndo) << "chunk " << i;
    }
}

TEST (StateFormat, ADeclaredLengthBeyondTheDataReadsOnlyTheBytesPresent)
{
    Processor source;
    setParameter (source, "a3", 777.0f);
    auto chunk = saveState (source);
    static_cast<uint32_t*> (chunk.getData())[1] = 0x7ffffff0u;

    Processor p;
    restore (p, chunk);
    EXPECT_NEAR (p.model.getParameterValue ("a3"), 777.0f, 1e-3f);
}

TEST (StateFormat, ARestoreClearsTheUndoHistory)
{
    Processor p;
    p.model.beginNamedEdit ("Load source");
    p.model.setParameterValue ("a3", 600.0f);
    p.model.flushParameters();
    ASSERT_TRUE (p.undoManager.canUndo());

    Processor other;
    restore (p, saveState (other));
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (StateFormat, BrokenUtf8InADocumentRestoresTheSameWayEveryTime)
{
    // Found by fuzzing: the byte 0xB1 inside a value was kept raw, read as 0, then
    // written back re-encoded and read as 1.25 on the next restore. The text is now
    // repaired before parsing, so the value stays what it was first read as.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OmbrelVuru><PARAM id=\"g0\" value=\"0\xb1.25\"/>"
                            "<PARAM id=\"g1\" value=\"0.75\"/></OmbrelVuru>";
    Processor p;
    setParameter (p, "g0", 0.5f);
    restore (p, chunkOfText (xml));
    EXPECT_EQ (p.model.getParameterValue ("g0"), 0.0f);
    EXPECT_NEAR (p.model.getParameterValue ("g1"), 0.75f, 1e-6f);

    const auto saved = saveState (p);
    restore (p, saved);
    EXPECT_EQ (p.model.getParameterValue ("g0"), 0.0f);
    EXPECT_EQ (saveState (p), saved);
}

TEST (StateFormat, ARepeatedAttributeKeepsItsFirstValueThroughSaveAndRestore)
{
    // Found by fuzzing: with value="..." written twice, the first was applied but the
    // second was saved, so the next restore moved the parameter.
    const std::string xml =
        "<OmbrelVuru favouriteKicks=\"3\" favouriteKicks=\"5\"><PARAM id=\"g0\" value=\"0.25\" value=\"0.9\"/></OmbrelVuru>";

    Processor p;
    restore (p, chunkOfText (xml));
    EXPECT_NEAR (p.model.getParameterValue ("g0"), 0.25f, 1e-6f);
    EXPECT_EQ ((int) p.parameters.state.getProperty ("favouriteKicks"), 3);

    restore (p, saveState (p));
    EXPECT_NEAR (p.model.getParameterValue ("g0"), 0.25f, 1e-6f);
    EXPECT_EQ ((int) p.parameters.state.getProperty ("favouriteKicks"), 3);
}

TEST (StateFormat, AValueThatIsNoNumberTakesTheDefaultAndAnInfiniteOneTheRangeEnd)
{
    // Found by fuzzing: "nan" became a NaN parameter (and made the framework convert
    // NaN to int when it compared values), and an exponent of eleven digits
    // overflowed the framework's reading of the number.
    struct Case
    {
        const char* text;
        float expected; // a0, Fundamental: default 51 Hz, lowest 25 Hz
    };

    const Case cases[] = {
        // No number: the default. Infinite, or beyond the float range: the range end,
        // as the parameter limits any value outside its range.
        { "nan", 51.0f },   { "-inf", 25.0f },    { "1e99999999999", 150.0f }, { "-1e99999999999", 25.0f }, { "1e400", 150.0f },
        { "1e39", 150.0f }, { "-3.5e38", 25.0f }, { "1e-99999999999", 25.0f }, { "0.9e2", 90.0f },          { "abc", 25.0f },
    };

    for (const auto& c : cases)
    {
        const std::string xml =
            std::string ("<OmbrelVuru><PARAM id=\"a0\" value=\"") + c.text + "\"/><PARAM id=\"g0\" value=\"0.75\"/></OmbrelVuru>";
        Processor p;
        setParameter (p, "a0", 100.0f);
        restore (p, chunkOfText (xml));
        EXPECT_NEAR (p.model.getParameterValue ("a0"), c.expected, 1e-3f) << c.text;
        EXPECT_NEAR (p.model.getParameterValue ("g0"), 0.75f, 1e-6f) << c.text;

        // What was restored saves and restores to itself.
        const auto saved = saveState (p);
        restore (p, saved);
        EXPECT_EQ (saveState (p), saved) << c.text;
    }
}

TEST (StateFormat, AValueOffTheParameterGridIsSavedAsTheParameterHoldsIt)
{
    // A hand-edited or damaged document may hold a value the parameter cannot: off the
    // 0.001 grid, outside the range, between two items. The parameter takes the value it
    // can hold; the next save must hold that value too, even when the parameter already
    // held it before the restore, so that a second instance reads the same state.
    struct Case
    {
        const char* id;
        const char* text;
        float held;
    };

    const Case cases[] = {
        { "b91", "-0.1749999", -0.175f }, // a graph point value, next to a grid value
        { "a0", "51.00049", 51.0f },      // Fundamental, half a step below the next one
        { "a0", "170", 150.0f },          // beyond the range
        { "g3", "0.7", 1.0f },            // a switch between off and on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " = " + c.text);
        Processor p;
        setParameter (p, c.id, c.held); // already where the document will put it
        const auto document =
            chunkOfText (std::string ("<OmbrelVuru><PARAM id=\"") + c.id + "\" value=\"" + c.text + "\"/></OmbrelVuru>");
        restore (p, document);
        restore (p, document); // the second time, no parameter moves at all
        EXPECT_EQ (p.model.getParameterValue (c.id), c.held);

        const auto saved = saveState (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        const auto* param = xml->getChildByAttribute ("id", c.id);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ ((float) param->getDoubleAttribute ("value"), c.held);

        Processor fresh;
        restore (fresh, saved);
        EXPECT_EQ (saveState (fresh), saved);
    }
}
