#pragma once

#include "ChunkWalk.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** Why an AIFF or AIFF-C file's header keeps it away from the framework's reader. */
enum class AiffHeaderFault
{
    none,
    notAiff,      ///< no "FORM" … "AIFF" or "AIFC" at the start
    cutOffChunk,  ///< the file ends inside a chunk header, inside a chunk other than "SSND", or inside the 8 bytes that open
                  ///< "SSND"
    commTooShort, ///< a "COMM" chunk shorter than its 18 bytes of fields (AIFF-C: 22 with the compression type, or exactly 18)
    secondComm,   ///< more than one "COMM" chunk
    channelCount, ///< 0 or more than 32 channels
    sampleSize,   ///< samples of 0 or more than 32 bits, or floating-point samples of other than 32
    sampleRate,   ///< a sample rate that is zero, negative, infinite or not a number
    compression,  ///< an AIFF-C compression type other than NONE, twos, sowt, fl32 and FL32
    soundOffset,  ///< an "SSND" chunk shorter than its 8 opening bytes, or whose offset points past its end
    noComm,       ///< no "COMM" chunk
    noSound       ///< no "SSND" chunk
};

/** The verdict on an AIFF or AIFF-C file's header, with the fields of its "COMM" chunk
    and where its sound lies, 0 where the check did not read them.
*/
struct AiffHeaderVerdict
{
    AiffHeaderFault fault = AiffHeaderFault::noComm; ///< the first fault met, none if there was none

    /** The fault lies in a chunk after the whole "COMM" and "SSND" chunks: it costs only
        the chunks from there on (metadata), never the sound.
    */
    bool faultAfterAudio = false;

    int channels = 0, bitsPerSample = 0; ///< as "COMM" declares them
    uint32_t frames = 0;                 ///< as "COMM" declares them
    double sampleRate = 0.0;             ///< the 80-bit extended rate of "COMM"
    uint8_t rateBytes[10] = {};          ///< that rate as the file holds it
    char compression[4] = { 'N', 'O', 'N', 'E' };
    uint64_t audioStart = 0; ///< the first byte of the first "SSND" chunk's sound (after its offset)
    uint64_t audioSize = 0;  ///< the bytes of sound that chunk declares; may run past the file

    bool readable() const noexcept { return fault == AiffHeaderFault::none || faultAfterAudio; }

    /** The bytes each sample takes: samples of 1 to 32 bits sit left-aligned in whole bytes. */
    int bytesPerSample() const noexcept { return (bitsPerSample + 7) / 8; }
};

/** Decides from an AIFF or AIFF-C file's bytes whether the framework's AIFF reader may
    read its sound.

    That reader trusts the header: it takes any channel count, reads sample sizes that
    are not 8, 16, 24 or 32 bits by leaving the output unwritten, reads an "SSND" offset
    as a signed number (before the chunk, or anywhere after it), reads a frame count
    that "COMM" declares after "SSND" without measuring it against the sound, starts
    reading the sound from a position it never set when "SSND" is missing, allocates
    the declared size of an "INST" chunk however little of it the file holds, and walks
    "MARK" and "COMT" entries past the end of their chunks.

    So it never sees the file itself: aiffReaderStream() gives it a header rebuilt from
    the checked "COMM" fields, followed by the sound. The check walks the chunks from
    the end of the form type while inside both the "FORM" size and the file, each chunk
    padded to an even size unless its writer left the pad out (chunks::nextChunkOffset).
    Up to the whole "COMM" and first "SSND" chunks (in either order), every chunk header
    must be whole, every chunk but "SSND" whole inside the file, "SSND" must hold its
    offset and block size and an offset inside the chunk, exactly one "COMM" chunk must
    hold 18 bytes of fields (AIFF-C: 22, or exactly 18 for uncompressed sound) with 1 to
    32 channels, samples of 1 to 32 bits (32 when floating-point), a positive finite
    rate and a compression the reader decodes (NONE, twos, sowt, fl32, FL32). After
    those two chunks the first fault only ends the walk (faultAfterAudio). The sound may
    run past the end of the file: what is missing reads as silence.

    The verdict depends on the bytes alone; the sound itself is never read.
*/
AiffHeaderVerdict checkAiffHeader (uint64_t fileSize, const OutsideByteReader& read);

/** The same check on a file held in memory. */
AiffHeaderVerdict checkAiffHeader (const void* bytes, size_t size);

/** The same check, reading from a stream of known length; its position afterwards is
    unspecified.
*/
AiffHeaderVerdict checkAiffHeader (juce::InputStream& stream);

/** What the framework's AIFF reader is given for a file whose header `verdict` passed:
    an AIFF-C header with the checked channels, rate and compression, samples sized to
    their whole bytes, and as many frames as both "COMM" and the "SSND" chunk declare
    (at most 2^31 − 1: longer than 30 seconds anyway), then the sound bytes the file
    holds. Takes the file's stream.
*/
std::unique_ptr<juce::InputStream> aiffReaderStream (std::unique_ptr<juce::InputStream> file, const AiffHeaderVerdict& verdict);
