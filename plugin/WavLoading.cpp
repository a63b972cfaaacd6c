/*
 * Decodes the file; a null sample returns the decoder's error unchanged, otherwise the sample
 * moves into the model's source.
 */
#include "WavLoading.h"

#include "plugin/Processor.h"
#include "wav/WavImport.h"

juce::String loadWavIntoSource (Processor& processor, int source, const juce::File& file)
{
    auto decoded = ombrel::decodeWavFile (file);

    if (decoded.sample == nullptr)
        return decoded.error;

    processor.model.loadWav (source, std::move (decoded.sample));
    return {};
}
