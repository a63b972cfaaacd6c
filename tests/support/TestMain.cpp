// Shared entry point of the test binaries that use the framework. Every run gets
// its own empty home folder, so no test reads or writes a real user's files.

#include "support/ScratchHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    const auto home = vurutest::useScratchHomeFolder ("vuru-test-home");

    if (home.empty())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRunning;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
