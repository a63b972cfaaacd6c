#pragma once

#include <juce_core/juce_core.h>

class Processor;

/** Renders the kick (0 = the mix, 1 … 4 = source A … D alone) and writes it as a
    48 kHz mono 24-bit WAV with writeFileSafely: the header's sizes are written last,
    through the same checked stream, and the file replaces the target only when all
    of it reached the disk; on failure an existing target stays untouched. Also the
    editor's drag-out file.
*/
bool exportVuruWav (Processor& processor, const juce::File& target, int selection);
