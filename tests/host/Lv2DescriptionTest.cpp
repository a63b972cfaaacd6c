// The built LV2 bundle's description, read back through Debian's serdi (Turtle to
// N-Triples), against the processor's own parameters. Hosts take the plug-in's URI,
// its ports and its parameter list from these files without loading the library.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
#ifdef VURU_LV2_BUNDLE
// Set at compile time from VURU_LV2_BUNDLE. When it is false, SetUpTestSuite reads nothing and
// SetUp skips every test, so the empty bundle file below is never opened.
constexpr bool lv2Built = true;
const juce::File lv2Bundle (VURU_LV2_BUNDLE);
#else
constexpr bool lv2Built = false;
const juce::File lv2Bundle;
#endif

// Every parameter's URI is this URI, then ":", then the parameter ID, as the tests below build it.
const juce::String pluginUri = "urn:ombrel:vuru";
const juce::String lv2 = "http://lv2plug.in/ns/lv2core#";
const juce::String rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
const juce::String rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
const juce::String rdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";
const juce::String patchWritable = "http://lv2plug.in/ns/ext/patch#writable";
const juce::String patchReadable = "http://lv2plug.in/ns/ext/patch#readable";
const juce::String atomFloat = "http://lv2plug.in/ns/ext/atom#Float";
const juce::String midiEvent = "http://lv2plug.in/ns/ext/midi#MidiEvent";
const juce::String atomSupports = "http://lv2plug.in/ns/ext/atom#supports";

// One parsed N-Triples statement, each term in the form readTerm returns.
struct Triple
{
    juce::String subject, predicate, object;
};

/** One term of an N-Triples line: an IRI without its brackets, a blank node as
    "_:name", or a literal's text without its quotes, escapes and datatype. */
juce::String readTerm (juce::String::CharPointerType& p)
{
    // Terms are separated by spaces or tabs. The pointer is shared across the three calls for one
    // line, so each call starts where the last one stopped.
    while (*p == ' ' || *p == '\t')
        ++p;

    juce::String term;

    if (*p == '<')
    {
        // An IRI is copied up to '>', and then the '>' itself is stepped over.
        for (++p; ! p.isEmpty() && *p != '>'; ++p)
            term += *p;

        ++p;
    }
    else if (*p == '"')
    {
        // A backslash takes the next character as it stands, except that n and t become a newline
        // and a tab. So "a\"b" reads as a"b and never ends the literal early.
        for (++p; ! p.isEmpty() && *p != '"'; ++p)
        {
            if (*p == '\\')
            {
                ++p;
                const auto escaped = *p;
                term += escaped == 'n' ? (juce::juce_wchar) '\n' : escaped == 't' ? (juce::juce_wchar) '\t' : escaped;
                continue;
            }

            term += *p;
        }

        // Steps past the closing quote. The loop below drops a suffix such as ^^<…#integer> or
        // @en, so "4"^^<…#integer> reads as 4.
        ++p;

        // A datatype or a language tag.
        while (! p.isEmpty() && *p != ' ' && *p != '\t')
            ++p;
    }
    else
    {
        // A blank node or any other bare token runs to the next space, for example _:b0. The final
        // " ." of a line is never read, because only three terms are taken.
        while (! p.isEmpty() && *p != ' ' && *p != '\t')
            term += *p++;
    }

    return term;
}

// The triples are parsed once for the whole suite and shared by every test. The failure string
// holds the first setup problem, and SetUp turns it into a failed assertion in each test.
class Lv2Description : public testing::Test
{
protected:
    static std::vector<Triple> triples;
    static juce::String failure;

    static void SetUpTestSuite()
    {
        if (! lv2Built)
            return;

        const auto& bundle = lv2Bundle;

        if (! bundle.isDirectory())
        {
            failure = "no LV2 bundle at " + bundle.getFullPathName() + " (build the OmbrelVuru_LV2 target)";
            return;
        }

        // Statements are appended from manifest.ttl first and dsp.ttl second, so "document order"
        // in objects means this order.
        for (const auto* name : { "manifest.ttl", "dsp.ttl" })
        {
            juce::ChildProcess serdi;

            // serdi converts Turtle to N-Triples on stdout. If it cannot be started, failure is
            // set and the suite stops reading.
            if (! serdi.start ({ "serdi", "-i", "turtle", "-o", "ntriples", bundle.getChildFile (name).getFullPathName() },
                               juce::ChildProcess::wantStdOut))
            {
                failure = "cannot run serdi (scripts/install-deps.sh installs it)";
                return;
            }

            // The output is read in full before waiting, with a 60-second limit. A timeout or a
            // non-zero exit counts as a failure for that file.
            const auto text = serdi.readAllProcessOutput();

            if (! serdi.waitForProcessToFinish (60000) || serdi.getExitCode() != 0)
            {
                failure = juce::String ("serdi could not read ") + name;
                return;
            }

            // Each non-blank line is taken as exactly one statement: subject, predicate, object.
            for (const auto& line : juce::StringArray::fromLines (text))
            {
                if (line.trim().isEmpty())
                    continue;

                auto p = line.getCharPointer();
                Triple t;
                t.subject = readTerm (p);
                t.predicate = readTerm (p);
                t.object = readTerm (p);
                triples.push_back (t);
            }
        }
    }

    // Every test skips when no LV2 is built. Otherwise every test fails with the setup message,
    // rather than passing on an empty triple list.
    void SetUp() override
    {
        if (! lv2Built)
            GTEST_SKIP() << "this build makes no LV2 (VURU_BUILD_LV2 is off)";

        ASSERT_TRUE (failure.isEmpty()) << failure;
    }

    /** Objects of every triple with this subject and predicate, in document order. */
    static juce::StringArray objects (const juce::String& subject, const juce::String& predicate)
    {
        juce::StringArray result;

        for (const auto& t : triples)
            if (t.subject == subject && t.predicate == predicate)
                result.add (t.object);

        return result;
    }

    static juce::String single (const juce::String& subject, const juce::String& predicate)
    {
        const auto all = objects (subject, predicate);
        // Anything other than exactly one object gives a marker, such as "<2 values>" or "<0
        // values>". The marker cannot match a real label or number, so the test fails and shows
        // the count.
        return all.size() == 1 ? all[0] : juce::String ("<" + juce::String (all.size()) + " values>");
    }
};

std::vector<Triple> Lv2Description::triples;
juce::String Lv2Description::failure;

/** The text form the description uses for numbers holds six significant digits. */
void expectNumber (const juce::String& text, float expected, const juce::String& what)
{
    // Only number characters are accepted, so a marker or an IRI fails here. The tolerance is
    // relative: for an expected 20000 it is 0.2, and for an expected 0.3 it is 1e-5.
    ASSERT_TRUE (text.containsOnly ("-+.0123456789e")) << what << ": " << text;
    const auto tolerance = 1.0e-5 * juce::jmax (1.0, std::abs ((double) expected));
    EXPECT_NEAR (text.getDoubleValue(), (double) expected, tolerance) << what;
}
} // namespace

TEST_F (Lv2Description, NamesTheInstrumentUnderItsOwnUri)
{
    // The manifest points hosts at the library and the description by this URI.
    EXPECT_TRUE (objects (pluginUri, rdfType).contains (lv2 + "Plugin"));
    EXPECT_TRUE (objects (pluginUri, rdfType).contains (lv2 + "InstrumentPlugin"));
    // The binary is an IRI, so the space in the library's file name appears percent-encoded.
    EXPECT_TRUE (single (pluginUri, lv2 + "binary").endsWith ("/libOmbrel%20Vuru.so")) << single (pluginUri, lv2 + "binary");
    EXPECT_EQ (single (pluginUri, "http://usefulinc.com/ns/doap#name"), "Ombrel Vuru");
    EXPECT_EQ (single (pluginUri, lv2 + "minorVersion"), "4");
    EXPECT_EQ (single (pluginUri, lv2 + "microVersion"), "16");
}

TEST_F (Lv2Description, HasOneMidiInputAndTheStereoOutputOnly)
{
    // Ports are counted by direction, and each port must be typed as exactly one of input or
    // output.
    int audioIn = 0, audioOut = 0, midiIn = 0, midiOut = 0;
    juce::StringArray audioSymbols;

    for (const auto& port : objects (pluginUri, lv2 + "port"))
    {
        const auto types = objects (port, rdfType);
        const bool input = types.contains (lv2 + "InputPort");
        ASSERT_NE (input, types.contains (lv2 + "OutputPort")) << port;

        if (types.contains (lv2 + "AudioPort"))
        {
            // The conditional picks which counter to increment.
            ++(input ? audioIn : audioOut);
            audioSymbols.add (single (port, lv2 + "symbol"));
        }

        // A MIDI port is recognised by its atom:supports midi:MidiEvent, not by a port type.
        if (objects (port, atomSupports).contains (midiEvent))
            ++(input ? midiIn : midiOut);
    }

    EXPECT_EQ (audioIn, 0);
    EXPECT_EQ (audioOut, 2);
    EXPECT_EQ (audioSymbols.joinIntoString (" "), "audio_out_1 audio_out_2");
    EXPECT_EQ (midiIn, 1);
    EXPECT_EQ (midiOut, 0);
}

TEST_F (Lv2Description, ListsEveryParameterInOrderWithItsRangeAndDefault)
{
    std::unique_ptr<juce::AudioProcessor> reference (createPluginFilter());
    const auto& params = reference->getParameters();
    ASSERT_EQ (params.size(), 444);

    // Hosts write parameters by these URIs: they are the parameter IDs behind the
    // plug-in's URI, so they stay as long as the IDs do.
    juce::StringArray expectedUris;

    // URIs are built in the processor's parameter order. The writable list and the readable list
    // must each match that order exactly.
    for (auto* p : params)
        expectedUris.add (pluginUri + ":" + dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());

    const auto expected = expectedUris.joinIntoString (" ");
    EXPECT_EQ (objects (pluginUri, patchWritable).joinIntoString (" "), expected);
    EXPECT_EQ (objects (pluginUri, patchReadable).joinIntoString (" "), expected);

    // The parameters' own descriptions come in the same order.
    juce::StringArray described;

    // Every subject typed lv2:Parameter is collected across both files, in the order the
    // statements were read.
    for (const auto& t : triples)
        if (t.predicate == rdfType && t.object == lv2 + "Parameter")
            described.add (t.subject);

    EXPECT_EQ (described.joinIntoString (" "), expected);

    int choices = 0;

    // For each parameter: the label is the full name, the range is atom:Float, the minimum and
    // maximum come from the normalisable range, and the default is compared as a real value rather
    // than a normalised one.
    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        const auto& uri = expectedUris[i];
        const auto& range = param->getNormalisableRange();

        EXPECT_EQ (single (uri, rdfsLabel), param->getName (1024)) << uri;
        EXPECT_EQ (single (uri, rdfsRange), atomFloat) << uri;
        expectNumber (single (uri, lv2 + "minimum"), range.start, uri + " minimum");
        expectNumber (single (uri, lv2 + "maximum"), range.end, uri + " maximum");
        expectNumber (single (uri, lv2 + "default"), param->convertFrom0to1 (param->getDefaultValue()), uri + " default");

        // Switches and choices list their values by name.
        if (param->isDiscrete() && param->getNumSteps() < 1000)
        {
            // The labels listed as scale points must equal getText at each step's normalised
            // position, step / (steps − 1). With three steps, that is 0, 0.5 and 1.
            ++choices;
            juce::StringArray labels;

            for (const auto& point : objects (uri, lv2 + "scalePoint"))
                labels.add (single (point, rdfsLabel));

            juce::StringArray names;

            for (int step = 0; step < param->getNumSteps(); ++step)
                names.add (param->getText ((float) step / (float) (param->getNumSteps() - 1), 1024));

            EXPECT_EQ (labels.joinIntoString ("|"), names.joinIntoString ("|")) << uri;
        }
    }

    // Guards against the loop passing with no discrete parameter checked at all.
    EXPECT_GT (choices, 0);
}

TEST_F (Lv2Description, ScalePointsAreValuesAHostCanSend)
{
    // A host offers the scale points as a menu and sends the chosen point's value as
    // it stands: it must be the item's value in the parameter's own range (a choice's
    // item index), which the plug-in reads as that very item.
    std::unique_ptr<juce::AudioProcessor> reference (createPluginFilter());
    const juce::String rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
    int points = 0;

    for (auto* p : reference->getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto uri = pluginUri + ":" + param->getParameterID();
        const auto scalePoints = objects (uri, lv2 + "scalePoint");

        // Continuous parameters must list no scale points. Discrete ones must list one point per
        // step, in step order.
        if (! param->isDiscrete())
        {
            EXPECT_TRUE (scalePoints.isEmpty()) << uri;
            continue;
        }

        ASSERT_EQ (scalePoints.size(), param->getNumSteps()) << uri;

        for (int step = 0; step < scalePoints.size(); ++step)
        {
            const auto& point = scalePoints[step];
            const auto label = single (point, rdfsLabel);
            const float value = single (point, rdfValue).getFloatValue();

            // Each point's value must be the step's real value. Converting that value back to 0…1
            // must give the text of the same label, so a value a host sends from the menu selects
            // that item.
            expectNumber (single (point, rdfValue), param->convertFrom0to1 ((float) step / (float) (param->getNumSteps() - 1)),
                          uri + " " + label);
            EXPECT_EQ (param->getText (param->convertTo0to1 (value), 1024), label) << uri;
            ++points;
        }
    }

    // Totals 202 points: 40 from switches, 16 from clip characters, 144 from drive styles and 2
    // from the pair.
    EXPECT_EQ (points, 20 * 2 + 4 * 4 + 12 * 12 + 2); // switches, clip characters, drive styles, the pair
}

TEST_F (Lv2Description, ListsNoPresetForTheOneProgramThatSetsNothing)
{
    // No statement may type a preset, and no predicate may end in ":Program".
    for (const auto& t : triples)
    {
        EXPECT_NE (t.object, "http://lv2plug.in/ns/ext/presets#Preset") << t.subject;
        EXPECT_FALSE (t.predicate.endsWith (":Program")) << t.subject;
    }

    // Confirms that triples were actually read, so the loop above cannot pass on an empty list.
    EXPECT_TRUE (objects (pluginUri, rdfType).contains (lv2 + "Plugin"));
}
