#pragma once

#include "ChunkWalk.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** Why a FLAC file's header keeps it away from the framework's reader. */
enum class FlacHeaderFault
{
    none,
    notFlac,          ///< no "fLaC" at the start, nor after ID3v2 tags
    noStreamInfo,     ///< the first metadata block is not a STREAMINFO block of 34 bytes
    secondStreamInfo, ///< a second STREAMINFO block
    badBlockType,     ///< a metadata block of type 127, which the format forbids
    cutOffMetadata,   ///< the file ends inside a metadata block or its header
    sampleSize,       ///< samples of fewer than 4 bits
    sampleRate,       ///< a sample rate of 0
    unknownLength,    ///< no total length in STREAMINFO
    noFrames          ///< nothing after the last metadata block
};

/** The verdict on a FLAC file's header, with the fields of its STREAMINFO block,
    0 where the check did not read them.
*/
struct FlacHeaderVerdict
{
    FlacHeaderFault fault = FlacHeaderFault::notFlac; ///< the first fault met, none if there was none

    int channels = 0, bitsPerSample = 0, sampleRate = 0;
    uint64_t totalSamples = 0;
    uint8_t streamInfo[34] = {}; ///< the STREAMINFO block's body as the file holds it
    uint64_t framesStart = 0;    ///< where the metadata ends and the audio frames begin

    bool readable() const noexcept { return fault == FlacHeaderFault::none; }
};

/** Decides from a FLAC file's bytes whether the framework's FLAC reader may read it.

    That reader (on the system's libFLAC) trusts STREAMINFO: with no total length it
    decodes the whole file in its constructor to count the samples (a few bytes of
    constant frames make thousands of samples each, so that can take minutes), it keeps
    only the low 32 bits of a longer total, and it lets a second STREAMINFO block change
    the channel count and sample size the first one set. libFLAC itself reads every
    seek table it meets into memory, skips what precedes "fLaC" only for ID3v2 tags, and
    searches the rest of the file for a frame when there is no "fLaC".

    So it never sees the file itself: flacReaderStream() gives it "fLaC", the checked
    STREAMINFO block alone, then the audio frames. The check accepts ID3v2 tags before
    "fLaC" (each 10 bytes of header with a size of four 7-bit bytes, and 10 more when
    it has a footer), then wants STREAMINFO first, with 34 bytes, 4 to 32 bits per
    sample (channels are 1 to 8 by the format), a rate above 0 and a total length above
    0; every further metadata block whole inside the file, none a second STREAMINFO or
    of type 127, and something after the last one. The frames themselves are libFLAC's
    to decode: a frame whose channels or sample size differ from STREAMINFO's gives
    wrong values, never a read outside the reader's buffers.

    The verdict depends on the bytes alone; the frames are never read.
*/
FlacHeaderVerdict checkFlacHeader (uint64_t fileSize, const OutsideByteReader& read);

/** The same check on a file held in memory. */
FlacHeaderVerdict checkFlacHeader (const void* bytes, size_t size);

/** The same check, reading from a stream of known length; its position afterwards is
    unspecified.
*/
FlacHeaderVerdict checkFlacHeader (juce::InputStream& stream);

/** What the framework's FLAC reader is given for a file whose header `verdict` passed:
    "fLaC", the STREAMINFO block as the last metadata block, then the file's frames.
    Takes the file's stream.
*/
std::unique_ptr<juce::InputStream> flacReaderStream (std::unique_ptr<juce::InputStream> file, const FlacHeaderVerdict& verdict);
