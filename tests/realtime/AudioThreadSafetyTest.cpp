// Proves that the audio callback neither allocates, frees nor takes a mutex. The
// audio-thread guard of vuru-host (tools/AudioThreadGuard.cpp) is linked in: it
// replaces the C allocation functions, which operator new and delete and the
// framework's containers call, and pthread_mutex_lock, and counts the calls made on
// a thread while it is marked as the audio thread.

#include "AudioThreadGuard.h"
#include "plugin/Processor.h"
#include "presets/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace
{
void benchmarkLikeUse (void* p)
{
    asm volatile("" : : "g"(p) : "memory"); // keeps the allocation from being optimised away
}

using AudioThreadScope = AudioThreadGuard::Scope;

/** What the guard counted while \p call ran on a marked thread. */
AudioThreadGuard::Counts countedDuring (const std::function<void()>& call)
{
    AudioThreadGuard::resetCounts();
    {
        AudioThreadScope scope;
        call();
    }
    auto seen = AudioThreadGuard::counts();
    AudioThreadGuard::resetCounts();
    return seen;
}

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
    ASSERT_NE (AudioThreadGuard::coverage(), AudioThreadGuard::Coverage::none) << "this build has no audio-thread guard";

    const auto seen = countedDuring (
        []
        {
            std::vector<int> values (100);
            values[1] = 2;
            benchmarkLikeUse (values.data());
            std::mutex m;
            m.lock();
            m.unlock();
        });

    EXPECT_GE (seen.allocations, 1u);
    EXPECT_GE (seen.frees, 1u);
    EXPECT_GE (seen.mutexLocks, 1u);
    EXPECT_FALSE (seen.firstOffender.empty());
}

TEST (AudioThreadSafety, TheGuardCountsEveryAllocationFunctionFreeAndLockOnce)
{
    if (AudioThreadGuard::coverage() != AudioThreadGuard::Coverage::cAllocator)
        GTEST_SKIP() << "the sanitizer owns the C allocator in this build; the guard sees operator new and delete only";

    struct Case
    {
        const char* what;
        std::function<void()> call;
        uint64_t allocations, frees, mutexLocks;
    };

    void* block = nullptr;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    const auto release = [&]
    {
        std::free (block);
        block = nullptr;
    };

    const auto keep = [&] (void* p)
    {
        block = p;
        benchmarkLikeUse (p);
    };

    const Case cases[] = {
        { "malloc", [&] { keep (std::malloc (64)); }, 1, 0, 0 },
        { "calloc", [&] { keep (std::calloc (8, 8)); }, 1, 0, 0 },
        { "realloc of nothing", [&] { keep (std::realloc (nullptr, 64)); }, 1, 0, 0 },
        { "aligned_alloc", [&] { keep (std::aligned_alloc (64, 128)); }, 1, 0, 0 },
        { "posix_memalign", [&] { benchmarkLikeUse (posix_memalign (&block, 64, 128) == 0 ? block : nullptr); }, 1, 0, 0 },
        { "reallocarray of nothing", [&] { keep (reallocarray (nullptr, 8, 8)); }, 1, 0, 0 },
        { "valloc", [&] { keep (valloc (64)); }, 1, 0, 0 },
        { "operator new and delete",
          []
          {
              void* p = ::operator new (48);
              benchmarkLikeUse (p);
              ::operator delete (p);
          },
          1, 1, 0 },
        { "aligned operator new and delete",
          []
          {
              void* p = ::operator new (48, std::align_val_t{ 64 });
              benchmarkLikeUse (p);
              ::operator delete (p, std::align_val_t{ 64 });
          },
          1, 1, 0 },
        { "free (nullptr) does nothing", [&] { std::free (nullptr); }, 0, 0, 0 },
        { "a framework container that grows and goes",
          [&]
          {
              juce::Array<float> values;
              values.add (1.0f);
              benchmarkLikeUse (values.data());
          },
          1, 1, 0 },
        { "pthread_mutex_lock",
          [&]
          {
              pthread_mutex_lock (&mutex);
              pthread_mutex_unlock (&mutex);
          },
          0, 0, 1 },
        { "pthread_mutex_trylock",
          [&]
          {
              if (pthread_mutex_trylock (&mutex) == 0)
                  pthread_mutex_unlock (&mutex);
          },
          0, 0, 1 },
    };

    for (const auto& c : cases)
    {
        const auto seen = countedDuring (c.call);
        EXPECT_EQ (seen.allocations, c.allocations) << c.what;
        EXPECT_EQ (seen.frees, c.frees) << c.what;
        EXPECT_EQ (seen.mutexLocks, c.mutexLocks) << c.what;
        release();
    }

    // Freeing and growing a block allocated before: a free, and a realloc that counts as an allocation.
    const struct
    {
        const char* what;
        std::function<void (void*&)> call;
        uint64_t allocations, frees;
    } onExistingBlock[] = {
        { "free",
          [] (void*& p)
          {
              std::free (p);
              p = nullptr;
          },
          0, 1 },
        { "realloc to a larger size",
          [] (void*& p)
          {
              p = std::realloc (p, 1 << 20);
              benchmarkLikeUse (p);
          },
          1, 0 },
        { "realloc to 0 bytes", [] (void*& p) { p = std::realloc (p, 0); }, 0, 1 },
    };

    for (const auto& c : onExistingBlock)
    {
        void* p = std::malloc (32);
        const auto seen = countedDuring ([&] { c.call (p); });
        EXPECT_EQ (seen.allocations, c.allocations) << c.what;
        EXPECT_EQ (seen.frees, c.frees) << c.what;
        EXPECT_EQ (seen.mutexLocks, 0u) << c.what;
        std::free (p);
    }

    pthread_mutex_destroy (&mutex);
}

TEST (AudioThreadSafety, TheGuardCountsOnlyTheMarkedThreadAndTheWatchedModule)
{
    if (AudioThreadGuard::coverage() != AudioThreadGuard::Coverage::cAllocator)
        GTEST_SKIP() << "the sanitizer owns the C allocator in this build";

    // Outside a scope nothing counts.
    AudioThreadGuard::resetCounts();
    void* p = std::malloc (16);
    benchmarkLikeUse (p);
    std::free (p);
    EXPECT_EQ (AudioThreadGuard::counts().allocations, 0u);
    EXPECT_EQ (AudioThreadGuard::counts().frees, 0u);

    // Watching a module: a call counts when a frame of the stack, from the hooked
    // function's caller on, lies in it. (A library function that ends by jumping to
    // free leaves no frame of its own, so the free counts for its caller's module.)
    void* const inCppLibrary = dlsym (RTLD_DEFAULT, "_Znwm"); // operator new
    ASSERT_NE (inCppLibrary, nullptr);

    const auto mallocAndFree = []
    {
        void* q = std::malloc (16);
        benchmarkLikeUse (q);
        std::free (q);
    };
    const auto newAndDelete = []
    {
        auto* q = new int (3);
        benchmarkLikeUse (q);
        delete q;
    };

    const struct
    {
        const char* what;
        const void* watched;
        std::function<void()> call;
        uint64_t allocations, frees;
        const char* offenderModule;
    } cases[] = {
        { "malloc and free here, watching the C++ library", inCppLibrary, mallocAndFree, 0, 0, nullptr },
        { "new and delete here, watching the C++ library", inCppLibrary, newAndDelete, 1, 0, "libstdc++" },
        { "malloc and free here, watching this program", (const void*) &benchmarkLikeUse, mallocAndFree, 1, 1,
          "vuru_realtime_tests" },
        { "new and delete here, watching this program", (const void*) &benchmarkLikeUse, newAndDelete, 1, 1,
          "vuru_realtime_tests" },
    };

    for (const auto& c : cases)
    {
        AudioThreadGuard::watchModuleOf (c.watched);
        const auto seen = countedDuring (c.call);
        AudioThreadGuard::watchEveryCaller();

        EXPECT_EQ (seen.allocations, c.allocations) << c.what;
        EXPECT_EQ (seen.frees, c.frees) << c.what;

        if (c.offenderModule != nullptr)
            EXPECT_NE (seen.firstOffender.find (c.offenderModule), std::string::npos) << c.what << ": " << seen.firstOffender;
    }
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

    std::atomic<bool> stop{ false };

    // Another thread keeps swapping WAV samples while the audio thread plays them, and
    // one more reads them in a tight loop, as the editor and the display worker do.
    std::thread installer (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                processor.installSourceSample (i % 4, (i % 3) == 0 ? nullptr : makeWave (1000 + (i % 7) * 500));
                std::this_thread::yield();
            }
        });

    std::thread reader (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
                if (const auto sample = processor.loadSourceSample (i % 4))
                    benchmarkLikeUse ((void*) sample->samples.data());
        });

    AudioThreadGuard::resetCounts();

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
                midi.addEvent (juce::MidiMessage::noteOn (1, 30 + (block + n) % 40, (juce::uint8) (1 + block % 127)),
                               (n * 13) % numSamples);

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
    reader.join();

    const auto seen = AudioThreadGuard::counts();
    EXPECT_EQ (seen.allocations, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.mutexLocks, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.frees, 0u) << seen.firstOffender;
}

namespace
{
/** A thread that a signal can stop wherever it is, until the test lets it go on. */
std::atomic<bool> threadStopped{ false }, letThreadGoOn{ false };

void stopHere (int)
{
    threadStopped = true;

    while (! letThreadGoOn.load())
    {
        const timespec pause{ 0, 100000 };
        nanosleep (&pause, nullptr);
    }

    threadStopped = false;
}

/** Waits for a flag, giving up after a time no healthy wait comes near. */
bool waitFor (const std::atomic<bool>& flag, bool value)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (flag.load() != value)
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;

        std::this_thread::yield();
    }

    return true;
}
} // namespace

TEST (AudioThreadSafety, NoteStartsGoOnWhileAnotherThreadIsStoppedInsideASampleLoadOrInstall)
{
    // A lock-free read finishes whatever another thread is doing: here the editor's
    // reading of the samples and an install are stopped by a signal at a random point
    // (inside a lock, say), and a block that starts notes on all four WAV sources must
    // still finish. A note start that spun on a lock held by the stopped thread would
    // never finish while it stays stopped.
    Processor processor;
    processor.model.setParameterValue (ombrel::ParameterIds::fourSourceMorph, 1.0f);
    processor.prepareToPlay (48000.0, 512);

    std::vector<ombrel::WaveSamplePtr> pool;

    for (int i = 0; i < 8; ++i)
        pool.push_back (makeWave (500 + 100 * i));

    for (int source = 0; source < 4; ++source)
        processor.installSourceSample (source, pool[(size_t) source]);

    struct sigaction stopAction
    {
    }, previous{};
    stopAction.sa_handler = stopHere;
    sigemptyset (&stopAction.sa_mask);
    ASSERT_EQ (sigaction (SIGUSR2, &stopAction, &previous), 0);

    std::atomic<bool> stop{ false }, readerRunning{ false }, installerRunning{ false };
    std::thread reader (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                if (const auto sample = processor.loadSourceSample (i % 4))
                    benchmarkLikeUse ((void*) sample->samples.data());

                readerRunning = true;
            }
        });

    std::thread installer (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                processor.installSourceSample (i % 4, pool[(size_t) (i % 8)]);
                installerRunning = true;
            }
        });

    // The audio thread renders one block of note starts each time it is asked to.
    std::atomic<bool> renderAsked{ false }, rendered{ false };
    AudioThreadGuard::resetCounts();

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 100), n * 60);

            while (! stop.load())
            {
                if (! renderAsked.exchange (false))
                {
                    std::this_thread::yield();
                    continue;
                }

                {
                    AudioThreadScope scope;
                    processor.postPreview (Processor::previewMix);
                    processor.processBlock (buffer, midi);
                }

                rendered = true;
            }
        });

    // Every thread must be past its start before the first stop: a thread stopped while the
    // runtime is still starting it (under the sanitizers, inside their thread registry's
    // lock) would hold up the start of the others, which no host's audio thread meets.
    rendered = false;
    renderAsked = true;
    const bool started = waitFor (readerRunning, true) && waitFor (installerRunning, true) && waitFor (rendered, true);
    EXPECT_TRUE (started) << "the threads did not start";

    int finished = 0;
    std::string failedWait;

    for (int attempt = 0; started && attempt < 200; ++attempt)
    {
        auto& target = attempt % 2 == 0 ? reader : installer;
        letThreadGoOn = false;
        pthread_kill (target.native_handle(), SIGUSR2);

        if (! waitFor (threadStopped, true))
        {
            failedWait = "the signalled thread did not stop";
            break;
        }

        rendered = false;
        renderAsked = true;
        const bool blockFinished = waitFor (rendered, true);
        letThreadGoOn = true;

        // Free the stopped thread before anything that could allocate: it may hold the allocator's lock.
        if (! waitFor (threadStopped, false) || ! blockFinished || ! waitFor (rendered, true))
        {
            failedWait = blockFinished ? "the stopped thread did not go on" : "the block did not finish";
            break;
        }

        ++finished;
    }

    stop = true;
    letThreadGoOn = true;
    reader.join();
    installer.join();
    audio.join();
    sigaction (SIGUSR2, &previous, nullptr);

    EXPECT_EQ (finished, 200) << failedWait;

    const auto seen = AudioThreadGuard::counts();
    EXPECT_EQ (seen.allocations, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.mutexLocks, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.frees, 0u) << seen.firstOffender;
}

namespace
{
/** A kick as the preset window hands it over: factory values, a WAV when frames > 0. */
ombrel::Kick auditionKick (int preset, int frames)
{
    ombrel::Kick kick;
    kick.name = "Audition";
    kick.values = ombrel::presetSettings (preset);

    if (frames > 0)
    {
        kick.sample = makeWave (frames);
        kick.values[ombrel::sp::wavDuration] = 50.0f;
    }

    return kick;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, 0, buffer.getNumSamples());
}
} // namespace

TEST (AudioThreadSafety, AKickAuditionStartsWithoutAllocatingFreeingOrLocking)
{
    Processor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // One after the other: a WAV kick, another WAV kick (the first one's WAV leaves the
    // audition slot while a voice still plays it), a synthesised kick, a WAV kick again.
    // Each audition sounds, and no block allocates, frees or locks, even the blocks
    // in which a voice lets go of a WAV that the audition slot no longer holds.
    AudioThreadGuard::resetCounts();
    int sounded = 0;

    for (const auto& kick : { auditionKick (3, 4000), auditionKick (5, 6000), auditionKick (7, 0), auditionKick (1, 3000) })
    {
        processor.postKickAudition (kick);
        float peak = 0.0f;

        for (int block = 0; block < 8; ++block)
        {
            {
                AudioThreadScope scope;
                processor.processBlock (buffer, midi);
            }

            peak = std::max (peak, peakOf (buffer));
        }

        sounded += peak > 0.01f ? 1 : 0;
    }

    EXPECT_EQ (sounded, 4) << "every audition played";
    auto seen = AudioThreadGuard::counts();
    EXPECT_EQ (seen.allocations, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.mutexLocks, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.frees, 0u) << seen.firstOffender;

    // While the message thread keeps posting kicks (new WAVs each time, and none), the
    // audio thread keeps starting auditions, MIDI notes and source previews.
    std::atomic<bool> stop{ false };
    std::thread poster (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                processor.postKickAudition (auditionKick (i % 16, (i % 3) == 0 ? 0 : 500 + (i % 5) * 300));
                std::this_thread::yield();
            }
        });

    AudioThreadGuard::resetCounts();

    for (int block = 0; block < 600; ++block)
    {
        midi.clear();

        if (block % 7 == 3)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 12, (juce::uint8) 90), block % 512);

        {
            AudioThreadScope scope;

            if (block % 5 == 0)
                processor.postPreview (Processor::previewSource + block % 4);

            processor.processBlock (buffer, midi);
        }
    }

    stop = true;
    poster.join();

    seen = AudioThreadGuard::counts();
    EXPECT_EQ (seen.allocations, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.mutexLocks, 0u) << seen.firstOffender;
    EXPECT_EQ (seen.frees, 0u) << seen.firstOffender;
}
