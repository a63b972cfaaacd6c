#pragma once

#include "ChunkWalk.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>

/** Why a WAV file's header keeps it away from the framework's reader. */
enum class WavHeaderFault
{
    none,
    notRiffWave,        ///< no "RIFF" or "RF64" … "WAVE" at the start
    badDs64,            ///< RF64 without a whole "ds64" of 28+ bytes after "WAVE", or with a size of 2^62+
    cutOffChunk,        ///< the file ends inside a chunk header, or inside a chunk other than "data"
    oversizedChunk,     ///< a chunk other than "data" of 2 GiB or more
    fmtTooShort,        ///< a "fmt " chunk shorter than the 16 bytes of its fields
    extensibleTooShort, ///< WAVE_FORMAT_EXTENSIBLE in a "fmt " chunk shorter than the 40 bytes its extension needs
    channelMask,        ///< the extensible channel mask 0x80000000, which the reader negates as a signed 32-bit number
    channelCount,       ///< 0 or more than 32 channels
    sampleSize,         ///< samples of other than 8, 16, 24 or 32 bits
    unsafeXmlText,      ///< an iXML or axml chunk whose text the reader's XML parser would run past or loop on
    secondFmt,          ///< more than one "fmt " chunk
    dataBeforeFmt,      ///< a "data" chunk before the "fmt " chunk
    noFmt,              ///< no "fmt " chunk
    noData              ///< no "data" chunk
};

/** The verdict on a WAV file's header; the format fields are those of its "fmt " chunk,
    0 where the check did not read them.
*/
struct WavHeaderVerdict
{
    WavHeaderFault fault = WavHeaderFault::noFmt; ///< the first fault met, none if there was none

    /** The fault lies in a chunk after the whole "fmt " and "data" chunks: it costs only
        the chunks from there on (metadata), never the audio.
    */
    bool faultAfterAudio = false;

    int formatTag = 0, channels = 0, bitsPerSample = 0;
    uint64_t formatStart = 0, formatSize = 0; ///< the body of the "fmt " chunk
    uint64_t audioStart = 0;                  ///< the body of the first "data" chunk
    uint64_t audioSize = 0;                   ///< its declared size (RF64: the size in "ds64"); may run past the file

    bool readable() const noexcept { return fault == WavHeaderFault::none || faultAfterAudio; }
};

/** Copies `count` bytes from `offset` of the file into `dest` and returns how many it
    copied. The check asks only for bytes inside the file: at most 36 at a time, or
    the whole text of an "iXML" or "axml" chunk.
*/
using WavByteReader = OutsideByteReader;

/** Decides from a WAV file's bytes whether the framework's WAV reader may see it.

    That reader trusts the header: it reads the "fmt " fields even where the chunk is
    shorter than they are or the file has ended (taking the bytes of the next chunk, or
    zeros), builds a channel layout from the channel count before anyone can refuse it
    (past 128 channels that leaves the range of its channel types: undefined behaviour),
    decodes a sample size that is not whole bytes differently depending on how the file
    is read in blocks, lets a later "fmt " chunk replace the one the audio was measured
    with, allocates the declared size of a metadata chunk however little of it the file
    holds, takes the absolute value of the extensible channel mask as a signed number
    (undefined for 0x80000000 alone), and parses the text of "iXML" and "axml" chunks
    with the framework's XML parser, which runs past the end of broken UTF-8 or of a
    broken reference and loops forever on some processing instructions.

    So that reader never sees the file itself: wavReaderStream() gives it a header
    rebuilt from the checked "fmt " fields, followed by the audio, and no metadata chunk
    reaches it. The check walks the chunks from the end of "WAVE" (or of "ds64" in
    RF64) while inside both the RIFF size and the file, each chunk padded to an even
    size unless its writer left the pad out (chunks::nextChunkOffset), the RF64 audio
    sized by "ds64". Up to the whole "fmt " and first "data" chunks, every chunk header
    must be whole, every chunk but the audio whole inside the file and below 2 GiB,
    exactly one "fmt " chunk must come before the first "data" chunk, and that "fmt "
    chunk must hold its 16 bytes of fields (40 for WAVE_FORMAT_EXTENSIBLE, whose channel
    mask is not 0x80000000 alone), 1 to 32 channels and 8, 16, 24 or 32 bits per sample;
    the text of every "iXML" and "axml" chunk, up to its first zero byte, must be
    well-formed UTF-8 with no processing instruction but a leading XML declaration and
    no '&' that does not start a predefined or numeric character reference. After those
    two chunks the walk goes on by the same rules, and the first fault there only ends
    it (faultAfterAudio): damaged, cut-off or unknown metadata costs only itself. A
    second "fmt " chunk is refused wherever it lies. The audio may run past the end of
    the file (a cut-off recording): the reader reads what is missing as silence.

    The verdict depends on the bytes alone; the audio itself is never read.
*/
WavHeaderVerdict checkWavHeader (uint64_t fileSize, const WavByteReader& read);

/** The same check on a file held in memory. */
WavHeaderVerdict checkWavHeader (const void* bytes, size_t size);

/** The same check, reading what it needs from a stream of known length; the stream's
    position afterwards is unspecified.
*/
WavHeaderVerdict checkWavHeader (juce::InputStream& stream);

/** What the framework's WAV reader is given for a file whose header `verdict` passed:
    a RIFF header of the file's "fmt " fields (its first 40 bytes at most, all the
    reader reads) and the first "data" chunk's size, then the audio bytes the file holds.
    Audio declared beyond 4 GiB is declared as 4 GiB less one byte: longer than
    30 seconds in every format the check passes, as it was. Takes the file's stream;
    nullptr when the "fmt " bytes cannot be read again.
*/
std::unique_ptr<juce::InputStream> wavReaderStream (std::unique_ptr<juce::InputStream> file, const WavHeaderVerdict& verdict);
