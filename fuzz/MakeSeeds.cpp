// vuru_fuzz_seeds OUTPUT_FOLDER: writes a seed corpus for every fuzz target with
// the program's own writers, one folder per target.

#include "fuzz/ReaderChecks.h"

#include "common/LibraryFolder.h"
#include "plugin/KickFile.h"
#include "plugin/Processor.h"
#include "plugin/SetupFile.h"
#include "plugin/StateCodec.h"
#include "theme/ThemeStore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <iostream>
#include <limits>

namespace
{
using namespace ombrel;

// Builds a decaying sine of step 0.3 rad, scaled by a line falling from 1 toward 1/frames; with
// frames 3 the values are 0, sin(0.3)·2/3 ≈ 0.197 and sin(0.6)/3 ≈ 0.188.
WaveSamplePtr shortWave (const char* name, float rate, int frames)
{
    auto wave = std::make_shared<WaveSample>();
    wave->name = name;
    wave->sampleRate = rate;

    for (int i = 0; i < frames; ++i)
        wave->samples.push_back (std::sin ((float) i * 0.3f) * (1.0f - (float) i / (float) frames));

    return wave;
}

/** Three processors: fresh; edited with WAVs in B and D; four-source with favourites. */
std::vector<std::unique_ptr<Processor>> makeProcessors()
{
    std::vector<std::unique_ptr<Processor>> list;
    list.push_back (std::make_unique<Processor>());

    // This processor is edited away from its defaults and holds short WAVs at 44.1 kHz and 8 kHz
    // in two sources.
    auto edited = std::make_unique<Processor>();
    edited->model.setParameterValue (ParameterIds::global (gp::morph), 0.7f);
    edited->model.setParameterValue (ParameterIds::source (1, sp::fundamental), 55.0f);
    edited->installSourceSample (1, shortWave ("snare room.wav", 44100.0f, 24));
    edited->installSourceSample (3, shortWave ("Kick 808.wav", 8000.0f, 3));
    list.push_back (std::move (edited));

    // This processor has four-source morphing switched on, one morph switched off, a factory
    // source loaded, a favourites value set and a 192 kHz WAV.
    auto four = std::make_unique<Processor>();
    four->model.setParameterValue (ParameterIds::fourSourceMorph, 1.0f);
    four->model.setParameterValue (ParameterIds::morphEnable (2), 0.0f);
    four->model.loadSource (0, 11);
    four->parameters.state.setProperty ("favouriteKicks", 0x8005, nullptr);
    four->installSourceSample (0, shortWave ("a.wav", 192000.0f, 7));
    list.push_back (std::move (four));
    return list;
}

void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    // The folder is created first; replaceWithData then overwrites any earlier seed of the same
    // name.
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock writtenBytes (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    juce::MemoryBlock block;
    {
        // The stream writes over the block's contents rather than appending to them. On success
        // the writer takes ownership of the stream; on failure the stream is deleted here.
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream, rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));

        // A format that cannot write this rate, channel count or bit depth yields an empty block.
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }

        // The inner scope ends here, so the writer is destroyed and finishes writing into the
        // block before the block is returned.
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return block;
}

juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    juce::WavAudioFormat wav;
    return writtenBytes (wav, audio, rate, bits);
}

/** AIFF-C, which the framework does not write: 16-bit "sowt" (little-endian) or 32-bit
    "fl32" frames of the first channel, at 44.1 kHz (the rate's 80-bit form).
*/
juce::MemoryBlock aifcBytes (const juce::AudioBuffer<float>& audio, const char* compression)
{
    // Any compression other than "fl32" is written as 16-bit.
    const bool floatingPoint = std::strcmp (compression, "fl32") == 0;
    const int frames = audio.getNumSamples(), bytes = floatingPoint ? 4 : 2;
    const uint8_t rate44k[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };

    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    out.writeIntBigEndian (4 + 12 + 8 + 30 + 16 + frames * bytes);
    out.write ("AIFCFVER", 8);
    out.writeIntBigEndian (4);
    out.writeIntBigEndian ((int) 0xa2805140);
    out.write ("COMM", 4);
    out.writeIntBigEndian (22);
    // One channel only, so only the buffer's first channel is written.
    out.writeShortBigEndian (1);
    out.writeIntBigEndian (frames);
    // The bit depth is 16 or 32 to match the bytes per frame.
    out.writeShortBigEndian ((short) (bytes * 8));
    out.write (rate44k, sizeof (rate44k));
    out.write (compression, 4);
    out.write ("SSND", 4);
    out.writeIntBigEndian (8 + frames * bytes);
    // These eight zero bytes are the SSND chunk's offset and block size.
    out.writeInt64 (0);

    for (int i = 0; i < frames; ++i)
    {
        const float v = audio.getSample (0, i);

        if (floatingPoint)
            out.writeFloatBigEndian (v);
        else
            out.writeShort ((short) juce::roundToInt (juce::jlimit (-1.0f, 1.0f, v) * 32767.0f));
    }

    return out.getMemoryBlock();
}

void writeSeeds (const juce::File& out)
{
    auto processors = makeProcessors();

    // Each processor gives one state chunk and one setup file, both named by the processor's
    // index.
    for (size_t i = 0; i < processors.size(); ++i)
    {
        auto& p = *processors[i];
        const auto tag = juce::String ((int) i);

        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        writeSeed (out.getChildFile ("state_chunk"), "state-" + tag, chunk);

        const auto setup = out.getChildFile ("setup_file").getChildFile ("setup-" + tag + "." + setupFileExtension);
        setup.getParentDirectory().createDirectory();
        saveSetupFile (p, setup);
    }

    // Kick files as a save writes them: a factory kick, an edited one with a short WAV,
    // and one whose name and values are awkward.
    const auto kicks = out.getChildFile ("kick_file");
    kicks.createDirectory();
    // Source 1 of the four-source processor holds a factory kick, and source 1 of the edited one
    // holds the short snare WAV.
    writeKickFile (kicks.getChildFile ("factory.vurukick"), processors[2]->model.kickOfSource (1, "Factory", "Deep"));
    writeKickFile (kicks.getChildFile ("wav.vurukick"), processors[1]->model.kickOfSource (1, "Snare room", "Punch"));
    auto awkward = processors[0]->model.kickOfSource (2, "Kick <&> \"1\"", "");
    // NaN, a tiny value and an infinite click value push the reader's number restoring through its
    // default, rounding and limit paths.
    awkward.values[sp::fundamental] = std::numeric_limits<float>::quiet_NaN();
    awkward.values[sp::drive] = 1.0e-7f;
    awkward.presetClick[0] = std::numeric_limits<float>::infinity();
    awkward.sample = shortWave ("d.wav", 192000.0f, 3);
    writeKickFile (kicks.getChildFile ("awkward.vurukick"), awkward);

    // Two the reader refuses: cut short, and of a later version.
    const auto wavKick = kickFileBytes (processors[1]->model.kickOfSource (1, "Snare room", "Punch"));
    // Keeps half the bytes, which cuts the text before its closing root tag.
    writeSeed (kicks, "cut.vurukick", juce::MemoryBlock (wavKick.getData(), wavKick.getSize() / 2));
    // The same kick with its version text raised, so that only the version refuses it.
    const auto later = juce::String::fromUTF8 (static_cast<const char*> (wavKick.getData()), (int) wavKick.getSize())
                           .replace ("formatVersion=\"1\"", "formatVersion=\"2\"");
    writeSeed (kicks, "later.vurukick", juce::MemoryBlock (later.toRawUTF8(), later.getNumBytesAsUTF8()));

    // Small documents for the codec alone. Its cost grows with a document's size,
    // and every kind of element fits in a few hundred bytes: a handful of
    // parameters, the root's records and short samples, as chunk and as text.
    const auto codec = out.getChildFile ("state_codec");
    // Builds a PARAM child with id and value properties, the shape the codec's documents use.
    const auto param = [] (const juce::String& id, const juce::var& value)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        return child;
    };
    // Each document is written twice, as a binary chunk and as XML text, so both of the codec's
    // inputs get seeds.
    const auto writeBothForms = [&codec] (const StateDocument& document, const juce::String& name)
    {
        writeSeed (codec, name + "-chunk", stateToChunk (document));
        const auto text = stateToXml (document)->toString();
        writeSeed (codec, name + ".ombrelkick", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    };

    StateDocument small;
    small.tree.setProperty ("favouriteKicks", 0x8005, nullptr);
    small.tree.appendChild (param (ParameterIds::global (gp::morph), 0.7), nullptr);
    // A value with more digits than a float holds.
    small.tree.appendChild (param (ParameterIds::source (1, sp::fundamental), 55.123456789), nullptr);
    small.tree.appendChild (param (ParameterIds::fourSourceMorph, 1.0), nullptr);
    small.samples[1] = shortWave ("snare room.wav", 44100.0f, 6);
    writeBothForms (small, "small");

    StateDocument odd;
    // A NaN value, a tiny value, a name with XML special characters, and samples at the lowest and
    // highest rates.
    odd.tree.appendChild (param (ParameterIds::morphEnable (2), std::numeric_limits<double>::quiet_NaN()), nullptr);
    odd.tree.appendChild (param (ParameterIds::source (3, sp::fundamental), 1.0e-7), nullptr);
    odd.samples[0] = shortWave ("Kick <&> \"1\".wav", 8000.0f, 2);
    odd.samples[3] = shortWave ("d.wav", 192000.0f, 3);
    writeBothForms (odd, "small-odd");

    // WAV files as the export writes them (the framework's writer), from short renders.
    auto& p = *processors[1];
    const auto kick = p.renderVuru (0, -1, 160, 36);
    juce::AudioBuffer<float> stereo (2, 90), many (5, 12);

    // The right channel is the left one inverted at half level, over 90 frames.
    for (int j = 0; j < 90; ++j)
        stereo.setSample (0, j, kick.getSample (0, j)), stereo.setSample (1, j, -0.5f * kick.getSample (0, j));

    // Each channel is a constant (ch - 2) · 0.4, so the five channels hold -0.8, -0.4, 0, 0.4 and
    // 0.8.
    for (int ch = 0; ch < many.getNumChannels(); ++ch)
        for (int j = 0; j < many.getNumSamples(); ++j)
            many.setSample (ch, j, (float) (ch - 2) * 0.4f);

    // The same files seed the header check alone.
    for (const auto* target : { "wav_import", "wav_header" })
    {
        const auto wavFolder = out.getChildFile (target);
        // These rates, bit depths and channel counts include both ends of the import's rate limits
        // and 8-bit, float and multichannel data.
        writeSeed (wavFolder, "mono-48k-24bit.wav", wavBytes (kick, 48000.0, 24));
        writeSeed (wavFolder, "stereo-44k-16bit.wav", wavBytes (stereo, 44100.0, 16));
        writeSeed (wavFolder, "stereo-96k-float.wav", wavBytes (stereo, 96000.0, 32));
        writeSeed (wavFolder, "five-channels-8k-8bit.wav", wavBytes (many, 8000.0, 8));
    }

    // AIFF from the framework's writer, and AIFF-C.
    const auto aiff = out.getChildFile ("aiff_import");
    juce::AiffAudioFormat aiffFormat;
    writeSeed (aiff, "mono-48k-24bit.aif", writtenBytes (aiffFormat, kick, 48000.0, 24));
    writeSeed (aiff, "stereo-44k-16bit.aiff", writtenBytes (aiffFormat, stereo, 44100.0, 16));
    writeSeed (aiff, "five-channels-8k-8bit.aif", writtenBytes (aiffFormat, many, 8000.0, 8));
    // Both AIFF-C seeds come from the stereo buffer, but only its first channel is written.
    writeSeed (aiff, "sowt-44k-16bit.aifc", aifcBytes (stereo, "sowt"));
    writeSeed (aiff, "fl32-44k.aifc", aifcBytes (stereo, "fl32"));

#if JUCE_USE_FLAC
    // FLAC from the framework's writer (on libFLAC).
    const auto flac = out.getChildFile ("flac_import");
    juce::FlacAudioFormat flacFormat;
    writeSeed (flac, "mono-48k-24bit.flac", writtenBytes (flacFormat, kick, 48000.0, 24));
    writeSeed (flac, "stereo-44k-16bit.flac", writtenBytes (flacFormat, stereo, 44100.0, 16));
    writeSeed (flac, "five-channels-8k-16bit.flac", writtenBytes (flacFormat, many, 8000.0, 16));
#endif

    // Themes files as the theme menu and the theme dialog save them.
    const auto themes = out.getChildFile ("themes_file");
    themes.createDirectory();
    // One built-in theme is saved as the menu saves it; two named themes are saved with the flag
    // set, both into the same templates.xml.
    studio::saveThemeChoice (studio::builtInThemes()[1], false, themes.getChildFile ("menu-choice.xml"));
    const auto templates = themes.getChildFile ("templates.xml");
    studio::saveThemeChoice ({ "Night shift", juce::Colour (0xff0a0b0c), juce::Colour (0xffff8000), juce::Colour (0xff80ff00) },
                             true, templates);
    studio::saveThemeChoice ({ "Paper", juce::Colour (0xfff0f0f0), juce::Colour (0xff2040a0), juce::Colour (0xff606060) }, true,
                             templates);

    // The folders file as "Add folder" writes it.
    const auto folders = out.getChildFile ("wave_folders");
    folders.createDirectory();
    // One file holds a single folder; the other holds folders with spaces, backslashes and
    // non-ASCII characters.
    writeWaveFoldersFile (folders.getChildFile ("one.txt"), { "/home/ann/Samples" });
    writeWaveFoldersFile (folders.getChildFile ("several.txt"),
                          { "/home/ann/Samples", "/media/usb/Drum hits", "C:\\Users\\ann\\Music\\Kicks", "/home/ann/Æther ♪" });

    // Live writes its own log; these lines carry the two markers the scan looks for.
    const auto logs = out.getChildFile ("ableton_log");
    logs.createDirectory();
    // Lines with Windows line endings and drive-letter paths, for the log scan.
    logs.getChildFile ("windows.txt")
        .replaceWithText (
            "2024-05-01T10:00:00.000000: info: Started: Live 11.3.4\r\n"
            "2024-05-01T10:00:01.000000: info: Core Library Slice dir: [C:/ProgramData/Ableton/Live 11 Suite/Resources/Core "
            "Library]\r\n"
            "2024-05-01T10:00:02.000000: info: Opening \"C:/Users/ann/Music/Ableton/User Library/Samples/kick.wav\"\r\n");
    // Lines with POSIX line endings, including a relative library folder.
    logs.getChildFile ("posix.txt")
        .replaceWithText ("info: Core Library Slice dir: [/opt/Live/Resources/Core Library]\n"
                          "info: Database: file \"/home/ann/Ableton/User Library/Presets/x.adv\" scanned\n"
                          "info: Core Library Slice dir: [relative/Core Library]\n");
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument is required; anything else prints the usage and returns 2.
    if (argc != 2)
    {
        std::cerr << "usage: vuru_fuzz_seeds OUTPUT_FOLDER\n";
        return 2;
    }

    // The scratch home is set before the framework starts, so nothing written during seeding
    // reaches the real home folder.
    vurufuzz::useScratchHome();
    // A relative argument is resolved against the working folder; an absolute one stays as it is.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    {
        // The framework runs only inside this scope and is shut down before the final message is
        // printed.
        juce::ScopedJuceInitialiser_GUI juceRunning;
        writeSeeds (out);
    }
    std::cout << "seeds written to " << out.getFullPathName() << "\n";
    return 0;
}
