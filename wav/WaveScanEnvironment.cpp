/*
 * Fills an environment from the running process: the library folder, the user's documents and
 * music folders, the host executable, and a variable lookup that returns an empty string for an
 * unset name.
 */
#include "WaveScanEnvironment.h"

#include "common/LibraryFolder.h"

WaveScanEnvironment WaveScanEnvironment::fromSystem()
{
    WaveScanEnvironment environment;
    environment.libraryFolder = getLibraryFolder();
    environment.documentsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    environment.musicFolder = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    environment.hostExecutable = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
    environment.getVariable = [] (const juce::String& name) { return juce::SystemStats::getEnvironmentVariable (name, {}); };
    return environment;
}
