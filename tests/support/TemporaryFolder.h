#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

namespace vuru::test
{
/** Creates a new empty folder in the temporary directory that no other process holds.
    Test binaries run side by side, so picking a free name and creating it later is a race:
    the folder is only ours when creating it made it. */
inline juce::File createFreshTemporaryFolder (const juce::String& prefix)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (;;)
    {
        const auto candidate = temp.getChildFile (prefix + juce::Uuid().toString());
        std::error_code error;

        if (std::filesystem::create_directory (candidate.getFullPathName().toStdString(), error))
            return candidate;

        if (error)
            throw std::runtime_error ("cannot create a temporary folder: " + error.message());
    }
}

/** A fresh empty folder in the temporary directory, deleted with its content. */
class TemporaryFolder
{
public:
    TemporaryFolder() : folder (createFreshTemporaryFolder ("vuru-test-")) {}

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
