#pragma once

#include <juce_core/juce_core.h>

class Processor;

/** Renders the kick (0 = the mix, 1 … 4 = source A … D alone) and writes it as a
    48 kHz mono 24-bit WAV. The file is written beside the target and replaces it
    only when complete; on failure an existing target stays untouched.
*/
bool exportVuruWav (Processor& processor, const juce::File& target, int selection);
