// The state document codec alone: thousands of inputs a second, since no processor
// and no parameters are involved. An input starting with the chunk magic is read as
// a host chunk, anything else as a setup file's text.

#include "ReaderChecks.h"

#include "common/OutsideText.h"
#include "plugin/StateCodec.h"

#include <cmath>
#include <cstring>

namespace vurufuzz
{
namespace
{
    // Two doubles match when they are equal or both NaN, so a NaN property read back does not
    // count as a change. Any other pair, including an int against a double, goes to var::equals.
    bool sameValue (const juce::var& a, const juce::var& b)
    {
        if (a.isDouble() && b.isDouble())
        {
            const double x = a, y = b;
            return (std::isnan (x) && std::isnan (y)) || x == y;
        }

        return a.equals (b);
    }

    /** Type, properties in order and children, with NaN equal to NaN. */
    juce::String treeDifference (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        // Properties are compared by index, so the same properties in another order count as a
        // difference. The first difference found, depth first, is the one reported.
        if (a.getType() != b.getType())
            return "type " + a.getType().toString() + " became " + b.getType().toString();

        if (a.getNumProperties() != b.getNumProperties())
            return "the properties of " + a.getType().toString() + " changed in number";

        for (int i = 0; i < a.getNumProperties(); ++i)
        {
            const auto name = a.getPropertyName (i);

            // Values are printed with 17 significant digits, enough to tell any two different
            // doubles apart.
            if (b.getPropertyName (i) != name || ! sameValue (a[name], b[name]))
                return "property " + name.toString() + " of " + a.getType().toString() + " changed from "
                       + juce::String ((double) a[name], 17) + " to " + juce::String ((double) b[name], 17);
        }

        if (a.getNumChildren() != b.getNumChildren())
            return "the children of " + a.getType().toString() + " changed in number";

        for (int i = 0; i < a.getNumChildren(); ++i)
            if (auto difference = treeDifference (a.getChild (i), b.getChild (i)); difference.isNotEmpty())
                return difference;

        return {};
    }

    juce::String documentDifference (const ombrel::StateDocument& a, const ombrel::StateDocument& b)
    {
        if (auto difference = treeDifference (a.tree, b.tree); difference.isNotEmpty())
            return difference;

        // The second document comes from a separate decode, so each sample is compared by its
        // values, rate and name rather than by pointer.
        for (size_t s = 0; s < a.samples.size(); ++s)
        {
            const auto& x = a.samples[s];
            const auto& y = b.samples[s];

            if ((x == nullptr) != (y == nullptr))
                return "the sample of source " + juce::String ((int) s) + " came or went";

            if (x != nullptr && (x->samples != y->samples || x->sampleRate != y->sampleRate || x->name != y->name))
                return "the sample of source " + juce::String ((int) s) + " changed";
        }

        return {};
    }

    juce::String invariantProblem (const ombrel::StateDocument& document)
    {
        // Only the root's direct children are searched. An element named WAV_ followed by one
        // letter from A to D must not be left in the decoded tree.
        for (const auto& child : document.tree)
            if (const auto type = child.getType().toString();
                type.length() == 5 && type.startsWith ("WAV_") && type[4] >= 'A' && type[4] <= 'D')
                return "a " + child.getType().toString() + " element reached the parameter tree";

        for (const auto& sample : document.samples)
        {
            if (sample == nullptr)
                continue;

            // An accepted sample must have at least one value and a rate from 8000 to 192000 Hz,
            // and each value must be finite and within ±1.
            if (sample->samples.empty() || sample->sampleRate < 8000.0f || sample->sampleRate > 192000.0f)
                return "a sample of no length or an impossible rate was accepted";

            for (const float v : sample->samples)
                if (! std::isfinite (v) || v < -1.0f || v > 1.0f)
                    return "a sample holds a value that is not finite or beyond ±1";
        }

        return {};
    }
} // namespace

juce::String checkStateCodec (const uint8_t* data, size_t size)
{
    // A null input has nothing to check.
    if (data == nullptr)
        return {};

    // An input counts as a host chunk only when its first four bytes are the chunk magic; inputs
    // of three bytes or fewer always take the text path.
    const bool isChunk = size >= 4 && std::memcmp (data, "VC2!", 4) == 0;

    // What the codec must accept: XML (as the outside-text reader makes it) whose
    // root is exactly <OmbrelVuru>.
    const auto xml = isChunk ? ombrel::xmlFromStateChunk (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()))
                             : ombrel::parseOutsideXml (ombrel::repairedUtf8 (data, size));
    // Well-formed XML with any other root tag sets mustAccept false, and stateFromXml must then
    // refuse it.
    const bool mustAccept = xml != nullptr && xml->getTagName() == ombrel::stateType;

    // An input that yields no XML leaves the codec nothing to judge.
    if (xml == nullptr)
        return {};

    // The XML is turned into text before and after decoding, so any change stateFromXml makes to
    // it shows as a text difference.
    const auto before = xml->toString();
    const auto first = ombrel::stateFromXml (*xml);

    if (xml->toString() != before)
        return "decoding changed the caller's document";

    if (first.has_value() != mustAccept)
        return mustAccept ? "a document with our root was refused" : "a document without our root was accepted";

    if (! first)
        return {};

    if (auto problem = invariantProblem (*first); problem.isNotEmpty())
        return problem;

    // Bytes → document → bytes → document, in the form the input came in: the same
    // document. (The two forms share one writer, so one round trip per input keeps
    // each input cheap.)
    const auto write = [isChunk] (const ombrel::StateDocument& document)
    {
        // Both branches return a juce::MemoryBlock; the text form is its UTF-8 bytes without a
        // terminator.
        if (isChunk)
            return ombrel::stateToChunk (document);

        const auto text = ombrel::stateToXml (document)->toString();
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    };

    const auto written = write (*first);
    std::optional<ombrel::StateDocument> second;

    if (isChunk)
    {
        // The chunk is read back in one step by stateFromChunk, whereas the first decode went
        // through xmlFromStateChunk and stateFromXml separately.
        second = ombrel::stateFromChunk (written.getData(), (int) written.getSize());
    }
    else
    {
        // Text read back goes through parseOutsideXml, as the input did.
        const auto reparsed = ombrel::parseOutsideXml (written.toString());
        second = reparsed != nullptr ? ombrel::stateFromXml (*reparsed) : std::nullopt;
    }

    if (! second)
        return isChunk ? "a chunk the codec wrote was refused" : "a setup text the codec wrote was refused";

    if (auto difference = documentDifference (*first, *second); difference.isNotEmpty())
        return juce::String (isChunk ? "the chunk" : "the setup text") + " round trip changed the document: " + difference;

    // The second document must also write exactly the first one's bytes, so writing is stable once
    // a document has made one round trip.
    if (write (*second) != written)
        return "writing the same document twice gave different bytes";

    return {};
}
} // namespace vurufuzz
