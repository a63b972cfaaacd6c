// Shared entry point of the test binaries that use the framework. Every run gets
// its own empty home folder, so no test reads or writes a real user's files.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vuru-test-home-XXXXXX";
    const char* home = mkdtemp (pattern);

    if (home == nullptr)
        return 2;

    for (const char* sub : { "config", "data", "cache", "Documents", "Music" })
        fs::create_directories (fs::path (home) / sub);

    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (fs::path (home) / "config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (fs::path (home) / "data").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (fs::path (home) / "cache").c_str(), 1);

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRunning;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    fs::remove_all (home, ignored);
    return result;
}
