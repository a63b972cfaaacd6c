#include "EditorCycles.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

namespace
{
/** One block of the fixed pattern: a kick every 40 blocks, walking up an octave. */
struct Output
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the samples' bits: nothing is stored
    float peak = 0.0f;

    void add (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            hash = (hash ^ bits) * 1099511628211ull;
            peak = std::max (peak, std::abs (samples[i]));
        }
    }
};

void renderBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int block, Output& out)
{
    juce::MidiBuffer midi;

    if (block % 40 == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 40) % 12, (juce::uint8) 100), 7);

    buffer.clear();
    plugin.processBlock (buffer, midi);
    out.add (buffer.getReadPointer (0), buffer.getNumSamples());
}

/** Resident memory of this process in kB (Linux), or 0 where unknown. */
long residentKilobytes()
{
#if JUCE_LINUX
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;

    if (statm >> pages >> resident)
        return resident * (long) (sysconf (_SC_PAGESIZE) / 1024);
#endif
    return 0;
}

/** Lets the message loop run for a while: paints, timers, window events. */
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}
} // namespace

int runEditorCycles (juce::AudioPluginInstance& plugin,
                     const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& loadFreshInstance, int cycles,
                     double sampleRate, int blockSize)
{
    if (! plugin.hasEditor())
    {
        std::cerr << "editor cycles: the plug-in has no editor\n";
        return 1;
    }

    prepare (plugin, sampleRate, blockSize);

    std::atomic<bool> stop{ false };
    std::atomic<int> blocksRendered{ 0 };
    Output rendered;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (int b = 0; ! stop.load(); ++b)
            {
                renderBlock (plugin, buffer, b, rendered);
                blocksRendered.store (b + 1);
                std::this_thread::sleep_for (std::chrono::microseconds (500)); // about 10 times real time
            }
        });

    long residentAfterWarmUp = 0;
    int opened = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            break;

        // A host window: the editor on the desktop with a title bar, shown and painted.
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        runMessageLoop (120);

        if (editor->getPeer() == nullptr || editor->getWidth() < 100)
        {
            std::cerr << "editor cycles: the editor did not open in a window\n";
            break;
        }

        plugin.editorBeingDeleted (editor.get());
        editor.reset();
        runMessageLoop (30);
        ++opened;

        if (cycle == 4)
            residentAfterWarmUp = residentKilobytes();
    }

    const long residentAtEnd = residentKilobytes();
    stop = true;
    audio.join();

    // The same blocks from a fresh instance that never had an editor.
    auto fresh = loadFreshInstance();

    if (fresh == nullptr)
        return 1;

    prepare (*fresh, sampleRate, blockSize);
    Output expected;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int b = 0; b < blocksRendered.load(); ++b)
        renderBlock (*fresh, buffer, b, expected);

    const bool sameSound = rendered.hash == expected.hash;
    const long growthKb = residentAfterWarmUp > 0 ? residentAtEnd - residentAfterWarmUp : 0;
    const float peak = rendered.peak;

    std::cout << "editor cycles: " << opened << " of " << cycles << " opened and closed in a window while "
              << blocksRendered.load() << " blocks rendered (peak " << peak << ")\n"
              << "editor cycles: output " << (sameSound ? "identical to" : "DIFFERENT from")
              << " a fresh instance without an editor\n"
              << "editor cycles: resident memory " << residentAtEnd << " kB, growth after the first five cycles " << growthKb
              << " kB\n";

    // A leaked editor (its components, logo and window buffers) per cycle would add up here.
    const bool ok = opened == cycles && sameSound && peak > 0.0f && growthKb < 2 * 1024;
    std::cout << (ok ? "editor cycles: passed" : "editor cycles: FAILED") << "\n";
    return ok ? 0 : 1;
}
