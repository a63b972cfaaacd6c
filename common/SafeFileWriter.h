#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ombrel
{
/** Writes a file's content into the stream it is given; false gives the save up.
    The stream can seek (a WAV writer goes back to its header at the end), and
    remembers a failed write itself, so a writer that cannot report one (an XML
    element's writeTo) may simply return true.
*/
using FileContentWriter = std::function<bool (juce::OutputStream&)>;

/** The one way the plug-in saves a file the user keeps (setups, WAVs, the files in
    the library folder).

    The content goes to a hidden temporary file beside the target. Every write is
    checked for every byte (the framework's file stream flags only a write that
    returns −1, so a full disk passes unnoticed, and it drops the result of flushing
    its buffer), then the flush to the disk, then the size on disk against the bytes
    written; only then does the temporary file replace the target in one rename.
    On any failure the temporary file is removed, the target stays byte for byte as
    it was (or absent), and the result is false.

    A symbolic link as the target: the file it points to is replaced. The target's
    folder must exist; a folder in the target's place is never replaced.
*/
bool writeFileSafely (const juce::File& target, const FileContentWriter& writeContent);

/** The same for text, written as UTF-8 without a byte-order mark. */
bool writeTextFileSafely (const juce::File& target, const juce::String& text);
} // namespace ombrel
