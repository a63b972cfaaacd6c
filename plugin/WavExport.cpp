#include "WavExport.h"

#include "common/SafeFileWriter.h"
#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** Hands the checked stream to the framework's WAV writer, which deletes the stream
    it is given when it finishes; the stream itself stays with writeFileSafely, which
    checks it after the writer has gone back to fill in the header's sizes.
*/
class LentStream final : public juce::OutputStream
{
public:
    explicit LentStream (juce::OutputStream& destination) : out (destination) {}

    void flush() override { out.flush(); }
    bool setPosition (juce::int64 newPosition) override { return out.setPosition (newPosition); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return out.write (data, numBytes); }

private:
    juce::OutputStream& out;
};
} // namespace

bool exportVuruWav (Processor& processor, const juce::File& target, int selection)
{
    const auto kick = processor.renderVuru (selection, -1, 0, Processor::defaultNote);

    return ombrel::writeFileSafely (target,
                                    [&kick] (juce::OutputStream& out)
                                    {
                                        auto lent = std::make_unique<LentStream> (out);
                                        juce::WavAudioFormat wav;
                                        std::unique_ptr<juce::AudioFormatWriter> writer (
                                            wav.createWriterFor (lent.get(), 48000.0, 1, 24, {}, 0));

                                        if (writer == nullptr)
                                            return false;

                                        lent.release(); // the writer owns it now

                                        const bool written = writer->writeFromAudioSampleBuffer (kick, 0, kick.getNumSamples());
                                        writer.reset(); // writes the header's sizes
                                        return written;
                                    });
}
