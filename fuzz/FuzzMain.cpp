// libFuzzer entry point of one reader check; VURU_FUZZ_TARGET names it.

#include "fuzz/ReaderChecks.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vurufuzz::useScratchHome();
    static juce::ScopedJuceInitialiser_GUI juceRunning;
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
