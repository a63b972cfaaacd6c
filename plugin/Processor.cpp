/*
 * Connects the host to the two parts it owns: audio calls go to the player, which reads the model,
 * and state calls go to the model, which saves and restores whole documents as chunks.
 */
#include "Processor.h"

Processor::Processor() :
    AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)), model (*this),
    waveLibrary (getSharedWaveLibrary())
{
}

Processor::~Processor() = default;

const juce::String Processor::getName() const
{
    return JucePlugin_Name;
}

void Processor::prepareToPlay (double sampleRate, int)
{
    player.prepare (sampleRate);
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void Processor::postKickAudition (const ombrel::Kick& kick)
{
    // The kick's values pass through the model's heldValues for the audition, and the preview
    // request is posted after it, so the block that acts on previewKick has the audition to play.
    player.audition.post (model.heldValues (kick.values), kick.sample, model.samples);
    player.postPreview (previewKick);
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    player.process (buffer, midi, model.getReturnBlend());
    // The instrument produces no MIDI, so the incoming events are cleared rather than passed back
    // to the host.
    midi.clear();
}

double Processor::getTailLengthSeconds() const
{
    return model.tailLengthSeconds();
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    destData = ombrel::stateToChunk (model.currentDocument());
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk we cannot use changes nothing.
    if (const auto document = ombrel::stateFromChunk (data, sizeInBytes))
        model.applyDocument (*document);
}
