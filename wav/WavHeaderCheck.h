#pragma once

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
    WavHeaderFault fault = WavHeaderFault::noFmt;
    int formatTag = 0, channels = 0, bitsPerSample = 0;

    bool readable() const noexcept { return fault == WavHeaderFault::none; }
};

/** Copies `count` bytes from `offset` of the file into `dest` and returns how many it
    copied. The check asks only for bytes inside the file: at most 36 at a time, or
    the whole text of an "iXML" or "axml" chunk.
*/
using WavByteReader = std::function<size_t (uint64_t offset, void* dest, size_t count)>;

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

    So a file is readable only when, walking its chunks as that reader does (from the
    end of "WAVE", or of "ds64" in RF64, while inside both the RIFF size and the file,
    each chunk padded to an even size, the RF64 audio sized by "ds64"), every chunk
    header is whole, every chunk but the audio lies whole inside the file and below
    2 GiB, exactly one "fmt " chunk comes before the first "data" chunk, and that
    "fmt " chunk holds its 16 bytes of fields (40 for WAVE_FORMAT_EXTENSIBLE, whose
    channel mask is not 0x80000000 alone), 1 to 32 channels and 8, 16, 24 or 32 bits per
    sample; and the text of every "iXML" and "axml" chunk, up to its first zero byte,
    is well-formed UTF-8 with no processing instruction but a leading XML declaration
    and no '&' that does not start a predefined or numeric character reference. The audio may run past the end of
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
