#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Opens and closes a plug-in's editor in a real window again and again while
    another thread renders a fixed pattern of notes, as a host does when the user
    opens and closes the plug-in window during playback. Afterwards the output is
    compared, sample for sample, with a fresh instance rendering the same blocks
    without any editor, and the growth of the process's memory is reported.
    Needs a display (on Linux, run under xvfb-run). Returns the exit status.
*/
int runEditorCycles (juce::AudioPluginInstance& plugin,
                     const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& loadFreshInstance, int cycles,
                     double sampleRate, int blockSize);
