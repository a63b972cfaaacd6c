// vuru-host: a small command-line VST3 host. It loads a plug-in bundle, prints
// what a DAW would see, renders MIDI notes to a WAV and saves or loads the
// plug-in's state chunk. Used by the tests and handy for offline bounces.

#include "AudioThreadGuard.h"
#include "EditorCycles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <iostream>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace
{
struct NoteEvent
{
    int samplePosition;
    juce::MidiMessage message;
};

struct Options
{
    juce::File plugin;
    bool info = false;
    bool params = false;
    juce::File loadState, saveState, renderFile;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    double seconds = 1.0;
    int repeat = 1;
    int stressBlocks = 0;
    int editorCycles = 0;
    juce::int64 seed = 1;
    std::vector<NoteEvent> events;
    std::vector<std::pair<juce::String, float>> sets;
};

void printUsage()
{
    std::cout << "usage: vuru-host PLUGIN.vst3 [options]\n"
                 "  --info                 name, vendor, version, category and buses\n"
                 "  --params               index, ID, name, label and default text of every parameter\n"
                 "  --load-state FILE      restore the plug-in state chunk from FILE\n"
                 "  --set ID=VALUE         set a parameter (normalised 0..1) by its VST3 ID or its name\n"
                 "  --note POS:NOTE:VEL    note-on at sample POS (repeatable)\n"
                 "  --cc POS:CC:VALUE      controller at sample POS (repeatable; 120/123 stop all notes)\n"
                 "  --render FILE.wav      render to a 32-bit float WAV\n"
                 "  --rate HZ              sample rate [48000]\n"
                 "  --block N              block size [512]\n"
                 "  --channels N           output channels, 1 or 2 [2]\n"
                 "  --seconds S            render length [1]\n"
                 "  --save-state FILE      write the plug-in state chunk to FILE\n"
                 "  --stress BLOCKS        stress run: random block sizes 1..4096, automation every block,\n"
                 "                         rate changes with prepareToPlay, state restores, note bursts and\n"
                 "                         All Notes Off storms; run twice on fresh instances and compared\n"
                 "  --seed N               random seed of the stress run [1]\n"
                 "  --editor-cycles N      open and close the editor in a window N times while rendering\n"
                 "                         (needs a display); the output must match a fresh instance\n";
}

bool parseTriple (const juce::String& text, int& a, int& b, int& c)
{
    const auto parts = juce::StringArray::fromTokens (text, ":", "");

    if (parts.size() != 3)
        return false;

    a = parts[0].getIntValue();
    b = parts[1].getIntValue();
    c = parts[2].getIntValue();
    return true;
}

bool parseOptions (const juce::StringArray& args, Options& o)
{
    if (args.isEmpty())
        return false;

    o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        int x = 0, y = 0, z = 0;

        if (a == "--info") o.info = true;
        else if (a == "--params") o.params = true;
        else if (a == "--load-state") o.loadState = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--save-state") o.saveState = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--render") o.renderFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--rate") o.sampleRate = next().getDoubleValue();
        else if (a == "--block") o.blockSize = next().getIntValue();
        else if (a == "--channels") o.channels = next().getIntValue();
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a == "--stress") o.stressBlocks = next().getIntValue();
        else if (a == "--seed") o.seed = next().getLargeIntValue();
        else if (a == "--editor-cycles") o.editorCycles = next().getIntValue();
        else if (a == "--note" && parseTriple (next(), x, y, z))
            o.events.push_back ({ x, juce::MidiMessage::noteOn (1, y, (juce::uint8) z) });
        else if (a == "--cc" && parseTriple (next(), x, y, z))
            o.events.push_back ({ x, juce::MidiMessage::controllerEvent (1, y, z) });
        else if (a == "--set")
        {
            const auto assignment = next();
            o.sets.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false),
                                 assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else
        {
            std::cerr << "unknown or incomplete option: " << a << "\n";
            return false;
        }
    }

    return o.blockSize > 0 && o.sampleRate > 0 && (o.channels == 1 || o.channels == 2) && o.stressBlocks >= 0;
}

/** The file JUCE's VST3 hosting opens for a bundle. */
juce::File pluginModule (const juce::File& bundle)
{
#if JUCE_WINDOWS
    // On Windows JUCE opens the DLL inside the bundle; given the bundle folder it finds nothing.
    if (bundle.isDirectory())
    {
        const auto dll = bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());

        if (dll.existsAsFile())
            return dll;
    }
#endif

    return bundle;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Options& o, juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginModule (o.plugin).getFullPathName());

    if (found.isEmpty())
    {
        std::cerr << "no VST3 plug-in found in " << o.plugin.getFullPathName() << "\n";
        return {};
    }

    description = *found[0];
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, o.sampleRate, o.blockSize, error);

    if (instance == nullptr)
        std::cerr << "could not load the plug-in: " << error << "\n";

    return instance;
}

void printInfo (const juce::PluginDescription& d, juce::AudioPluginInstance& p)
{
    std::cout << "name: " << d.name << "\n"
              << "vendor: " << d.manufacturerName << "\n"
              << "version: " << d.version << "\n"
              << "category: " << d.category << "\n"
              << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
              << "midi-in: " << (p.acceptsMidi() ? "yes" : "no") << "\n"
              << "midi-out: " << (p.producesMidi() ? "yes" : "no") << "\n"
              << "input-buses: " << p.getBusCount (true) << "\n"
              << "output-buses: " << p.getBusCount (false) << "\n";

    if (auto* bus = p.getBus (false, 0))
        std::cout << "output-channels: " << bus->getNumberOfChannels() << "\n"
                  << "output-bus-name: " << bus->getName() << "\n";

    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    std::cout << "mono-supported: " << (p.checkBusesLayoutSupported (mono) ? "yes" : "no") << "\n"
              << "parameters: " << p.getParameters().size() << "\n";
}

void printParameters (juce::AudioPluginInstance& p)
{
    const auto& list = p.getParameters();

    for (int i = 0; i < list.size(); ++i)
    {
        auto* param = list[i];
        juce::String id;

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (param))
            id = withId->getParameterID();

        std::cout << "param\t" << i << "\t" << id << "\t" << param->getName (256) << "\t" << param->getLabel() << "\t"
                  << param->getText (param->getDefaultValue(), 256) << "\t" << (param->isAutomatable() ? "auto" : "fixed") << "\n";
    }
}

bool setParameters (const Options& o, juce::AudioPluginInstance& p)
{
    for (const auto& [key, value] : o.sets)
    {
        juce::AudioProcessorParameter* match = nullptr;

        for (auto* param : p.getParameters())
        {
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (param);

            if ((hosted != nullptr && hosted->getParameterID() == key) || param->getName (256) == key)
            {
                match = param;
                break;
            }
        }

        if (match == nullptr)
        {
            std::cerr << "no parameter " << key << "\n";
            return false;
        }

        match->setValueNotifyingHost (value);
    }

    return true;
}

bool render (const Options& o, juce::AudioPluginInstance& p)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (o.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());

    if (! p.setBusesLayout (layout))
    {
        std::cerr << "the plug-in refused " << o.channels << " output channels\n";
        return false;
    }

    p.setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
    p.prepareToPlay (o.sampleRate, o.blockSize);

    const int total = (int) std::ceil (o.seconds * o.sampleRate);
    juce::AudioBuffer<float> output (o.channels, total);
    juce::AudioBuffer<float> block (o.channels, o.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += o.blockSize)
    {
        const int n = std::min (o.blockSize, total - start);
        block.setSize (o.channels, n, false, false, true);
        block.clear();
        midi.clear();

        for (const auto& e : o.events)
            if (e.samplePosition >= start && e.samplePosition < start + n)
                midi.addEvent (e.message, e.samplePosition - start);

        p.processBlock (block, midi);

        for (int ch = 0; ch < o.channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    p.releaseResources();

    o.renderFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (o.renderFile.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? wav.createWriterFor (stream.get(), o.sampleRate, (unsigned int) o.channels, 32, {}, 0) : nullptr);

    if (writer == nullptr)
    {
        std::cerr << "cannot write " << o.renderFile.getFullPathName() << "\n";
        return false;
    }

    stream.release(); // now owned by the writer
    return writer->writeFromAudioSampleBuffer (output, 0, total);
}


//==============================================================================
/** What one stress run saw. */
struct StressRun
{
    juce::uint64 hash = 14695981039346656037ull; ///< FNV-1a over every output sample's bits
    juce::int64 samples = 0, outOfRange = 0, notes = 0, storms = 0, restores = 0, moves = 0, prepares = 0;
    float peak = 0.0f;
    juce::String firstProblem;
};

/** Parameters a stress run moves: everything automatable except Bypass, which would
    silence the instrument, and Pitch jitter, which is random by design.
*/
std::vector<juce::AudioProcessorParameter*> stressParameters (juce::AudioPluginInstance& p)
{
    std::vector<juce::AudioProcessorParameter*> list;

    for (auto* param : p.getParameters())
    {
        const auto name = param->getName (256);

        if (param->isAutomatable() && name != "Bypass" && name != "Pitch jitter")
            list.push_back (param);
    }

    return list;
}

StressRun stress (juce::AudioPluginInstance& p, const Options& o)
{
    static constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    constexpr int maxBlock = 4096;

    StressRun run;
    juce::Random random (o.seed);
    const auto params = stressParameters (p);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);

    juce::AudioBuffer<float> block (2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    juce::MemoryBlock firstState, state;
    int rateIndex = -1;

    for (int b = 0; b < o.stressBlocks; ++b)
    {
        // A new rate every 97 blocks, each time through releaseResources and prepareToPlay.
        if (b % 97 == 0)
        {
            rateIndex = (rateIndex + 1) % (int) std::size (rates);
            p.releaseResources();
            p.setRateAndBufferSizeDetails (rates[rateIndex], maxBlock);
            p.prepareToPlay (rates[rateIndex], maxBlock);
            ++run.prepares;
        }

        const int n = random.nextInt (4) == 0 ? 1 + random.nextInt (16) : 1 + random.nextInt (maxBlock);

        for (int m = 1 + random.nextInt (6); --m >= 0; ++run.moves)
            params[(size_t) random.nextInt ((int) params.size())]->setValue (random.nextFloat());

        midi.clear();

        if (random.nextInt (8) == 0)
        {
            // A burst of 13 or more overlapping notes: more than there are voices.
            for (int k = 13 + random.nextInt (8); --k >= 0; ++run.notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + random.nextInt (60), (juce::uint8) (1 + random.nextInt (127))),
                               random.nextInt (n));
        }
        else
        {
            for (int k = random.nextInt (3); --k >= 0; ++run.notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + random.nextInt (60), (juce::uint8) (1 + random.nextInt (127))),
                               random.nextInt (n));
        }

        if (random.nextInt (25) == 0)
        {
            ++run.storms;

            for (int k = 8 + random.nextInt (24); --k >= 0;)
                midi.addEvent (random.nextBool() ? juce::MidiMessage::allNotesOff (1 + random.nextInt (16))
                                                 : juce::MidiMessage::allSoundOff (1 + random.nextInt (16)),
                               random.nextInt (n));
        }

        // State saved and restored between blocks; now and then an old one comes back.
        if (random.nextInt (40) == 0)
        {
            ++run.restores;
            state.reset();
            p.getStateInformation (state);

            if (firstState.isEmpty())
                firstState = state;

            const auto& chunk = random.nextInt (4) == 0 ? firstState : state;
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        block.setSize (2, n, false, false, true);
        block.clear();

        {
            AudioThreadGuard::Scope audioThread;
            p.processBlock (block, midi);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int j = 0; j < n; ++j)
            {
                const float v = block.getSample (ch, j);
                uint32_t bits;
                std::memcpy (&bits, &v, sizeof (bits));
                run.hash = (run.hash ^ bits) * 1099511628211ull;

                if (! std::isfinite (v) || std::abs (v) > 1.0f)
                {
                    if (run.outOfRange++ == 0)
                        run.firstProblem = "block " + juce::String (b) + " sample " + juce::String (j) + " is " + juce::String (v, 9)
                                           + " at " + juce::String (rates[rateIndex]) + " Hz";
                }
                else
                {
                    run.peak = std::max (run.peak, std::abs (v));
                }
            }
        }

        run.samples += n;
    }

    p.releaseResources();
    return run;
}

/** Makes the audio-thread guard count only calls from the plug-in's own library. */
bool watchPluginModule (const juce::File& bundle)
{
#if JUCE_LINUX
    const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    void* entry = handle != nullptr ? dlsym (handle, "GetPluginFactory") : nullptr;

    if (entry == nullptr)
        return false;

    AudioThreadGuard::watchModuleOf (entry);
    dlclose (handle);
    return true;
#else
    // The guard only exists in Linux builds (see AudioThreadGuard.cpp).
    juce::ignoreUnused (bundle);
    return false;
#endif
}

/** The guard itself must see an allocation made inside a scope. */
bool guardSeesAllocations()
{
    AudioThreadGuard::watchModuleOf ((const void*) &guardSeesAllocations);
    AudioThreadGuard::resetCounts();
    {
        AudioThreadGuard::Scope audioThread;
        auto* p = static_cast<volatile char*> (std::malloc (64));
        p[0] = 1;
        std::free ((void*) p);
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }
    const auto seen = AudioThreadGuard::counts();
    AudioThreadGuard::resetCounts();
    return seen.allocations >= 1 && seen.mutexLocks >= 1;
}

int runStress (const Options& o, juce::AudioPluginInstance& first)
{
    if (! guardSeesAllocations())
    {
        std::cerr << "stress: the audio-thread guard does not work in this build\n";
        return 1;
    }

    if (! watchPluginModule (o.plugin))
    {
        std::cerr << "stress: cannot find the plug-in's library in the process\n";
        return 1;
    }

    // And it sees the plug-in's own: saving the state allocates inside the plug-in.
    {
        juce::MemoryBlock state;
        AudioThreadGuard::Scope audioThread;
        first.getStateInformation (state);
    }

    if (AudioThreadGuard::counts().allocations == 0)
    {
        std::cerr << "stress: the audio-thread guard does not see the plug-in's allocations\n";
        return 1;
    }

    AudioThreadGuard::resetCounts();
    const auto a = stress (first, o);
    const auto guard = AudioThreadGuard::counts();

    juce::PluginDescription description;
    auto second = loadPlugin (o, description);

    if (second == nullptr)
        return 1;

    const auto b = stress (*second, o);

    std::cout << "stress: " << o.stressBlocks << " blocks, " << a.samples << " samples, " << a.prepares << " prepares, "
              << a.moves << " parameter moves, " << a.notes << " notes, " << a.storms << " All Notes Off storms, "
              << a.restores << " state restores\n"
              << "stress: peak " << a.peak << ", samples outside -1..1 or not finite: " << a.outOfRange << "\n"
              << "stress: allocations in the plug-in on the audio thread: " << guard.allocations << "\n"
              << "stress: mutex locks in the plug-in's library on the audio thread: " << guard.mutexLocks
              << " (the framework's VST3 wrapper locks its callback lock around processBlock and each\n"
              << "        parameter's listener lock when it applies automation; vuru_realtime_tests shows\n"
              << "        that processBlock itself takes none)\n"
              << "stress: second run on a fresh instance " << (a.hash == b.hash ? "identical" : "DIFFERENT") << " (hash "
              << juce::String::toHexString ((juce::int64) a.hash) << ")\n";

    if (guard.allocations != 0)
        std::cout << "stress: first allocation from: " << guard.firstOffender << "\n";

    if (a.outOfRange != 0)
        std::cout << "stress: first bad sample: " << a.firstProblem << "\n";

    const bool ok = a.outOfRange == 0 && b.outOfRange == 0 && guard.allocations == 0 && a.hash == b.hash && a.peak > 0.0f;
    std::cout << (ok ? "stress: passed" : "stress: FAILED") << "\n";
    return ok ? 0 : 1;
}

int run (const Options& o)
{
    juce::PluginDescription description;
    auto plugin = loadPlugin (o, description);

    if (plugin == nullptr)
        return 1;

    if (o.info)
        printInfo (description, *plugin);

    if (o.params)
        printParameters (*plugin);

    if (o.loadState != juce::File())
    {
        juce::MemoryBlock chunk;

        if (! o.loadState.loadFileAsData (chunk))
        {
            std::cerr << "cannot read " << o.loadState.getFullPathName() << "\n";
            return 1;
        }

        plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    if (! setParameters (o, *plugin))
        return 1;

    if (o.stressBlocks > 0)
        return runStress (o, *plugin);

    if (o.editorCycles > 0)
    {
        auto loadFresh = [&o]
        {
            juce::PluginDescription unused;
            return loadPlugin (o, unused);
        };
        return runEditorCycles (*plugin, loadFresh, o.editorCycles, o.sampleRate, o.blockSize);
    }

    if (o.renderFile != juce::File() && ! render (o, *plugin))
        return 1;

    if (o.saveState != juce::File())
    {
        juce::MemoryBlock chunk;
        plugin->getStateInformation (chunk);

        if (! o.saveState.replaceWithData (chunk.getData(), chunk.getSize()))
        {
            std::cerr << "cannot write " << o.saveState.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    Options options;

    if (! parseOptions (args, options))
    {
        printUsage();
        return 2;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (options);
    }
    return result;
}
