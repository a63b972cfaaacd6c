// vuru-host: a small command-line VST3 host. It loads a plug-in bundle, prints
// what a DAW would see, renders MIDI notes to a WAV, saves or loads the plug-in's
// state chunk and times its audio callback. Used by the tests and benchmarks, and
// handy for offline bounces.

#include "AudioThreadGuard.h"
#include "EditorCycles.h"
#include "HostOptions.h"
#include "HostParameters.h"
#include "HostTiming.h"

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
using Options = HostOptions;

/** The file JUCE's VST3 hosting opens for a bundle. */
juce::File pluginModule (const juce::File& bundle)
{
#if JUCE_WINDOWS
    // On Windows JUCE opens the DLL inside the bundle; given the bundle folder it finds nothing.
    if (bundle.isDirectory())
    {
        // Builds Contents/x86_64-win/ followed by the bundle's full name, extension included. When
        // that file is missing, the bundle itself is returned.
        const auto dll = bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());

        if (dll.existsAsFile())
            return dll;
    }
#endif

    return bundle;
}

// Uses the first type the VST3 format reports for the module and ignores any others. The
// description is filled even when creating the instance fails. Errors go to stderr and the result
// is then null.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Options& o, juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginModule (o.plugin).getFullPathName());

    if (found.isEmpty())
    {
        std::cerr << "vuru-host: no VST3 plug-in found in " << o.plugin.getFullPathName() << "\n";
        return {};
    }

    description = *found[0];
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, o.sampleRate, o.blockSize, error);

    if (instance == nullptr)
        std::cerr << "vuru-host: could not load the plug-in: " << error << "\n";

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

    // Only printed when the plug-in has at least one output bus.
    if (auto* bus = p.getBus (false, 0))
        std::cout << "output-channels: " << bus->getNumberOfChannels() << "\n"
                  << "output-bus-name: " << bus->getName() << "\n";

    // Asks about a layout with one mono output and no inputs, without changing the layout the
    // instance uses.
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    std::cout << "mono-supported: " << (p.checkBusesLayoutSupported (mono) ? "yes" : "no") << "\n"
              << "parameters: " << p.getParameters().size() << "\n";
}

bool render (const Options& o, juce::AudioPluginInstance& p)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (o.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());

    if (! p.setBusesLayout (layout))
    {
        std::cerr << "vuru-host: the plug-in refused " << o.channels << " output channels\n";
        return false;
    }

    p.setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
    p.prepareToPlay (o.sampleRate, o.blockSize);

    // The length defaults to 1 s and is rounded up to whole samples: 2.5 s at 44100 Hz gives
    // 110250.
    const int total = (int) std::ceil (o.seconds.value_or (1.0) * o.sampleRate);
    juce::AudioBuffer<float> output (o.channels, total);
    juce::AudioBuffer<float> block (o.channels, o.blockSize);
    juce::MidiBuffer midi;

    // The last block may be shorter: 1000 samples in 512-sample blocks give 512 and then 488.
    // setSize keeps the allocated memory when it shrinks.
    for (int start = 0; start < total; start += o.blockSize)
    {
        const int n = std::min (o.blockSize, total - start);
        block.setSize (o.channels, n, false, false, true);
        block.clear();
        midi.clear();

        // Every event is checked against every block and sent at its offset inside the block.
        // Events outside 0..total are never sent.
        for (const auto& e : o.events)
            if (e.samplePosition >= start && e.samplePosition < start + n)
                midi.addEvent (e.message, e.samplePosition - start);

        p.processBlock (block, midi);

        for (int ch = 0; ch < o.channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    p.releaseResources();

    // The old file is removed first, because JUCE's file output stream writes after any existing
    // content.
    o.renderFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (o.renderFile.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? wav.createWriterFor (stream.get(), o.sampleRate, (unsigned int) o.channels, 32, {}, 0) : nullptr);

    if (writer == nullptr)
    {
        std::cerr << "vuru-host: cannot write " << o.renderFile.getFullPathName() << "\n";
        return false;
    }

    // Released only once a writer exists, since the writer then owns the stream.
    stream.release(); // now owned by the writer
    return writer->writeFromAudioSampleBuffer (output, 0, total);
}

//==============================================================================
/** What one stress run saw. */
struct StressRun
{
    juce::uint64 hash = 14695981039346656037ull; ///< FNV-1a over every output sample's bits
    // Counters reported by runStress. outOfRange counts every bad sample, while firstProblem
    // describes only the first.
    juce::int64 samples = 0, outOfRange = 0, notes = 0, storms = 0, restores = 0, moves = 0, prepares = 0;
    float peak = 0.0f;
    juce::String firstProblem;
};

/** Parameters a stress run moves: everything automatable except Bypass, which would
    silence the instrument, and Pitch jitter, which is random by design.
*/
std::vector<juce::AudioProcessorParameter*> stressParameters (juce::AudioPluginInstance& p)
{
    // Filters by exact name, so a parameter renamed from "Bypass" or "Pitch jitter" would be moved
    // too.
    std::vector<juce::AudioProcessorParameter*> list;

    for (auto* param : p.getParameters())
    {
        const auto name = param->getName (256);

        if (param->isAutomatable() && name != "Bypass" && name != "Pitch jitter")
            list.push_back (param);
    }

    return list;
}

// Every random choice comes from juce::Random seeded with the seed option. The same plug-in
// behaviour therefore gives the same block sizes, events and hash, which runStress compares across
// two instances.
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
            // rateIndex starts at -1, so block 0 runs at 44100 Hz. The five rates cycle, wrapping
            // after 485 blocks.
            rateIndex = (rateIndex + 1) % (int) std::size (rates);
            p.releaseResources();
            p.setRateAndBufferSizeDetails (rates[rateIndex], maxBlock);
            p.prepareToPlay (rates[rateIndex], maxBlock);
            ++run.prepares;
        }

        // A quarter of the blocks are 1 to 16 samples long; the rest are 1 to 4096.
        const int n = random.nextInt (4) == 0 ? 1 + random.nextInt (16) : 1 + random.nextInt (maxBlock);

        // Each block makes one to six moves on random parameters. It calls setValue directly,
        // without notifying the host.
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

        // About one block in 25 gets 8 to 31 All Notes Off or All Sound Off messages on random
        // channels 1..16.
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
            // Emptied first, so the chunk holds only this save.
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
            // The scope marks this call as audio-thread work for the guard's counts. The state
            // calls above run outside it.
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
                // The raw bits are hashed, so -0.0 and differing NaN payloads change the hash even
                // though they compare equal or unordered.
                run.hash = (run.hash ^ bits) * 1099511628211ull;

                // A sample outside -1..1 or not finite is counted, and only the first one is
                // described. The peak comes from in-range samples only.
                if (! std::isfinite (v) || std::abs (v) > 1.0f)
                {
                    if (run.outOfRange++ == 0)
                        run.firstProblem = "block " + juce::String (b) + " sample " + juce::String (j) + " is "
                                           + juce::String (v, 9) + " at " + juce::String (rates[rateIndex]) + " Hz";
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
    // Builds Contents/x86_64-linux/ followed by the bundle's base name and ".so".
    const auto library =
        bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    // RTLD_NOLOAD succeeds only when the library is already loaded, so this finds the copy that
    // the VST3 hosting opened rather than loading another.
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    // Any symbol inside the library would do. The factory entry point is one every VST3 module
    // exports.
    void* entry = handle != nullptr ? dlsym (handle, "GetPluginFactory") : nullptr;

    if (entry == nullptr)
        return false;

    AudioThreadGuard::watchModuleOf (entry);
    // Releases only the reference that dlopen took just above. The hosting keeps the library
    // loaded.
    dlclose (handle);
    return true;
#else
    // The guard only exists in Linux builds (see AudioThreadGuard.cpp).
    juce::ignoreUnused (bundle);
    return false;
#endif
}

/** The guard itself must see an allocation, a free and a lock made inside a scope. */
bool guardSeesAllocations()
{
    // A self-test. The guard watches this program's own module so that the malloc, free and lock
    // below count. The counts are reset before and after, so the stress run starts from zero.
    if (AudioThreadGuard::coverage() != AudioThreadGuard::Coverage::cAllocator)
        return false;

    AudioThreadGuard::watchModuleOf ((const void*) &guardSeesAllocations);
    AudioThreadGuard::resetCounts();
    {
        AudioThreadGuard::Scope audioThread;
        // The write through a volatile pointer keeps the allocation from being optimised away.
        auto* p = static_cast<volatile char*> (std::malloc (64));
        p[0] = 1;
        std::free ((void*) p);
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }
    const auto seen = AudioThreadGuard::counts();
    AudioThreadGuard::resetCounts();
    return seen.allocations >= 1 && seen.frees >= 1 && seen.mutexLocks >= 1;
}

// Three checks come before any stress: the guard works, the plug-in's library is found, and the
// guard sees allocations made inside it. Guard counts are read after the first run only, before
// the second instance is loaded, so loading does not count. The second, fresh instance runs with
// the same seed, and its hash must match the first.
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
        // getStateInformation inside a scope shows that allocations made by the plug-in's library
        // reach the counts.
        juce::MemoryBlock state;
        AudioThreadGuard::Scope audioThread;
        first.getStateInformation (state);
    }

    if (AudioThreadGuard::counts().allocations == 0)
    {
        std::cerr << "stress: the audio-thread guard does not see the plug-in's allocations\n";
        return 1;
    }

    // Clears the allocations from the state check, so only the stress run is counted.
    AudioThreadGuard::resetCounts();
    const auto a = stress (first, o);
    const auto guard = AudioThreadGuard::counts();

    juce::PluginDescription description;
    auto second = loadPlugin (o, description);

    if (second == nullptr)
        return 1;

    const auto b = stress (*second, o);

    std::cout << "stress: " << o.stressBlocks << " blocks, " << a.samples << " samples, " << a.prepares << " prepares, "
              << a.moves << " parameter moves, " << a.notes << " notes, " << a.storms << " All Notes Off storms, " << a.restores
              << " state restores\n"
              << "stress: peak " << a.peak << ", samples outside -1..1 or not finite: " << a.outOfRange << "\n"
              << "stress: allocations in the plug-in on the audio thread: " << guard.allocations << "\n"
              << "stress: frees in the plug-in on the audio thread: " << guard.frees << "\n"
              << "stress: mutex locks in the plug-in's library on the audio thread: " << guard.mutexLocks
              << " (the framework's VST3 wrapper locks its callback lock around processBlock and each\n"
              << "        parameter's listener lock when it applies automation; vuru_realtime_tests shows\n"
              << "        that processBlock itself takes none)\n"
              << "stress: second run on a fresh instance " << (a.hash == b.hash ? "identical" : "DIFFERENT") << " (hash "
              << juce::String::toHexString ((juce::int64) a.hash) << ")\n";

    if (guard.allocations != 0 || guard.frees != 0)
        std::cout << "stress: first call from the plug-in: " << guard.firstOffender << "\n";

    if (a.outOfRange != 0)
        std::cout << "stress: first bad sample: " << a.firstProblem << "\n";

    // A pass needs no bad samples in either run, no allocations or frees, identical hashes and
    // some sound in the first run.
    const bool ok =
        a.outOfRange == 0 && b.outOfRange == 0 && guard.allocations == 0 && guard.frees == 0 && a.hash == b.hash && a.peak > 0.0f;
    std::cout << (ok ? "stress: passed" : "stress: FAILED") << "\n";
    return ok ? 0 : 1;
}

// The order is fixed: load, then --info and --params, then --load-state, then the parameter and
// state steps. After that, a stress, timing or editor-cycle run returns at once. Otherwise the
// plug-in renders and then saves its state, so the saved state reflects the steps and the render.
int run (const Options& o)
{
    juce::PluginDescription description;
    auto plugin = loadPlugin (o, description);

    if (plugin == nullptr)
        return 1;

    if (o.info)
        printInfo (description, *plugin);

    if (o.params)
        printParameters (*plugin, std::cout);

    // A default-constructed File means the option was not given.
    if (o.loadState != juce::File())
    {
        juce::MemoryBlock chunk;

        if (! o.loadState.loadFileAsData (chunk))
        {
            std::cerr << "vuru-host: cannot read " << o.loadState.getFullPathName() << "\n";
            return 1;
        }

        plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    if (const auto problem = applySettings (*plugin, o.settings, std::cout); problem.isNotEmpty())
    {
        std::cerr << "vuru-host: " << problem << "\n";
        return 1;
    }

    if (o.stressBlocks > 0)
        return runStress (o, *plugin);

    if (o.timeScenario.isNotEmpty())
        return runTiming (*plugin, o, std::cout, std::cerr);

    if (o.editorCycles > 0)
    {
        // Lets runEditorCycles create new instances with the same options. The scanned description
        // is discarded.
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
            std::cerr << "vuru-host: cannot write " << o.saveState.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // Skips the program name and reads each argument as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    Options options;

    // A command-line error exits with 2 and --help exits with 0, both before JUCE is initialised
    // or a plug-in is loaded.
    if (const auto problem = parseHostOptions (args, options); problem.isNotEmpty())
    {
        std::cerr << "vuru-host: " << problem << "\n";
        return 2;
    }

    if (options.help)
    {
        printUsage (std::cout);
        return 0;
    }

    int result = 0;
    {
        // The initialiser outlives run, so every plug-in instance is destroyed before JUCE shuts
        // down.
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (options);
    }
    return result;
}
