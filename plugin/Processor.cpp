#include "Processor.h"

#include "plugin/OutsideText.h"
#include "plugin/StateFormat.h"

#include <cmath>

using namespace ombrel;

Processor::Processor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "OmbrelVuru", createParameterLayout()),
      waveLibrary (getSharedWaveLibrary())
{
    random.setSeedRandomly();

    for (int i = 0; i < numSourceParameters; ++i)
        for (int s = 0; s < numSources; ++s)
            sourceParams[(size_t) s][(size_t) i] = parameters.getRawParameterValue (ParameterIds::source (s, i));

    for (int s = 0; s < numSources; ++s)
        includeParams[(size_t) s] = parameters.getRawParameterValue (ParameterIds::morphEnable (s));

    for (int k = 0; k < numGlobalParameters; ++k)
        globalParams[(size_t) k] = parameters.getRawParameterValue (ParameterIds::global (k));

    fourSourceMorphParam = parameters.getRawParameterValue (ParameterIds::fourSourceMorph);
    morphPairParam = parameters.getRawParameterValue (ParameterIds::morphPair);
}

Processor::~Processor()
{
    stopTimer();
    resetVoices();

    for (auto& sample : sourceSamples)
        sample.store (nullptr);

    const juce::ScopedLock sl (lock);
    retainedSamples.clear();
}

const juce::String Processor::getName() const
{
    return JucePlugin_Name;
}

void Processor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = (float) sampleRate;
    resetVoices();
    nextVoice = 0;
    lastNote.store (defaultNote, std::memory_order_relaxed);
    capture.writePos = 0;
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
MorphLayout Processor::morphLayout() const noexcept
{
    if (fourSourceMorphParam->load (std::memory_order_relaxed) >= 0.5f)
        return MorphLayout::fourSources;

    return morphPairParam->load (std::memory_order_relaxed) >= 0.5f ? MorphLayout::pairCD : MorphLayout::pairAB;
}

int Processor::includedMask() const noexcept
{
    int mask = 0;

    for (int s = 0; s < numSources; ++s)
        if (includeParams[(size_t) s]->load (std::memory_order_relaxed) > 0.5f)
            mask |= 1 << s;

    return mask != 0 ? mask : 1;
}

WaveSamplePtr Processor::readLane (int source, SourceSettings& destination) const noexcept
{
    auto sample = sourceSamples[(size_t) source].load();

    for (size_t i = 0; i < destination.size(); ++i)
        destination[i] = sourceParams[(size_t) source][i]->load (std::memory_order_relaxed);

    // A WAV source lasts as long as its WAV duration.
    if (sample != nullptr)
        destination[sp::duration] = destination[sp::wavDuration];

    return sample;
}

void Processor::readPresetLane (int preset, SourceSettings& destination) noexcept
{
    for (int i = 0; i < numSourceParameters; ++i)
        destination[(size_t) i] = defaultParameterValue (preset, i);
}

SourceSettings Processor::currentSourceSettings (int source) const noexcept
{
    SourceSettings settings;
    readLane (source, settings);
    return settings;
}

GlobalSettings Processor::currentGlobals() const noexcept
{
    GlobalSettings globals;

    for (size_t k = 0; k < globals.size(); ++k)
        globals[k] = globalParams[k]->load (std::memory_order_relaxed);

    return globals;
}

//==============================================================================
void Processor::postPreview (int code) noexcept
{
    previewRequest.exchange (code);
}

WaveSamplePtr Processor::loadSourceSample (int source) const
{
    return sourceSamples[(size_t) source].load();
}

void Processor::installSourceSample (int source, WaveSamplePtr sample)
{
    const juce::ScopedLock sl (lock);

    if (sample != nullptr && std::find (retainedSamples.begin(), retainedSamples.end(), sample) == retainedSamples.end())
        retainedSamples.push_back (sample);

    sourceSamples[(size_t) source].store (std::move (sample));

    // Anything only this list still holds can no longer be reached by a voice.
    retainedSamples.erase (std::remove_if (retainedSamples.begin(), retainedSamples.end(),
                                           [] (const WaveSamplePtr& p) { return p.use_count() == 1; }),
                           retainedSamples.end());
}

//==============================================================================
void Processor::resetVoices() noexcept
{
    for (auto& voice : voices)
        voice.reset();
}

void Processor::startNote (int note, float velocity, int code, const GlobalSettings& globals) noexcept
{
    const float keyRatio = globals[gp::keyTracking] > 0.5f ? std::exp2 ((float) (note - defaultNote) / 12.0f) : 1.0f;

    // Drawn for every note, so the sequence does not depend on the jitter amount.
    const float u = random.nextFloat();
    const float jitter = 1.0f + (2.0f * u - 1.0f) * globals[gp::pitchJitterPercent] * 0.01f;

    const bool gritSolo = code >= previewGritSolo && code < previewFactoryPreset;
    const bool clickSolo = code >= previewClickSolo && code < previewGritSolo;
    int firstSource = 0;

    if (clickSolo)
        firstSource = code - previewClickSolo;
    else if (gritSolo)
        firstSource = code - previewGritSolo;
    else if (code < previewFactoryPreset)
        firstSource = code - 1;

    int count = 1;

    if (code == previewMix)
    {
        const auto lanes = lanesOfLayout (morphLayout());
        firstSource = lanes.firstSource;
        count = lanes.count;
    }

    firstSource = juce::jlimit (0, numSources - count, firstSource);

    SourceSettings lanes[VuruVoice::maxLanes];
    WaveSamplePtr samples[VuruVoice::maxLanes];

    for (int n = 0; n < count; ++n)
    {
        if (code < previewFactoryPreset)
            samples[n] = readLane (firstSource + n, lanes[n]);
        else
            readPresetLane (code - previewFactoryPreset, lanes[n]);
    }

    if (clickSolo || gritSolo)
    {
        // A layer solo silences the body and overrides the source's own mutes.
        for (int i = 0; i < 5; ++i)
            lanes[0][(size_t) (sp::amplitudeEnvelope + i)] = 0.0f;

        lanes[0][sp::muteClick] = gritSolo ? 1.0f : 0.0f;
        lanes[0][sp::muteGrit] = clickSolo ? 1.0f : 0.0f;
    }

    const float velocityGain = globals[gp::velocity] > 0.5f ? velocity : 1.0f;

    startVoice (voices[(size_t) (nextVoice % numVoices)], lanes, samples, count, keyRatio * jitter, velocityGain);
    nextVoice = (nextVoice + 1) % numVoices;
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    GlobalSettings globals;
    for (size_t k = 0; k < globals.size(); ++k)
        globals[k] = globalParams[k]->load (std::memory_order_relaxed);

    const int mask = includedMask();
    const float blend = returnBlend.load (std::memory_order_relaxed);

    const int preview = previewRequest.exchange (-1);

    if (preview >= 0)
        startNote (preview > 4 ? defaultNote : lastNote.load (std::memory_order_relaxed), 1.0f, preview, globals);

    if (! capture.enabled.load (std::memory_order_relaxed))
        capture.writePos = 0;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    auto event = midi.cbegin();
    const auto endOfEvents = midi.cend();

    for (int j = 0; j < numSamples; ++j)
    {
        // The raw bytes are read directly so that no message object is built here.
        for (; event != endOfEvents && (*event).samplePosition <= j; ++event)
        {
            const auto metadata = *event;

            if (metadata.numBytes < 3)
                continue;

            const auto* bytes = metadata.data;
            const int status = bytes[0] & 0xf0;

            if (status == 0x90 && bytes[2] > 0)
            {
                lastNote.store (bytes[1], std::memory_order_relaxed);
                startNote (bytes[1], (float) bytes[2] / 127.0f, previewMix, globals);
            }
            else if (status == 0xb0 && (bytes[1] == 120 || bytes[1] == 123))
            {
                resetVoices();
            }
        }

        float sum = 0.0f;

        for (auto& voice : voices)
            sum += voiceSample (voice, globals, currentSampleRate, mask, blend);

        sum = juce::jlimit (-1.0f, 1.0f, sum);
        capture.push (sum, currentSampleRate);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, j, sum);
    }

    midi.clear();
}

double Processor::getTailLengthSeconds() const
{
    float longestMs = 2000.0f;

    for (int s = 0; s < numSources; ++s)
        longestMs = std::max (longestMs, sourceEnd (currentSourceSettings (s)));

    return longestMs / 1000.0;
}

//==============================================================================
void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return;

    addWaveSamplesToXml (*this, *xml);
    copyXmlToBinary (*xml, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk we cannot use changes nothing. The frame is copyXmlToBinary's; the text
    // is repaired before parsing, since the framework's XML parser reads past the end
    // of a truncated UTF-8 sequence.
    const auto xml = ombrel::xmlFromStateChunk (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    restoreWaveSamplesFromXml (*this, *xml, false);
    auto tree = buildStateTree (*xml);

    // A value that is no finite number leaves its parameter at its default, as if
    // the document did not name it.
    for (auto child : tree)
        if (child.hasProperty ("value") && ! std::isfinite ((float) child.getProperty ("value")))
            child.removeProperty ("value", nullptr);

    parameters.replaceState (tree);
}

//==============================================================================
void Processor::flushParameters()
{
    parameters.copyState();
}

void Processor::beginNamedEdit (const juce::String& transactionName)
{
    flushParameters();
    undoManager.beginNewTransaction (transactionName);
}

void Processor::setParameterValue (const juce::String& parameterId, float value)
{
    auto* param = parameters.getParameter (parameterId);
    jassert (param != nullptr);

    if (param == nullptr)
        return;

    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}

float Processor::getParameterValue (const juce::String& parameterId) const
{
    const auto* raw = parameters.getRawParameterValue (parameterId);
    return raw != nullptr ? raw->load() : 0.0f;
}
