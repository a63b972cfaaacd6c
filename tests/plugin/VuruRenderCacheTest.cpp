// The display's render of the kick keeps the voice's lanes and mixes them again
// while only the morph changes (a sweep). Every render must be, bit for bit, the
// plain offline render of the same moment, and the lanes must be rendered again
// whenever anything they depend on changed.

#include "ProcessorTestSupport.h"

#include "plugin/ParameterTable.h"
#include "plugin/RenderVuru.h"

#include <cstring>
#include <functional>
#include <string>

using namespace ombrel;
using namespace vurutest;

namespace
{
/** The first sample where two renders differ in a bit, or "" when none does. */
std::string firstDifference (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    // Lengths are compared first because the loop below reads both buffers up to the expected
    // length.
    if (expected.getNumSamples() != actual.getNumSamples())
        return "lengths " + std::to_string (actual.getNumSamples()) + " instead of " + std::to_string (expected.getNumSamples());

    // memcmp compares the bit patterns of channel 0, which is stricter than ==: -0.0 against 0.0,
    // or two different NaNs, count as differences.
    for (int k = 0; k < expected.getNumSamples(); ++k)
        if (std::memcmp (expected.getReadPointer (0, k), actual.getReadPointer (0, k), sizeof (float)) != 0)
            return "sample " + std::to_string (k);

    return {};
}

juce::String global (int k)
{
    return ParameterIds::global (k);
}
} // namespace

TEST (VuruRenderCache, EveryRenderIsTheOfflineRenderAndOnlyMorphChangesReuseTheLanes)
{
    struct Step
    {
        const char* what;
        std::function<void (Processor&)> change;
        int target, note;
        // Whether this render should reuse the kept lanes, compared with lastRenderReusedLanes.
        bool reusesLanes;
    };

    // The steps build on one another: each change stays in place for the steps after it, and reuse
    // is judged against the render just before. Entries without a change vary only the target or
    // the note.
    const Step steps[] = {
        { "the first render", nullptr, 0, 36, false },
        { "nothing changed", nullptr, 0, 36, true },
        { "the morph moves (the kick gets shorter)", [] (Processor& p) { setParameter (p, global (gp::morph), 0.62f); }, 0, 36,
          true },
        { "split morph with its own low position and crossover",
          [] (Processor& p)
          {
              setParameter (p, global (gp::splitMorph), 1.0f);
              setParameter (p, global (gp::lowMorph), 0.1f);
              setParameter (p, global (gp::crossoverHz), 800.0f);
          },
          0, 36, true },
        { "match level on, clean attack off, output down",
          [] (Processor& p)
          {
              setParameter (p, global (gp::matchLevel), 1.0f);
              setParameter (p, global (gp::cleanAttack), 0.0f);
              setParameter (p, global (gp::output), 0.3f);
          },
          0, 36, true },
        { "source B left out of the morph", [] (Processor& p) { setParameter (p, ParameterIds::morphEnable (1), 0.0f); }, 0, 36,
          true },
        { "a sweep on its direct return",
          [] (Processor& p)
          {
              setParameter (p, ParameterIds::morphEnable (1), 1.0f);
              double now = 0.0;
              p.model.setSweepClock ([&now] { return now; });
              p.model.startSweep();

              // Steps the sweep 100 ms at a time until the return blend is no longer negative,
              // giving up after 20 s of sweep time.
              while (p.model.getReturnBlend() < 0.0f && now < 20000.0)
              {
                  now += 100.0;
                  p.model.sweepStep();
              }

              ASSERT_GE (p.model.getReturnBlend(), 0.0f);
              // The clock is replaced before the lambda returns, because the old one captured the
              // local now, which goes out of scope here.
              p.model.setSweepClock ([] { return 0.0; });
          },
          0, 36, true },
        { "a source's own value", [] (Processor& p) { setParameter (p, ParameterIds::source (2, sp::drive), 0.8f); }, 0, 36,
          false },
        { "a WAV in source A", [] (Processor& p) { p.installSourceSample (0, makeWave (0.5f, 9600)); }, 0, 36, false },
        { "the morph again, with the WAV", [] (Processor& p) { setParameter (p, global (gp::morph), 0.05f); }, 0, 36, true },
        { "another note", nullptr, 0, 48, false },
        { "source B alone", nullptr, 2, 48, false },
        { "the morph, which one source alone does not hear", [] (Processor& p) { setParameter (p, global (gp::morph), 0.9f); }, 2,
          48, true },
        { "the pair C/D",
          [] (Processor& p)
          {
              p.model.stopSweep();
              setParameter (p, ParameterIds::fourSourceMorph, 0.0f);
              setParameter (p, ParameterIds::morphPair, 1.0f);
          },
          0, 48, false },
        { "the pair's morph", [] (Processor& p) { setParameter (p, global (gp::morph), 0.4f); }, 0, 48, true },
    };

    Processor processor;
    VuruRenderCache cache;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        if (step.change)
            step.change (processor);

        // Each kept render is compared bit for bit with renderVuru for the same target and note,
        // the plain offline render.
        const auto kept = cache.render (processor.model, step.target, step.note);
        EXPECT_EQ (cache.lastRenderReusedLanes(), step.reusesLanes);
        EXPECT_EQ (firstDifference (processor.renderVuru (step.target, -1, 0, step.note), kept), "");
        // Two silent renders would match trivially, so the kept render must also have real level.
        EXPECT_GT (kept.getMagnitude (0, 0, kept.getNumSamples()), 0.05f);
    }
}

TEST (VuruRenderCache, AKickLongerThanItKeepsIsRenderedWholeEachTime)
{
    Processor processor;
    // The WAV duration is one second longer than the cache keeps.
    setParameter (processor, ParameterIds::source (0, sp::wavDuration), VuruRenderCache::keptLanesMs + 1000.0f);
    // The wave gets 48 frames per kept millisecond plus 48000 more, so it is long enough for that
    // duration.
    processor.installSourceSample (0, makeWave (0.5f, (int) (VuruRenderCache::keptLanesMs * 48.0f) + 48000));
    setParameter (processor, global (gp::morph), 0.0f);

    VuruRenderCache cache;

    for (float morph : { 0.0f, 0.1f })
    {
        setParameter (processor, global (gp::morph), morph);
        const auto render = cache.render (processor.model, 0, 36);
        // Even a change of the morph alone renders everything again once the kick is longer than
        // the kept lanes.
        EXPECT_FALSE (cache.lastRenderReusedLanes());
        EXPECT_EQ (firstDifference (processor.renderVuru (0, -1, 0, 36), render), "");
        // The render spans the whole duration at 48 samples per millisecond, within one sample.
        EXPECT_NEAR (render.getNumSamples(), (VuruRenderCache::keptLanesMs + 1000.0f) * 48.0f, 1.0f);
    }
}
