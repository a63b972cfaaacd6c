#include "common/SafeFileWriter.h"

#include <filesystem>
#include <vector>

namespace ombrel
{
namespace
{
    /** A buffer of our own in front of an unbuffered FileOutputStream, so that every
        write reaches the file as one call whose byte count is checked. The framework's
        buffered stream loses a short write made while flushing its buffer (its flush()
        and setPosition() drop that result). After the first failure every call fails.
    */
    class CheckedFileStream final : public juce::OutputStream
    {
    public:
        explicit CheckedFileStream (const juce::File& file) : out (file, 0) { buffer.reserve (bufferBytes); }

        ~CheckedFileStream() override { flushBuffer(); }

        bool openedOk() const { return out.openedOk(); }
        bool hasFailed() const noexcept { return failed; }

        /** One past the furthest byte written: the size the file must have. */
        juce::int64 getEnd() const noexcept { return end; }

        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            if (! flushBuffer())
                return false;

            if (newPosition < 0 || ! out.setPosition (newPosition))
                failed = true;
            else
                position = newPosition;

            return ! failed;
        }

        bool write (const void* data, size_t numBytes) override
        {
            if (failed)
                return false;

            if (buffer.size() + numBytes > bufferBytes && ! flushBuffer())
                return false;

            if (numBytes >= bufferBytes)
            {
                if (! writeThrough (data, numBytes))
                    return false;
            }
            else
            {
                const auto* bytes = static_cast<const char*> (data);
                buffer.insert (buffer.end(), bytes, bytes + numBytes);
            }

            position += (juce::int64) numBytes;
            end = std::max (end, position);
            return true;
        }

        /** Writes what is buffered and makes the file reach the disk (fsync). */
        void flush() override
        {
            if (! flushBuffer())
                return;

            out.flush();

            if (out.getStatus().failed())
                failed = true;
        }

    private:
        static constexpr size_t bufferBytes = 65536;

        juce::FileOutputStream out;
        std::vector<char> buffer;
        juce::int64 position = 0, end = 0;
        bool failed = false;

        bool writeThrough (const void* data, size_t numBytes)
        {
            // Unbuffered, the framework's stream returns whether all of it was written.
            if (! out.write (data, numBytes))
                failed = true;

            return ! failed;
        }

        bool flushBuffer()
        {
            if (failed || buffer.empty())
                return ! failed;

            const bool ok = writeThrough (buffer.data(), buffer.size());
            buffer.clear();
            return ok;
        }
    };

    std::filesystem::path nativePath (const juce::File& file)
    {
#if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
#else
        return std::filesystem::path (file.getFullPathName().toStdString());
#endif
    }

    /** rename() replaces the target in one step. The framework's replaceFileIn falls
        back to deleting the target and copying over it, unchecked, when a rename fails.
    */
    bool replaceTarget (const juce::File& temporary, const juce::File& target)
    {
#if JUCE_WINDOWS
        // A program still reading the old file (a host that took a dragged WAV) holds it
        // open for a moment; the rename fails until it lets go.
        constexpr int attempts = 5;
#else
        constexpr int attempts = 1;
#endif

        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (100);

            std::error_code error;
            std::filesystem::rename (nativePath (temporary), nativePath (target), error);

            if (! error)
                return true;
        }

        return false;
    }
} // namespace

bool writeFileSafely (const juce::File& requestedTarget, const FileContentWriter& writeContent)
{
    if (requestedTarget == juce::File())
        return false;

    const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;

    if (target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    // Removes the temporary file on every way out; after the rename there is none.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    juce::int64 writtenSize = 0;

    {
        CheckedFileStream stream (temporary.getFile());

        if (! stream.openedOk())
            return false;

        const bool wrote = writeContent (stream);
        stream.flush();

        if (! wrote || stream.hasFailed())
            return false;

        writtenSize = stream.getEnd();
    }

    if (temporary.getFile().getSize() != writtenSize)
        return false;

    return replaceTarget (temporary.getFile(), target);
}

bool writeTextFileSafely (const juce::File& target, const juce::String& text)
{
    return writeFileSafely (target,
                            [&text] (juce::OutputStream& out) { return out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()); });
}
} // namespace ombrel
