#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Times the hosted plug-in's processBlock, the framework's VST3 wrappers on both
    sides included, in one of the scenarios of timingScenarios():
    - idle: no notes;
    - beat: the default kick (note 36, velocity 127) on every beat at 120 BPM;
    - dense: every source 2 s long with click, grit, all three drive stages, the EQ,
      the four gain bands and a clip below full scale switched on, four-source morph,
      and a new note every 1/12 of the kick's length, so that twelve kicks overlap.

    After a two-second warm-up it runs options.repeat repetitions of options.seconds
    of audio in options.blockSize blocks and prints the median time per block and its
    share of one core (time over the audio's duration). Returns the exit code.
*/
int runTiming (juce::AudioPluginInstance& plugin, const HostOptions& options, std::ostream& out, std::ostream& err);
