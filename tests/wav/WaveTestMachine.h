#pragma once

#include "support/TemporaryFolder.h"
#include "wav/WaveEntry.h"
#include "wav/WaveScanEnvironment.h"

#include <map>

namespace vuru::test
{
/** A made-up machine inside a temporary folder: its own library, documents and
    music folders, host executable and environment variables.
*/
struct TestMachine
{
    TemporaryFolder root;
    std::map<juce::String, juce::String> variables;
    juce::File hostExecutable = root / "Host/bin/TestHost";

    juce::File libraryFolder() const { return root / "config/Ombrel Vuru/Library"; }

    WaveScanEnvironment environment() const
    {
        WaveScanEnvironment env;
        env.libraryFolder = libraryFolder();
        env.documentsFolder = root / "Documents";
        env.musicFolder = root / "Music";
        env.hostExecutable = hostExecutable;
        env.getVariable = [vars = variables] (const juce::String& name)
        {
            const auto found = vars.find (name);
            return found != vars.end() ? found->second : juce::String();
        };
        return env;
    }
};

inline juce::StringArray fileNamesOf (const std::vector<WaveEntry>& entries)
{
    juce::StringArray names;

    for (auto& entry : entries)
        names.add (juce::File (entry.path).getFileName());

    return names;
}

/** The entry of the file with this name, or nullptr. */
inline const WaveEntry* findEntry (const std::vector<WaveEntry>& entries, const juce::String& fileName)
{
    for (auto& entry : entries)
        if (juce::File (entry.path).getFileName() == fileName)
            return &entry;

    return nullptr;
}
} // namespace vuru::test
