// vuru-kick: saves a source's kick into a kick library and reads kick files back,
// through the instrument's own code, outside any host. The platform checks use it
// to show that a kick saved on one system loads the same on another.
//
//   vuru-kick save LIBRARY_FOLDER --name NAME [--style WORD] [--source A-D]
//                  [--seed N] [--wav FILE]
//       Loads the WAV into the source if given, sets every parameter of the source
//       to a value drawn from the seed (none: the defaults), and saves the source's kick
//       into LIBRARY_FOLDER/Kicks. Prints "saved: FILE NAME".
//
//   vuru-kick show FILE [--source A-D]
//       Loads the kick file into the source as the editor does and prints its name,
//       every parameter of the source (in its own units, to nine digits), the preset click and the
//       WAV's rate, length and a checksum of its samples. A refused file prints the
//       message on stderr and exits with 1.

#include "plugin/KickLibrary.h"
#include "plugin/Processor.h"
#include "plugin/WavLoading.h"
#include "plugin/ParameterTable.h"

#include <iostream>
#include <cstring>
#include <map>
#include <random>

namespace
{
struct Arguments
{
    juce::String command, path;
    std::map<juce::String, juce::String> options;
};

std::optional<Arguments> parse (int argc, char* argv[])
{
    if (argc < 3)
        return std::nullopt;

    Arguments a;
    a.command = juce::String::fromUTF8 (argv[1]);
    a.path = juce::String::fromUTF8 (argv[2]);

    for (int i = 3; i < argc; i += 2)
    {
        const auto key = juce::String::fromUTF8 (argv[i]);

        if (! key.startsWith ("--") || i + 1 >= argc)
            return std::nullopt;

        a.options[key.substring (2)] = juce::String::fromUTF8 (argv[i + 1]);
    }

    return a;
}

/** The source letter's index, or -1. */
int sourceOf (const Arguments& a)
{
    const auto it = a.options.find ("source");

    if (it == a.options.end())
        return 0;

    const auto letter = it->second.toUpperCase();
    return letter.length() == 1 && letter[0] >= 'A' && letter[0] < 'A' + ombrel::numSources ? (int) (letter[0] - 'A') : -1;
}

juce::String option (const Arguments& a, const char* key, const juce::String& fallback = {})
{
    const auto it = a.options.find (key);
    return it == a.options.end() ? fallback : it->second;
}

int save (const Arguments& a, int source)
{
    Processor processor;

    // A WAV load starts the source afresh, so the seed's values come after it.
    if (const auto wav = option (a, "wav"); wav.isNotEmpty())
    {
        const auto message = loadWavIntoSource (processor, source, juce::File::getCurrentWorkingDirectory().getChildFile (wav));

        if (message.isNotEmpty())
        {
            std::cerr << "vuru-kick: " << message << "\n";
            return 1;
        }
    }

    if (const auto seed = option (a, "seed"); seed.isNotEmpty())
    {
        std::mt19937 random ((unsigned) seed.getIntValue());
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        for (int i = 0; i < ombrel::numSourceParameters; ++i)
            if (auto* parameter = processor.parameters.getParameter (ombrel::ParameterIds::source (source, i)))
                parameter->setValueNotifyingHost (unit (random));
    }

    const KickLibrary library (juce::File::getCurrentWorkingDirectory().getChildFile (a.path));
    const auto kick = processor.model.kickOfSource (source, KickLibrary::cleanedName (option (a, "name")), option (a, "style"));
    const auto result = library.save (kick);

    switch (result.outcome)
    {
        case KickLibrary::Outcome::done:
            std::cout << "saved: " << result.file.getFileName() << "\n";
            return 0;
        case KickLibrary::Outcome::nameTaken:
            std::cerr << "vuru-kick: a kick of that name exists: " << result.file.getFileName() << "\n";
            return 1;
        case KickLibrary::Outcome::nameRefused:
            std::cerr << "vuru-kick: no file can be named after \"" << kick.name << "\"\n";
            return 1;
        case KickLibrary::Outcome::missing:
        case KickLibrary::Outcome::failed:
            break;
    }

    std::cerr << "vuru-kick: the kick could not be written\n";
    return 1;
}

int show (const Arguments& a, int source)
{
    Processor processor;
    const auto message =
        loadKickFileIntoSource (processor.model, source, juce::File::getCurrentWorkingDirectory().getChildFile (a.path));

    if (message.isNotEmpty())
    {
        std::cerr << "vuru-kick: " << message << "\n";
        return 1;
    }

    std::cout << "name: " << processor.model.kickNameOfSource (source) << "\n";

    for (int i = 0; i < ombrel::numSourceParameters; ++i)
    {
        const auto id = ombrel::ParameterIds::source (source, i);
        std::cout << id << " = " << juce::String (processor.model.getParameterValue (id), 9) << "\n";
    }

    const auto click = processor.model.presetClickOfSource (source);

    for (size_t k = 0; k < click.size(); ++k)
        std::cout << "preset click " << ombrel::presetClickIndices[k] << " = " << juce::String (click[k], 9) << "\n";

    if (const auto sample = processor.loadSourceSample (source))
    {
        // FNV-1a over the samples' bits: equal only when every sample is.
        uint64_t hash = 14695981039346656037ull;

        for (const float s : sample->samples)
        {
            uint32_t bits;
            std::memcpy (&bits, &s, sizeof bits);

            for (int b = 0; b < 4; ++b)
                hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
        }

        std::cout << "wav: " << juce::String::fromUTF8 (sample->name.c_str()) << " rate " << sample->sampleRate << " frames "
                  << sample->samples.size() << " hash " << juce::String::toHexString ((juce::int64) hash) << "\n";
    }
    else
    {
        std::cout << "wav: none\n";
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto arguments = parse (argc, argv);
    const int source = arguments.has_value() ? sourceOf (*arguments) : -1;

    if (! arguments.has_value() || source < 0 || (arguments->command != "save" && arguments->command != "show"))
    {
        std::cerr << "usage: vuru-kick save LIBRARY_FOLDER --name NAME [--style WORD] [--source A-D] [--seed N] [--wav FILE]\n"
                     "       vuru-kick show KICK_FILE [--source A-D]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRunning;
    return arguments->command == "save" ? save (*arguments, source) : show (*arguments, source);
}
