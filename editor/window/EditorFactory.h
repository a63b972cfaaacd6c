#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Processor;

namespace ombrel::editor::window
{
/** The plug-in's editor window for a processor. Message thread. */
juce::AudioProcessorEditor* createVuruEditor (Processor& processor);
} // namespace ombrel::editor::window
