/*
 * Writes a kick as XML text and reads it back, refusing anything that is not a whole kick of a
 * known version. kickFileBytes builds the root and its value elements, then, for a WAV kick,
 * splices the sample text in by hand before the root's end tag. readKickBytes checks the size,
 * strips a byte-order mark, requires the root's end tag at the end, and wraps the text in a host
 * state chunk's frame. It then parses that frame through LiftedWaveText or, failing that,
 * xmlFromStateChunk. kickFromXml turns the element into a Kick or a Refusal, whose reason becomes
 * the user's message.
 */
#include "KickFile.h"

#include "common/OutsideText.h"
#include "common/SafeFileWriter.h"
#include "plugin/LiftedWaveText.h"
#include "plugin/ParameterTable.h"
#include "plugin/SampleText.h"
#include "plugin/StateCodec.h"
#include "presets/ParameterCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <variant>

namespace ombrel
{
namespace
{
    const juce::Identifier versionAttribute{ "formatVersion" };
    const juce::Identifier nameAttribute{ "name" };
    const juce::Identifier styleAttribute{ "style" };
    const juce::Identifier indexAttribute{ "index" };
    const juce::Identifier valueAttribute{ "value" };
    const juce::Identifier rateAttribute{ "rate" };
    constexpr const char* parameterTag = "PARAM";
    constexpr const char* presetClickTag = "PRESET_CLICK";
    constexpr const char* waveElementTag = "WAV_A";

    std::unique_ptr<juce::XmlElement> valueElement (const char* tag, int index, float value)
    {
        auto element = std::make_unique<juce::XmlElement> (tag);
        element->setAttribute (indexAttribute, index);
        element->setAttribute (valueAttribute, exactNumberText (value));
        return element;
    }

    /** A whole number written as digits alone (no sign, space or point); −1 otherwise. */
    int64_t wholeNumber (const juce::String& text)
    {
        // At most nine digits keeps the value far inside the int range, so the later casts to int
        // and size_t cannot overflow; "007" reads as 7, while "-1", "+3" or " 4" give −1.
        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
            return -1;

        return text.getLargeIntValue();
    }

    juce::String quoted (const juce::String& fileName)
    {
        return "\"" + fileName + "\"";
    }

    struct Refusal
    {
        juce::String reason;
    };

    /** The kick an element holds, or why it is refused. */
    std::variant<Kick, Refusal>
    kickFromXml (const juce::XmlElement& root,
                 const std::function<std::optional<std::string_view> (const juce::XmlElement&, std::string&)>& textOf)
    {
        // Checks run in order and the first failure is the reason returned: the tag, the version,
        // the name, then each child in file order, then completeness.
        if (! hasExactTag (root, kickFileTag))
            return Refusal{ "is not a kick file" };

        const auto version = wholeNumber (root.getStringAttribute (versionAttribute));

        // wholeNumber gives −1 for a missing attribute or for text that is not digits, so such a
        // version is refused here just as 0 is.
        if (version < 1)
            return Refusal{ "is damaged: it has no format version" };

        if (version > kickFileFormatVersion)
            return Refusal{ "was saved by a newer version of Ombrel Vuru" };

        Kick kick;
        kick.name = root.getStringAttribute (nameAttribute).trim();
        kick.style = root.getStringAttribute (styleAttribute).trim();

        if (kick.name.isEmpty())
            return Refusal{ "is damaged: the kick has no name" };

        // seen and seenClick catch duplicates while the children are read and gaps after the loop.
        std::array<bool, numSourceParameters> seen{};
        std::array<bool, presetClickIndices.size()> seenClick{};
        bool seenWave = false;

        for (auto* child : root.getChildIterator())
        {
            const bool isParameter = hasExactTag (*child, parameterTag);
            const bool isClick = hasExactTag (*child, presetClickTag);

            if (isParameter || isClick)
            {
                const auto index = wholeNumber (child->getStringAttribute (indexAttribute));

                if (index < 0 || ! child->hasAttribute (valueAttribute))
                    return Refusal{ "is damaged: a value has no index or no value" };

                // Kept as a double until restoredSourceValue, which maps NaN and values beyond the
                // float range.
                const double value = numberFromOutsideText (child->getStringAttribute (valueAttribute));

                if (isParameter)
                {
                    // Parameters of later versions come after these; this version skips them.
                    if (index >= numSourceParameters)
                        continue;

                    if (std::exchange (seen[(size_t) index], true))
                        return Refusal{ "is damaged: a value is given twice" };

                    kick.values[(size_t) index] = restoredSourceValue ((int) index, value);
                    continue;
                }

                // A click entry is keyed by its per-source index, which is looked up in
                // presetClickIndices; its position there, 0 … 6, is its slot in presetClick.
                const auto* position = std::find (presetClickIndices.begin(), presetClickIndices.end(), (int) index);

                if (position == presetClickIndices.end())
                    return Refusal{ "is damaged: its preset click names another parameter" };

                const auto slot = (size_t) (position - presetClickIndices.begin());

                if (std::exchange (seenClick[slot], true))
                    return Refusal{ "is damaged: a value is given twice" };

                kick.presetClick[slot] = restoredSourceValue ((int) index, value);
            }
            else if (hasExactTag (*child, waveElementTag))
            {
                if (std::exchange (seenWave, true))
                    return Refusal{ "is damaged: it holds two WAVs" };

                // storage outlives the call to decodeWaveText, so a view that textOf points into
                // it stays valid while the WAV is decoded.
                std::string storage;
                const auto text = textOf (*child, storage);

                if (text.has_value())
                    kick.sample = decodeWaveText (*child, *text);

                // A WAV whose text could not be had is refused in the same way as one whose text
                // does not decode.
                if (kick.sample == nullptr)
                    return Refusal{ "is damaged: its WAV cannot be read" };
            }
        }

        // kickFileBytes writes every index of this version, so a missing one is refused rather
        // than given its default.
        for (int i = 0; i < numSourceParameters; ++i)
            if (! seen[(size_t) i])
                return Refusal{ "is damaged: it has no value for " + parameterDisplayName (i) };

        for (size_t k = 0; k < seenClick.size(); ++k)
            if (! seenClick[k])
                return Refusal{ "is damaged: its preset click has no value for " + parameterDisplayName (presetClickIndices[k]) };

        return kick;
    }
} // namespace

juce::String exactNumberText (float value)
{
    // Non-finite values get fixed words, so a negative NaN is also written as plain "nan".
    if (std::isnan (value))
        return "nan";

    if (std::isinf (value))
        return value > 0.0f ? "inf" : "-inf";

    char text[32];
    // to_chars with no format or precision writes the shortest text that reads back as the same
    // float, e.g. 0.1f as "0.1"; 32 characters exceed any float's text.
    const auto written = std::to_chars (std::begin (text), std::end (text), value);
    return juce::String (text, (size_t) (written.ptr - text));
}

float restoredSourceValue (int index, double value) noexcept
{
    const auto& info = sourceParameterInfo (index);

    if (std::isnan (value))
        return info.defaultValue;

    // Anything beyond the float range, not only infinity, takes the end it points to: 1e300 gives
    // the maximum and −1e300 the minimum, so the cast below never overflows.
    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return value > 0.0 ? info.maximum : info.minimum;

    return (float) value;
}

juce::MemoryBlock kickFileBytes (const Kick& kick)
{
    juce::XmlElement root (kickFileTag);
    root.setAttribute (versionAttribute, kickFileFormatVersion);
    root.setAttribute (nameAttribute, kick.name);
    root.setAttribute (styleAttribute, kick.style);

    for (int i = 0; i < numSourceParameters; ++i)
        root.addChildElement (valueElement (parameterTag, i, kick.values[(size_t) i]).release());

    for (size_t k = 0; k < presetClickIndices.size(); ++k)
        root.addChildElement (valueElement (presetClickTag, presetClickIndices[k], kick.presetClick[k]).release());

    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    format.lineWrapLength = std::numeric_limits<int>::max(); // each element on one line
    auto text = root.toString (format);
    juce::MemoryOutputStream out;

    if (kick.sample == nullptr)
    {
        out << text;
        return out.getMemoryBlock();
    }

    // The WAV's text goes straight from the frames into the file (the framework's
    // writer copies text one character at a time), inside the root's end tag.
    const juce::String rootEnd = juce::String ("</") + kickFileTag + ">";
    // toString ends the text with a newline; trimming it leaves the root's end tag last, and that
    // tag is cut off so that the WAV element can go inside.
    text = text.trimEnd();
    jassert (text.endsWith (rootEnd));
    out << text.dropLastCharacters (rootEnd.length());

    juce::XmlElement wave (waveElementTag);
    wave.setAttribute (nameAttribute, juce::String::fromUTF8 (kick.sample->name.c_str()));
    wave.setAttribute (rateAttribute, exactNumberText (kick.sample->sampleRate));
    // An element with no children is written as a self-closing tag; dropping its final "/>" and
    // adding ">" turns it into an opening tag with the same attributes.
    const auto emptyWave = wave.toString (format.singleLine().withoutHeader());
    jassert (emptyWave.endsWith ("/>"));
    out << "  " << emptyWave.dropLastCharacters (2) << ">";

    // Sized by sampleTextLength from the frame count; writeSampleText fills the buffer, and the
    // whole buffer is written.
    std::vector<char> frames (sampleTextLength (kick.sample->samples.size()));
    writeSampleText (kick.sample->samples, frames.data());
    out.write (frames.data(), frames.size());
    // Closes by hand the WAV element and the root that were left open above.
    out << "</" << waveElementTag << ">\n" << rootEnd << "\n";
    return out.getMemoryBlock();
}

bool writeKickFile (const juce::File& target, const Kick& kick)
{
    const auto bytes = kickFileBytes (kick);
    // The stream's write result is passed on as the lambda's result.
    return writeFileSafely (target, [&bytes] (juce::OutputStream& out) { return out.write (bytes.getData(), bytes.getSize()); });
}

KickReading readKickBytes (const void* data, size_t numBytes, const juce::String& fileName)
{
    auto refused = [&fileName] (const juce::String& reason) {
        return KickReading{ std::nullopt, "The kick file " + quoted (fileName) + " " + reason + "." };
    };

    if (numBytes == 0)
        return refused ("is empty");

    if ((int64_t) numBytes > maxKickFileBytes)
        return refused ("is too large to be a kick");

    // A text editor may have put a UTF-8 byte-order mark in front.
    if (numBytes >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
    {
        data = static_cast<const char*> (data) + 3;
        numBytes -= 3;
    }

    // A file cut short may still parse (the framework's parser takes "</Omb" for the
    // root's end): the root's end tag must close the text.
    const auto* text = static_cast<const char*> (data);
    const juce::String rootEnd = juce::String ("</") + kickFileTag + ">";
    auto end = numBytes;

    // Trailing white space that an editor may leave is skipped before the end-tag check.
    while (end > 0 && juce::CharacterFunctions::isWhitespace (text[end - 1]))
        --end;

    // Without the end tag, the bytes are called not a kick file unless the root tag's name appears
    // in their first 200 bytes, in which case they are taken as a kick cut short.
    if (end < (size_t) rootEnd.length()
        || std::memcmp (text + end - (size_t) rootEnd.length(), rootEnd.toRawUTF8(), (size_t) rootEnd.length()) != 0)
        return refused (std::string_view (text, std::min (numBytes, (size_t) 200)).find ("OmbrelVuruKick")
                                == std::string_view::npos
                            ? "is not a kick file"
                            : "is damaged: it is cut short");

    // The text in the frame a host's state chunk has, so that the state's reading,
    // which lifts a WAV's text out before parsing, reads it.
    juce::MemoryBlock framed (8 + numBytes);
    // The frame is a four-byte tag and then the text's byte count, both stored little-endian, with
    // the text following at offset 8.
    const juce::uint32 frame[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356), // "VC2!"
                                   juce::ByteOrder::swapIfBigEndian ((juce::uint32) numBytes) };
    std::memcpy (framed.getData(), frame, sizeof (frame));
    std::memcpy (static_cast<char*> (framed.getData()) + 8, data, numBytes);

    // This refusal stays if neither reader can parse the framed bytes.
    std::variant<Kick, Refusal> result = Refusal{ "is damaged: it is not XML" };

    // LiftedWaveText is tried first; the fallback parses the whole chunk and takes a WAV's text
    // from the element's sub-text, copied into storage.
    if (const auto lifted = LiftedWaveText::read (framed.getData(), (int) framed.getSize()))
    {
        result = kickFromXml (lifted->xml(), [&lifted] (const juce::XmlElement& element, std::string& storage)
                              { return lifted->textOf (element, storage); });
    }
    else if (const auto xml = xmlFromStateChunk (framed.getData(), (int) framed.getSize()))
    {
        result = kickFromXml (*xml,
                              [] (const juce::XmlElement& element, std::string& storage) -> std::optional<std::string_view>
                              {
                                  storage = element.getAllSubText().toStdString();
                                  return std::string_view (storage);
                              });
    }

    if (auto* refusal = std::get_if<Refusal> (&result))
        return refused (refusal->reason);

    return KickReading{ std::get<Kick> (std::move (result)), {} };
}

KickReading readKickFile (const juce::File& file)
{
    const auto name = file.getFileName();

    if (! file.existsAsFile())
        return { std::nullopt, "The kick file " + quoted (name) + " cannot be found." };

    // Checked against the size on disk, before the file is loaded into memory.
    if (file.getSize() > maxKickFileBytes)
        return { std::nullopt, "The kick file " + quoted (name) + " is too large to be a kick." };

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return { std::nullopt, "The kick file " + quoted (name) + " cannot be read." };

    // Only the file name, not its path, goes into any message.
    return readKickBytes (bytes.getData(), bytes.getSize(), name);
}

} // namespace ombrel
