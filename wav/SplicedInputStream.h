#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A header held in memory followed by a stretch of another stream: what a framework
    reader is given in place of a file, so that it sees a header rebuilt from checked
    fields and never the file's own. Reads past the end of the stretch find nothing
    (the readers take missing audio as silence); where the source stream ends early (a
    file that shrank since it was checked), this stream ends too.
*/
class SplicedInputStream : public juce::InputStream
{
public:
    /** `length` bytes of `source` from `start` follow the header. */
    SplicedInputStream (juce::MemoryBlock header, std::unique_ptr<juce::InputStream> source, juce::int64 start,
                        juce::int64 length);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    juce::MemoryBlock header;
    std::unique_ptr<juce::InputStream> source;
    juce::int64 start, length, position = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplicedInputStream)
};
