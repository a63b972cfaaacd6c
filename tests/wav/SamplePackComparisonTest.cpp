// Sample packs as a producer has them: every WAV, AIFF and FLAC file under the folders
// named in VURU_SAMPLE_PACKS (separated by ':') goes through the import and through
// sox, folded to mono the same way, and the two must agree sample for sample. Skipped
// when the variable is not set (the packs are large and not ours to ship), e.g.:
//
//   VURU_SAMPLE_PACKS=/usr/share/hydrogen/data/drumkits build/tests/vuru_tests \
//       --gtest_filter='SamplePacks.*'

#include "WavFixtures.h"
#include "wav/AiffHeaderCheck.h"
#include "wav/FlacHeaderCheck.h"
#include "wav/WavHeaderCheck.h"
#include "wav/WavImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

namespace
{
/** What sox reads: the rate, the channels and the frames folded to mono (each value
    limited to −1 … 1 first, as the import does).
*/
struct SoxReading
{
    bool ok = false;
    double rate = 0.0;
    int channels = 0;
    std::vector<float> mono;
};

SoxReading readWithSox (const juce::File& file, const juce::File& raw)
{
    SoxReading r;
    int exitCode = -1;
    vurutest::runCommand (
        { "sox", file.getFullPathName(), "-t", "raw", "-e", "floating-point", "-b", "32", "-L", raw.getFullPathName() },
        &exitCode);
    if (exitCode != 0)
        return r;

    r.rate = vurutest::runCommand ({ "soxi", "-r", file.getFullPathName() }).trim().getDoubleValue();
    r.channels = vurutest::runCommand ({ "soxi", "-c", file.getFullPathName() }).trim().getIntValue();

    juce::MemoryBlock floats;
    if (r.channels < 1 || ! raw.loadFileAsData (floats))
        return r;

    const auto* f = static_cast<const float*> (floats.getData());
    const auto count = floats.getSize() / 4;

    for (size_t i = 0; i + (size_t) r.channels <= count; i += (size_t) r.channels)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < r.channels; ++ch)
        {
            const float v = f[i + (size_t) ch];
            sum += std::isfinite (v) ? std::clamp (v, -1.0f, 1.0f) : 0.0f;
        }
        r.mono.push_back (sum / (float) r.channels);
    }

    r.ok = true;
    return r;
}

/** The header check's fault for a file, for the report. */
juce::String faultOf (const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return "unopened";

    const auto wav = checkWavHeader (*stream);
    if (wav.fault != WavHeaderFault::notRiffWave)
        return "WAV fault " + juce::String ((int) wav.fault);

    const auto aiff = checkAiffHeader (*stream);
    if (aiff.fault != AiffHeaderFault::notAiff)
        return "AIFF fault " + juce::String ((int) aiff.fault);

    return "FLAC fault " + juce::String ((int) checkFlacHeader (*stream).fault);
}
} // namespace

TEST (SamplePacks, EveryFileSoxReadsTheImportReadsTheSame)
{
    const auto* folders = std::getenv ("VURU_SAMPLE_PACKS");

    if (folders == nullptr || *folders == 0)
        GTEST_SKIP() << "set VURU_SAMPLE_PACKS to folders of sample packs";

    juce::TemporaryFile raw (".raw");
    int files = 0, read = 0, equal = 0, equalToSoxPrecision = 0;
    std::map<juce::String, int> refusals, perExtension;
    juce::StringArray problems;

    for (const auto& folder : juce::StringArray::fromTokens (folders, ":", {}))
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), true, "*", juce::File::findFiles))
        {
            const auto file = entry.getFile();
            if (! ombrel::hasSampleFileName (file.getFileName()))
                continue;

            ++files;
            ++perExtension[file.getFileExtension().toLowerCase()];
            const auto sox = readWithSox (file, raw.getFile());
            const auto ours = ombrel::decodeWavFile (file);

            if (ours.sample == nullptr)
            {
                // Refusals the limits explain: a rate outside 8 … 192 kHz, over 32
                // channels, over 30 s (as sox measures them).
                const bool beyondLimits = sox.ok
                                          && (sox.rate < 8000.0 || sox.rate > 192000.0 || sox.channels > 32
                                              || (double) sox.mono.size() > 30.0 * sox.rate);
                ++refusals[ours.error
                           + (beyondLimits ? " (beyond the limits)"
                              : sox.ok     ? " (sox reads it)"
                                           : " (sox cannot read it)")];

                if (sox.ok && ! beyondLimits)
                    problems.add (file.getFullPathName() + ": " + ours.error + ", " + faultOf (file));

                continue;
            }

            ++read;

            if (! sox.ok)
            {
                problems.add (file.getFullPathName() + ": read, but sox cannot read it");
                continue;
            }

            if (ours.sample->samples == sox.mono && ours.sample->sampleRate == (float) sox.rate)
            {
                ++equal;
                continue;
            }

            float largest = 0.0f;
            for (size_t i = 0; i < std::min (ours.sample->samples.size(), sox.mono.size()); ++i)
                largest = std::max (largest, std::abs (ours.sample->samples[i] - sox.mono[i]));

            // sox keeps 24 bits of a float sample (its "25-bit precision"); the import
            // takes the float as it is.
            const bool floatingPoint =
                vurutest::runCommand ({ "soxi", "-e", file.getFullPathName() }).containsIgnoreCase ("floating point");

            if (floatingPoint && ours.sample->samples.size() == sox.mono.size() && largest <= 1.0f / (1 << 23))
            {
                ++equalToSoxPrecision;
                continue;
            }

            problems.add (file.getFullPathName() + ": " + juce::String ((int) ours.sample->samples.size()) + " frames at "
                          + juce::String (ours.sample->sampleRate) + " Hz, sox " + juce::String ((int) sox.mono.size()) + " at "
                          + juce::String (sox.rate) + " Hz, largest difference " + juce::String (largest));
        }

    std::cout << files << " files";
    for (const auto& [extension, count] : perExtension)
        std::cout << ", " << count << " " << extension;
    std::cout << "\n"
              << read << " read, " << equal << " equal to sox's reading, " << equalToSoxPrecision
              << " floating-point files within sox's 24 bits of precision\n";
    for (const auto& [message, count] : refusals)
        std::cout << count << " refused: " << message << "\n";
    for (const auto& problem : problems)
        std::cout << "  " << problem << "\n";

    EXPECT_GT (files, 0);
    EXPECT_TRUE (problems.isEmpty());
}
