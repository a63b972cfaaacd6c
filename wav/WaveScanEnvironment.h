#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The places a library scan looks at on this machine. The plug-in uses the
    real ones; tests describe a machine of their own.
*/
struct WaveScanEnvironment
{
    juce::File libraryFolder;
    juce::File documentsFolder;
    juce::File musicFolder;

    /** The executable of the host the plug-in runs in. */
    juce::File hostExecutable;

    /** Value of an environment variable, empty when it is not set. */
    std::function<juce::String (const juce::String& name)> getVariable;

    /** The folders, host and environment of the running process. */
    static WaveScanEnvironment fromSystem();
};
