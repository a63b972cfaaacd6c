// Text from outside the program is made safe before the framework walks it: its
// UTF-8 code reads past the end of a truncated sequence (a heap overflow the
// themes fuzzer found in the XML parser).

#include "common/OutsideText.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vuru::test::TemporaryFolder;

namespace
{
juce::String repaired (const std::string& bytes)
{
    return ombrel::repairedUtf8 (bytes.data(), bytes.size());
}

const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
} // namespace

TEST (OutsideText, ValidUtf8IsKeptAndEveryBrokenSequenceBecomesOneReplacementPerByte)
{
    struct Case
    {
        std::string bytes;
        juce::String expected;
    };

    const juce::String euro = juce::CharPointer_UTF8 ("\xe2\x82\xac");
    const juce::String clef = juce::CharPointer_UTF8 ("\xf0\x9d\x84\x9e");

    const Case cases[] = {
        { "plain ascii", "plain ascii" },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 ")) + euro + " " + clef },
        { "end\xe2\x82", "end" + replacement + replacement },        // truncated at the end: the overflow's trigger
        { "\xff\xff\xff", replacement + replacement + replacement }, // never a lead byte
        { "a\xb1z", "a" + replacement + "z" },                       // lone continuation byte
        { "\xc0\x80", replacement + replacement },                   // overlong zero
        { "\xed\xa0\x80", replacement + replacement + replacement }, // surrogate
        { "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement }, // above U+10FFFF
        { "\xe2\x82x", replacement + replacement + "x" },
        { std::string ("stop\0here", 9), "stop" },                   // text ends at a zero byte
        { "", "" },
    };

    for (const auto& c : cases)
    {
        const auto text = repaired (c.bytes);
        EXPECT_EQ (text, c.expected) << c.bytes;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8())) << c.bytes;
    }
}

TEST (OutsideText, FilesKeepTheirByteOrderMarksMeaning)
{
    TemporaryFolder folder;
    const auto file = (folder / "text.txt");

    auto write = [&] (const std::string& bytes) { file.replaceWithData (bytes.data(), bytes.size()); };

    write ("\xef\xbb\xbfhello");
    EXPECT_EQ (ombrel::textFromOutsideFile (file), "hello");

    write (std::string ("\xff\xfeh\0i\0", 6)); // UTF-16 little-endian
    EXPECT_EQ (ombrel::textFromOutsideFile (file), "hi");

    write (std::string ("\xfe\xff\0h\0i", 6)); // UTF-16 big-endian
    EXPECT_EQ (ombrel::textFromOutsideFile (file), "hi");

    write ("\xc3\xa9t\xe9");
    EXPECT_EQ (ombrel::textFromOutsideFile (file), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t")) + replacement);

    EXPECT_EQ (ombrel::textFromOutsideFile ((folder / "missing.txt")), juce::String());
}

TEST (OutsideText, XmlFilesParseAfterRepairAndNeverLoadExternalEntities)
{
    TemporaryFolder folder;
    const auto file = (folder / "doc.xml");

    // The minimised input of the overflow: a declaration broken by 0xFF bytes.
    const std::string broken = "<?xml F-8\"?c" + std::string (200, '\xff') + "odi=\"0A\"?>\r\n";
    file.replaceWithData (broken.data(), broken.size());
    EXPECT_EQ (ombrel::parseOutsideXmlFile (file), nullptr);

    const std::string latin1 = "<Root name=\"Caf\xe9\"/>";
    file.replaceWithData (latin1.data(), latin1.size());
    const auto root = ombrel::parseOutsideXmlFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("name"), "Caf" + replacement);

    // A document may not pull another file in, as the framework's own file parser
    // lets it through an external DTD.
    (folder / "other.dtd").replaceWithText ("<!ENTITY e \"TOPSECRET\">");
    file.replaceWithText ("<!DOCTYPE Root SYSTEM \"other.dtd\"><Root>&e;</Root>");
    ASSERT_TRUE (juce::parseXML (file)->getAllSubText().contains ("TOPSECRET"));
    const auto withDtd = ombrel::parseOutsideXmlFile (file);
    EXPECT_TRUE (withDtd == nullptr || ! withDtd->getAllSubText().contains ("TOPSECRET"));

    EXPECT_EQ (ombrel::parseOutsideXmlFile ((folder / "missing.xml")), nullptr);
}

TEST (OutsideText, StateChunksAreFramedAsTheFrameworkWritesThem)
{
    juce::XmlElement xml ("OmbrelVuru");
    xml.setAttribute ("a", "1");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);

    const auto parsed = ombrel::xmlFromStateChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&xml, false));

    auto withLength = [&] (uint32_t length)
    {
        auto copy = chunk;
        static_cast<uint32_t*> (copy.getData())[1] = length;
        return ombrel::xmlFromStateChunk (copy.getData(), (int) copy.getSize());
    };

    EXPECT_NE (withLength (0x7ffffff0u), nullptr); // longer than the chunk: only the bytes present are read
    EXPECT_EQ (withLength (0), nullptr);
    EXPECT_EQ (withLength (0x80000010u), nullptr); // top bit set
    EXPECT_EQ (withLength (5), nullptr);           // cut inside the document

    EXPECT_EQ (ombrel::xmlFromStateChunk (chunk.getData(), 8), nullptr);
    EXPECT_EQ (ombrel::xmlFromStateChunk (nullptr, 100), nullptr);

    auto wrongMagic = chunk;
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    EXPECT_EQ (ombrel::xmlFromStateChunk (wrongMagic.getData(), (int) wrongMagic.getSize()), nullptr);
}

TEST (OutsideText, ProcessingInstructionsAreDroppedSoTheParserCannotLoopForever)
{
    // Found by fuzzing Themes.xml (minimised to "<l><??>h"): the framework's parser
    // never returns from an element holding a processing instruction followed by text.
    TemporaryFolder folder;
    const auto file = folder / "doc.xml";

    struct Case
    {
        std::string text;
        bool parses;
        juce::String subText;
    };

    const Case cases[] = {
        { "<l><?\?>h", false, {} },
        { "<l><?pi data?>h</l>", true, "h" },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<l a=\"1\"><?x?>text<?y?></l>", true, "text" },
        // Dropping the inner instruction joins "<" and "?" into a new one (found by
        // fuzzing Themes.xml): it is dropped too.
        { "<l><<?\?>?x?>text</l>", true, "text" },
        { "<l a=\"<<?\?>?0\"?>\">text</l>", true, "text" },
        { "<?other?><l>t</l>", true, "t" },
        { "<l><?unterminated", false, {} },
    };

    for (const auto& c : cases)
    {
        file.replaceWithData (c.text.data(), c.text.size());
        const auto xml = ombrel::parseOutsideXmlFile (file);
        EXPECT_EQ (xml != nullptr, c.parses) << c.text;

        if (xml != nullptr)
            EXPECT_EQ (xml->getAllSubText(), c.subText) << c.text;

        juce::MemoryOutputStream chunk;
        chunk.write ("VC2!", 4);
        chunk.writeInt ((int) c.text.size());
        chunk.write (c.text.data(), c.text.size());
        EXPECT_EQ (ombrel::xmlFromStateChunk (chunk.getData(), (int) chunk.getDataSize()) != nullptr, c.parses) << c.text;
    }
}

TEST (OutsideText, Utf16FilesDecodeSurrogatePairsAndReplaceLoneOnes)
{
    TemporaryFolder folder;
    const auto file = folder / "text.txt";

    // "a", U+1D11E as a pair, a lone low surrogate, "b", then a zero unit that ends the text.
    const std::string bytes ("\xff\xfe" "a\0" "\x34\xd8\x1e\xdd" "\x00\xdc" "b\0" "\0\0" "c\0", 16);
    file.replaceWithData (bytes.data(), bytes.size());

    const auto text = ombrel::textFromOutsideFile (file);
    EXPECT_EQ (text, "a" + juce::String (juce::CharPointer_UTF8 ("\xf0\x9d\x84\x9e")) + replacement + "b");

    // Written out as UTF-8 and read again, it is the same text.
    file.replaceWithText (text, false, false, nullptr);
    EXPECT_EQ (ombrel::textFromOutsideFile (file), text);
}

TEST (OutsideText, BrokenCharacterReferencesAreRefusedAndUnknownNamesKeptAsText)
{
    // Found by fuzzing Themes.xml: "&#x" at the very end of the text (here cut short
    // by a zero byte) made the framework's parser read past the end. An ampersand that
    // starts no valid reference (a hand-edited "&nbsp;") stays the text it reads as,
    // so such a file is not thrown away with the user's templates in it.
    TemporaryFolder folder;
    const auto file = folder / "doc.xml";

    struct Case
    {
        std::string text;
        bool parses;
        const char* subText = "";
    };

    const Case cases[] = {
        { std::string ("<l>\x85<l\xf7\xff\xff&#x\0\0\0\0\x32\x0f&#x2#0;;", 26), false },
        { "<l>&#x", false },
        { "<l>&#", false },
        { "<l>&#x41</l>", false },
        { "<l>&#;</l>", false },
        { "<l>&#xG;</l>", false },
        { "<l>&#x41;&#66;&amp;</l>", true, "AB&" },
        { "<l>&#x41;&#66;&AMP;</l>", true, "AB&" },
        { "<l>&#x41;<!-- a & b -->&#66;<![CDATA[&]]></l>", true, "AB&" },
        // An unknown name whose expansion would start with markup: the ampersand is
        // text, so the markup after it is markup (found by fuzzing Themes.xml).
        { "<l>&<e-es>x&#x20;</e-es></l>", true, "&x " },
        { "<l>&nbsp;</l>", true, "&nbsp;" },
        { "<l>A & B</l>", true, "A & B" },
        { "<l a=\"&copy; 2026\">&</l>", true, "&" },
    };

    for (const auto& c : cases)
    {
        file.replaceWithData (c.text.data(), c.text.size());
        const auto xml = ombrel::parseOutsideXmlFile (file);
        EXPECT_EQ (xml != nullptr, c.parses) << c.text;

        if (xml != nullptr)
            EXPECT_EQ (xml->getAllSubText(), c.subText) << c.text;
    }

    file.replaceWithText ("<l a=\"&copy; 2026\"/>");
    EXPECT_EQ (ombrel::parseOutsideXmlFile (file)->getStringAttribute ("a"), "&copy; 2026");
}

TEST (OutsideText, NumbersAreReadAsTheFrameworkReadsThemWithoutOverflowingOnLongExponents)
{
    // Found by fuzzing setup files and state chunks: the framework's reading of
    // "1e9999999999" multiplies the exponent past the range of int.
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* text;
        double expected;
    };

    const Case cases[] = {
        { "0.5", 0.5 },
        { " \t-2.5e3", -2500.0 },
        { "+7", 7.0 },
        { "12abc", 12.0 },
        { "5.", 5.0 },
        { ".25", 0.25 },
        { "1e", 1.0 },
        { "1e+", 1.0 },
        { "3E-2", 0.03 },
        { "0.219999998807907104", 0.219999998807907104 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "e5", 0.0 },
        { "-inf", -inf },
        { "INF", inf },
        { "1e99999999999", inf },
        { "-1e99999999999", -inf },
        { "1e-99999999999", 0.0 },
        { "1e400", inf },
        { "0.000001e-400", 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ombrel::numberFromOutsideText (c.text), c.expected) << c.text;

        // Where the framework's own reading is safe, both agree.
        if (juce::String (c.text).contains ("99999999999"))
            continue;

        EXPECT_EQ (ombrel::numberFromOutsideText (c.text), juce::String (c.text).getDoubleValue()) << c.text;
    }

    EXPECT_TRUE (std::isnan (ombrel::numberFromOutsideText (" NaN")));

    // A long mantissa past a double's range.
    EXPECT_EQ (ombrel::numberFromOutsideText ("1" + juce::String::repeatedString ("0", 400)), inf);
}
