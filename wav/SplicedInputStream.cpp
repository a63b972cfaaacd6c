/*
 * Presents the in-memory header followed by a stretch of the source as one stream. A single
 * position counts from the header's first byte. A read serves header bytes first, then maps the
 * position to start + position − headerSize in the source, seeking the source before every read.
 */
#include "SplicedInputStream.h"

#include <algorithm>
#include <cstring>

// A negative length becomes 0, so the stream is then the header alone.
SplicedInputStream::SplicedInputStream (juce::MemoryBlock headerToUse, std::unique_ptr<juce::InputStream> sourceToUse,
                                        juce::int64 startInSource, juce::int64 lengthInSource) :
    header (std::move (headerToUse)),
    source (std::move (sourceToUse)), start (startInSource), length (std::max<juce::int64> (0, lengthInSource))
{
}

juce::int64 SplicedInputStream::getTotalLength()
{
    return (juce::int64) header.getSize() + length;
}

bool SplicedInputStream::isExhausted()
{
    return position >= getTotalLength();
}

int SplicedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*> (destBuffer);
    const auto headerSize = (juce::int64) header.getSize();
    int done = 0;

    if (maxBytesToRead <= 0)
        return 0;

    if (position < headerSize)
    {
        const int n = (int) std::min<juce::int64> (maxBytesToRead, headerSize - position);
        std::memcpy (dest, static_cast<const char*> (header.getData()) + position, (size_t) n);
        position += n;
        done = n;
    }

    // The remainder is limited by the total length; with a 10-byte header, position 4 and 20
    // requested, 6 header bytes come first and then up to 14 from the source.
    const auto wanted = (int) std::min<juce::int64> (maxBytesToRead - done, getTotalLength() - position);

    if (wanted > 0)
    {
        const int n =
            source->setPosition (start + position - headerSize) ? std::clamp (source->read (dest + done, wanted), 0, wanted) : 0;
        position += n;
        done += n;

        // The source ended early: so does this stream, or a reader waiting for more
        // bytes (the FLAC decoder) would ask again for ever.
        if (n < wanted)
            length = position - headerSize;
    }

    return done;
}

juce::int64 SplicedInputStream::getPosition()
{
    return position;
}

bool SplicedInputStream::setPosition (juce::int64 newPosition)
{
    // Always reports success: a seek past the end lands at the end, and one before 0 lands at 0.
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}
