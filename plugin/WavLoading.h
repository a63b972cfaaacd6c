#pragma once

#include <juce_core/juce_core.h>

class Processor;

/** Imports a WAV file into a source as one "Load WAV" undo step: the channels are
    folded to mono and the source's parameters are set to the WAV defaults.
    Returns an empty string on success, otherwise the message to show the user;
    a failed import changes nothing. Message thread.
*/
juce::String loadWavIntoSource (Processor& processor, int source, const juce::File& file);
