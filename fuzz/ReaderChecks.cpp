/*
 * Holds the table of fuzz targets and the process-wide helpers the checks share. findTarget
 * searches the table by name. Objects kept between inputs register cleanup through
 * detail::onRelease into a list that is never destroyed, and releaseCheckState runs and empties
 * it. useScratchHome and scratchFolder set up folders that atexit handlers remove, and writeInput
 * stores one raw input as a file.
 */
#include "ReaderChecks.h"

#include "tests/support/ScratchHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vurufuzz
{
const std::vector<Target>& targets()
{
    // Built once on first call; findTarget returns pointers into it, and those stay valid for the
    // whole process.
    static const std::vector<Target> all{
        { "state_chunk", checkStateChunk },      { "setup_file", checkSetupFile },   { "wav_import", checkWavImport },
        { "wav_header", checkWavHeaderVerdict }, { "themes_file", checkThemesFile }, { "wave_folders", checkWaveFoldersFile },
        { "ableton_log", checkAbletonLog },      { "state_codec", checkStateCodec }, { "aiff_import", checkAiffImport },
        { "flac_import", checkFlacImport },      { "kick_file", checkKickFile },
    };

    return all;
}

const Target* findTarget (const juce::String& name)
{
    // The search is linear and the first entry with an equal name wins.
    for (auto& target : targets())
        if (name == target.name)
            return &target;

    return nullptr;
}

namespace
{
    std::vector<std::function<void()>>& releases()
    {
        // Never destroyed: releaseCheckState() may run from an exit handler.
        static auto* list = new std::vector<std::function<void()>>();
        return *list;
    }
} // namespace

void detail::onRelease (std::function<void()> release)
{
    releases().push_back (std::move (release));
}

void releaseCheckState()
{
    // The list is moved out before running. A release that registers anew, such as
    // keptBetweenInputs recreating an object, then lands in the fresh list rather than the one
    // being iterated. The clear makes the moved-from vector definitely empty.
    auto list = std::move (releases());
    releases().clear();

    for (auto& release : list)
        release();
}

void useScratchHome()
{
    namespace fs = std::filesystem;
    const auto home = vurutest::useScratchHomeFolder ("vuru-fuzz-home");

    // An empty path means no scratch home was set up, so no removal is registered.
    if (home.empty())
        return;

    // Static, so the capture-less lambda can reach it; atexit accepts only a plain function
    // pointer.
    static const std::string homeToRemove = home;
    std::atexit (
        []
        {
            std::error_code ignored;
            fs::remove_all (homeToRemove, ignored);
        });
}

juce::File scratchFolder()
{
    static const juce::File folder = []
    {
        const juce::File shm ("/dev/shm");
        const auto parent =
            shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        // The process id in the name keeps parallel fuzz processes from sharing a folder.
        auto f = parent.getChildFile ("vuru-fuzz-" + juce::String ((int) getpid()));
        f.createDirectory();

        static const std::string path = f.getFullPathName().toStdString();
        std::atexit (
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all (path, ignored);
            });

        return f;
    }();

    return folder;
}

bool writeInput (const juce::File& file, const uint8_t* data, size_t size)
{
    // An empty input stays an empty file (File::replaceWithData would delete it).
    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");

    if (out == nullptr)
        return false;

    // A zero size skips fwrite, so data is not read at all in that case.
    const bool written = size == 0 || std::fwrite (data, 1, size, out) == size;
    // fclose flushes the stream, so its result matters as much as the write's; both must succeed.
    return std::fclose (out) == 0 && written;
}
} // namespace vurufuzz
