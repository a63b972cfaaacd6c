#pragma once

#include <juce_core/juce_core.h>

namespace vuru::test
{
/** A file's whole content (empty when it cannot be read). */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace vuru::test
