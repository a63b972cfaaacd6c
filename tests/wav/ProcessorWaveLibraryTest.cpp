#include "plugin/Processor.h"

#include <gtest/gtest.h>

TEST (ProcessorWaveLibrary, InstancesShareOneLibraryThatGoesWithTheLast)
{
    auto first = std::make_unique<Processor>();
    auto second = std::make_unique<Processor>();
    ASSERT_NE (first->waveLibrary, nullptr);
    EXPECT_EQ (first->waveLibrary, second->waveLibrary);

    std::weak_ptr<WaveLibrary> watcher = first->waveLibrary;
    first.reset();
    EXPECT_FALSE (watcher.expired());

    // The last instance takes the library, and its scan thread, with it.
    second.reset();
    EXPECT_TRUE (watcher.expired());
}
