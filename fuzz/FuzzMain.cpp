// libFuzzer entry point of one reader check; VURU_FUZZ_TARGET names it.

#include "fuzz/ReaderChecks.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
juce::ScopedJuceInitialiser_GUI* juceRunning = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vurufuzz::useScratchHome();
    juceRunning = new juce::ScopedJuceInitialiser_GUI();

    // One empty input first, so that the check's objects and the framework's statics
    // they need exist before the exit handler below is registered: it then runs before
    // those statics are destroyed, releasing the check's objects, then the framework.
    vurufuzz::findTarget (VURU_FUZZ_TARGET)->check (nullptr, 0);

    std::atexit ([] {
        vurufuzz::releaseCheckState();
        delete juceRunning;
    });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto* target = vurufuzz::findTarget (VURU_FUZZ_TARGET);

    if (const auto problem = target->check (data, size); problem.isNotEmpty())
    {
        std::fprintf (stderr, "\n%s: %s\n", VURU_FUZZ_TARGET, problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
