#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vuru::test
{
/** A fresh empty folder in the temporary directory, deleted with its content. */
class TemporaryFolder
{
public:
    TemporaryFolder() :
        folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vuru-test-", {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively (false); }

    const juce::File& get() const noexcept { return folder; }

    /** A file below the folder (forward slashes separate levels). */
    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    /** Creates an empty file, with its folders. */
    juce::File touch (const juce::String& relativePath) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.create();
        return file;
    }

    /** Creates a folder, with its parents. */
    juce::File makeFolder (const juce::String& relativePath) const
    {
        auto dir = folder.getChildFile (relativePath);
        dir.createDirectory();
        return dir;
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

/** Polls the condition until it holds or the timeout passes; true when it held. */
inline bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds (20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}
} // namespace vuru::test
