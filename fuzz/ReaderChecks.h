#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vurufuzz
{
/** Feeds one input to one reader of outside data and checks what it did.
    Returns an empty string when everything held, otherwise what went wrong.
    A check fails when the reader accepts what it must reject, changes anything
    on an input it rejects, or leaves the plug-in in a state that breaks its
    invariants (a parameter outside its range, a sample that is not finite or
    outside −1 … 1, output that is not finite or beyond ±1). Crashes, leaks and
    undefined behaviour are left to the sanitizers.
*/
using Check = juce::String (*) (const uint8_t* data, size_t size);

struct Target
{
    const char* name; ///< also the corpus folder's name
    Check check;
};

/** Every reader of outside data: the host state chunk, setup files, WAV import (and
    its header check alone), AIFF and FLAC import, the themes file, the WAV folders file,
    Live's log and kick files.
*/
const std::vector<Target>& targets();

/** The target of that name, or nullptr. */
const Target* findTarget (const juce::String& name);

juce::String checkStateChunk (const uint8_t* data, size_t size);
juce::String checkStateCodec (const uint8_t* data, size_t size);
juce::String checkSetupFile (const uint8_t* data, size_t size);
juce::String checkWavImport (const uint8_t* data, size_t size);
juce::String checkWavHeaderVerdict (const uint8_t* data, size_t size);
juce::String checkAiffImport (const uint8_t* data, size_t size);
juce::String checkFlacImport (const uint8_t* data, size_t size);
juce::String checkThemesFile (const uint8_t* data, size_t size);
juce::String checkWaveFoldersFile (const uint8_t* data, size_t size);
juce::String checkAbletonLog (const uint8_t* data, size_t size);
juce::String checkKickFile (const uint8_t* data, size_t size);

/** Points HOME and the XDG folders at a new empty folder, so that a fuzz run
    never reads or writes a real user's files. Call before the framework starts.
*/
void useScratchHome();

/** A folder for the files the checks write their inputs to: in memory
    (/dev/shm) when possible, deleted when the process ends.
*/
juce::File scratchFolder();

/** Writes an input to a file in the scratch folder; false when that failed. */
bool writeInput (const juce::File& file, const uint8_t* data, size_t size);

/** Frees what the checks keep between inputs (processors, a theme). Call it
    before the framework shuts down; the next check makes them anew.
*/
void releaseCheckState();

namespace detail
{
    void onRelease (std::function<void()> release);
}

/** One object of a type, made on first use and kept between inputs until
    releaseCheckState().
*/
template <typename T>
T& keptBetweenInputs()
{
    // A plain pointer, so that no static destructor runs after the framework is gone.
    static T* object = nullptr;

    if (object == nullptr)
    {
        object = new T();
        detail::onRelease (
            []
            {
                delete object;
                object = nullptr;
            });
    }

    return *object;
}
} // namespace vurufuzz
