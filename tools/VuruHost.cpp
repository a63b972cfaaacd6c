// vuru-host: a small command-line VST3 host. It loads a plug-in bundle, prints
// what a DAW would see, renders MIDI notes to a WAV and saves or loads the
// plug-in's state chunk. Used by the tests and handy for offline bounces.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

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
                 "  --save-state FILE      write the plug-in state chunk to FILE\n";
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

    return o.blockSize > 0 && o.sampleRate > 0 && (o.channels == 1 || o.channels == 2);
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
