// Proves that the audio callback neither allocates nor takes a mutex. The global
// allocation functions and pthread_mutex_lock are replaced for this binary; they
// count calls made on a thread while it is marked as the audio thread.

#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>

namespace
{
thread_local bool onAudioThread = false;
std::atomic<int> audioAllocations { 0 };
std::atomic<int> audioMutexLocks { 0 };

void benchmarkLikeUse (void* p)
{
    asm volatile ("" : : "g"(p) : "memory"); // keeps the allocation from being optimised away
}

void noteAllocation() noexcept
{
    if (onAudioThread)
        audioAllocations.fetch_add (1, std::memory_order_relaxed);
}

struct AudioThreadScope
{
    AudioThreadScope() { onAudioThread = true; }
    ~AudioThreadScope() { onAudioThread = false; }
};
} // namespace

void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new (size, std::nothrow);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = std::max ((std::size_t) alignment, sizeof (void*));
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (onAudioThread)
        audioMutexLocks.fetch_add (1, std::memory_order_relaxed);

    return real (mutex);
}

namespace
{
void setParameter (Processor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

std::shared_ptr<const ombrel::WaveSample> makeWave (int frames)
{
    auto w = std::make_shared<ombrel::WaveSample>();
    w->sampleRate = 44100.0f;
    w->samples.assign ((size_t) frames, 0.25f);
    return w;
}
} // namespace

TEST (AudioThreadSafety, TheHooksSeeAllocationsAndLocksOnTheMarkedThread)
{
    // Guards the guard: without this the other test could pass by never counting.
    audioAllocations = 0;
    audioMutexLocks = 0;
    {
        AudioThreadScope scope;
        std::vector<int> values (100);
        values[1] = 2;
        benchmarkLikeUse (values.data());
        std::mutex m;
        m.lock();
        m.unlock();
    }
    EXPECT_GE (audioAllocations.load(), 1);
    EXPECT_GE (audioMutexLocks.load(), 1);
}

TEST (AudioThreadSafety, ProcessBlockNeverAllocatesOrLocks)
{
    Processor processor;
    processor.getCaptureBuffer().enabled = true;
    setParameter (processor, "g3", 1.0f); // split morph
    setParameter (processor, "g4", 1.0f); // match level
    setParameter (processor, "g9", 10.0f);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    std::atomic<bool> stop { false };

    // Another thread keeps swapping WAV samples while the audio thread plays them.
    std::thread installer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            processor.installSourceSample (i % 4, (i % 3) == 0 ? nullptr : makeWave (1000 + (i % 7) * 500));
            std::this_thread::yield();
        }
    });

    audioAllocations = 0;
    audioMutexLocks = 0;

    // Random automation as a host sends it: a few parameters move before every block.
    juce::Random random (8);
    auto& parameters = processor.getParameters();

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        processor.prepareToPlay (rate, 4096);

        for (int block = 0; block < 120; ++block)
        {
            const int numSamples = 1 + (block * 37) % 4096;
            buffer.setSize (2, numSamples, false, false, true);
            midi.clear();

            for (int m = 0; m < 4; ++m)
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

            for (int n = 0; n < (block % 9 == 4 ? 14 : 3); ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + (block + n) % 40, (juce::uint8) (1 + block % 127)), (n * 13) % numSamples);

            if (block % 17 == 5)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), numSamples / 2);

            if (block % 23 == 7)
                midi.addEvent (juce::MidiMessage::allSoundOff (1), numSamples - 1);

            processor.postPreview (block % 32);

            if (block % 50 == 10)
                setParameter (processor, "fourSourceMorph", (float) ((block / 50) % 2));

            {
                AudioThreadScope scope;
                processor.processBlock (buffer, midi);
            }

            std::array<float, CaptureBuffer::size> captured;
            float capturedRate;
            processor.getCaptureBuffer().takeIfReady (captured, capturedRate);
        }
    }

    stop = true;
    installer.join();

    EXPECT_EQ (audioAllocations.load(), 0);
    EXPECT_EQ (audioMutexLocks.load(), 0);
}
