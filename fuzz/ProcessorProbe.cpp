/*
 * Lets the fuzz checks observe a Processor and predict what it should hold. rangedParameters fixes
 * the parameter order. takeSnapshot records raw values in that order, along with each source's
 * sample pointer, the state root's properties and the undo and redo names. describeDifference
 * walks two snapshots against the same list and reports only the first difference it meets.
 * checkInvariants and checkRender inspect the live processor. expectedWaveOf derives from a WAV
 * element what its source should receive, and compareWave matches that against what was installed.
 * Every checker returns an empty string when nothing is wrong.
 */
#include "ProcessorProbe.h"

#include "plugin/StateCodec.h"

#include <cmath>
#include <cstring>

namespace vurufuzz
{
// Parameters that are not RangedAudioParameter are skipped, so snapshot indices line up with this
// list only when both come from the same processor.
std::vector<juce::RangedAudioParameter*> rangedParameters (Processor& processor)
{
    std::vector<juce::RangedAudioParameter*> list;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            list.push_back (ranged);

    return list;
}

ProcessorSnapshot takeSnapshot (Processor& processor)
{
    ProcessorSnapshot s;

    // Pushed in rangedParameters order; describeDifference relies on index i naming the same
    // parameter in both snapshots.
    for (auto* p : rangedParameters (processor))
        s.values.push_back (processor.parameters.getRawParameterValue (p->getParameterID())->load());

    // Keeps the shared pointer itself, so a later pointer comparison notices a reinstall even when
    // the content is equal.
    for (int source = 0; source < ombrel::numSources; ++source)
        s.samples[(size_t) source] = processor.loadSourceSample (source);

    const auto& state = processor.parameters.state;

    for (int i = 0; i < state.getNumProperties(); ++i)
        s.rootProperties.set (state.getPropertyName (i), state.getProperty (state.getPropertyName (i)));

    s.undoNames = processor.undoManager.getUndoDescriptions();
    s.redoNames = processor.undoManager.getRedoDescriptions();
    return s;
}

juce::String describeDifference (Processor& processor,
                                 const ProcessorSnapshot& before,
                                 const ProcessorSnapshot& after,
                                 float tolerance,
                                 bool samplesByContent)
{
    const auto params = rangedParameters (processor);

    // Checked first so that the loop below can index all three containers by the same i.
    if (before.values.size() != after.values.size() || before.values.size() != params.size())
        return "the number of parameters changed";

    for (size_t i = 0; i < params.size(); ++i)
    {
        const float a = before.values[i], b = after.values[i];
        const auto& range = params[i]->getNormalisableRange();
        // With zero tolerance the bit patterns must match, so +0 and −0 differ and a NaN matches
        // only an identical NaN. Otherwise the allowance scales with the range: a tolerance of
        // 1e-6 on a 20…20000 range allows 0.01998. Any NaN fails the abs comparison.
        const bool same = tolerance == 0.0f ? std::memcmp (&a, &b, sizeof (float)) == 0
                                            : std::abs (a - b) <= tolerance * (range.end - range.start);

        if (! same)
            return "parameter " + params[i]->getParameterID() + " changed from " + juce::String (a, 9) + " to "
                   + juce::String (b, 9);
    }

    for (size_t s = 0; s < before.samples.size(); ++s)
    {
        const auto& a = before.samples[s];
        const auto& b = after.samples[s];
        // By content, both must be null, or both must be non-null with equal name, rate and
        // frames. Otherwise only pointer identity counts, so an equal copy installed anew reads as
        // a change.
        const bool same = samplesByContent ? (a == nullptr) == (b == nullptr)
                                                 && (a == nullptr
                                                     || (a->name == b->name && a->sampleRate == b->sampleRate && a->samples == b->samples))
                                           : a == b;

        if (! same)
            return "the sample of source " + ombrel::sourceLetter ((int) s) + " changed";
    }

    // Checks run as parameters, samples, root properties, undo, redo, and the first difference
    // found is the one reported.
    if (before.rootProperties != after.rootProperties)
        return "the properties of the state root changed";

    if (before.undoNames != after.undoNames)
        return "the undo history changed: [" + before.undoNames.joinIntoString (", ") + "] became ["
               + after.undoNames.joinIntoString (", ") + "]";

    if (before.redoNames != after.redoNames)
        return "the redo history changed";

    return {};
}

juce::String checkInvariants (Processor& processor)
{
    for (auto* p : rangedParameters (processor))
    {
        const float v = processor.parameters.getRawParameterValue (p->getParameterID())->load();
        const auto& range = p->getNormalisableRange();

        // The isfinite test is needed because a NaN fails both range comparisons and would
        // otherwise pass.
        if (! std::isfinite (v) || v < range.start || v > range.end)
            return "parameter " + p->getParameterID() + " holds " + juce::String (v, 9) + ", outside "
                   + juce::String (range.start) + " … " + juce::String (range.end);
    }

    for (int source = 0; source < ombrel::numSources; ++source)
    {
        const auto sample = processor.loadSourceSample (source);

        if (sample == nullptr)
            continue;

        const auto letter = ombrel::sourceLetter (source);

        // Written as a negated range so that a NaN rate also fails.
        if (! (sample->sampleRate >= 8000.0f && sample->sampleRate <= 192000.0f))
            return "source " + letter + " holds a sample at " + juce::String (sample->sampleRate) + " Hz";

        // The cast truncates toward zero, so a fractional frame limit rounds down.
        const auto maxFrames = (size_t) ((double) sample->sampleRate * ombrel::maxWaveSeconds);

        // An installed but empty sample breaks the invariant just as an oversized one does.
        if (sample->samples.empty() || sample->samples.size() > maxFrames)
            return "source " + letter + " holds " + juce::String ((juce::int64) sample->samples.size()) + " frames";

        for (const float v : sample->samples)
            if (! std::isfinite (v) || std::abs (v) > 1.0f)
                return "source " + letter + " holds the sample value " + juce::String (v);
    }

    return {};
}

juce::String checkRender (Processor& processor)
{
    constexpr int blockSize = 128;
    // Static, so the buffer and MIDI storage are reused across inputs instead of being reallocated
    // for every check.
    static juce::AudioBuffer<float> buffer (2, blockSize);
    static juce::MidiBuffer midi;

    processor.prepareToPlay (44100.0, blockSize);

    for (int block = 0; block < 2; ++block)
    {
        midi.clear();

        // Only the first block gets notes, one more than there are voices. Note n is pitch 24 + 5n
        // with velocity 40 + 6n at offset 3n; for n = 4 that is pitch 44, velocity 64, sample 12.
        // The second block renders with no MIDI, so tails are checked too.
        if (block == 0)
            for (int n = 0; n < Processor::numVoices + 1; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + n * 5, (juce::uint8) (40 + n * 6)), n * 3);

        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int j = 0; j < blockSize; ++j)
                if (const float v = buffer.getSample (ch, j); ! std::isfinite (v) || std::abs (v) > 1.0f)
                    return "the output holds " + juce::String (v, 9) + " at sample " + juce::String (block * blockSize + j);
    }

    processor.prepareToPlay (44100.0, blockSize);
    return {};
}

std::optional<ExpectedWave> expectedWaveOf (const juce::XmlElement& element)
{
    // Rules of the state format, in their order.
    const double rate = element.getDoubleAttribute ("rate", 0.0);

    // Negated so that a NaN rate is rejected; a missing attribute reads as 0 and fails too.
    if (! (std::isfinite (rate) && rate >= 8000.0 && rate <= 192000.0))
        return std::nullopt;

    // Four bytes per float frame over 30 seconds: at 44100 Hz that is 1,323,000 frames, or
    // 5,292,000 bytes.
    const auto maxBytes = 4 * (juce::int64) std::trunc (rate * 30.0);
    const auto text = element.getAllSubText();

    // This is the Base64 length of maxBytes, four characters per started group of three. For
    // 5,292,000 bytes it gives 7,056,000 characters, and longer text is refused before any
    // decoding.
    if ((juce::int64) text.length() > 4 * ((maxBytes + 2) / 3))
        return std::nullopt;

    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, text))
        return std::nullopt;

    const auto numBytes = (juce::int64) bytes.getDataSize();

    // Only whole floats are accepted, and an empty payload is rejected.
    if (numBytes <= 0 || numBytes > maxBytes || numBytes % 4 != 0)
        return std::nullopt;

    ExpectedWave wave;
    wave.name = element.getStringAttribute ("name");
    wave.sampleRate = (float) rate;
    wave.samples.resize ((size_t) numBytes / 4);
    // Passing false reads directly from bytes' memory, which outlives the stream.
    juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);

    for (auto& v : wave.samples)
    {
        const float f = in.readFloat(); // little-endian
        // Non-finite values become 0 and the rest are clamped, so 1.5 becomes 1 and −2 becomes −1.
        v = ! std::isfinite (f) ? 0.0f : (f > 1.0f ? 1.0f : (f < -1.0f ? -1.0f : f));
    }

    return wave;
}

juce::String compareWave (const ombrel::WaveSamplePtr& installed, const std::optional<ExpectedWave>& expected, int source)
{
    const auto letter = ombrel::sourceLetter (source);

    // No sample where none is expected counts as a match.
    if (installed == nullptr && ! expected.has_value())
        return {};

    if (installed == nullptr)
        return "source " + letter + " has no sample although its element is valid";

    if (! expected.has_value())
        return "source " + letter + " took a sample from an element that must be rejected";

    // The installed name is held as std::string, so it is decoded as UTF-8 before comparing.
    if (juce::String::fromUTF8 (installed->name.c_str()) != expected->name)
        return "source " + letter + " has the name " + juce::String::fromUTF8 (installed->name.c_str());

    // This is an exact comparison against the attribute's double narrowed to float.
    if (installed->sampleRate != expected->sampleRate)
        return "source " + letter + " has the rate " + juce::String (installed->sampleRate);

    if (installed->samples != expected->samples)
        return "source " + letter + " holds other frames than its element";

    return {};
}

float valueAfterSetting (juce::RangedAudioParameter& parameter, float value)
{
    // The parameter keeps the value through one trip to 0…1 and back; the raw value
    // the processor reads is the parameter's normalised value denormalised again.
    // With a skewed range the second trip can move the value by one ulp.
    const float kept = parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (kept));
}
} // namespace vurufuzz
