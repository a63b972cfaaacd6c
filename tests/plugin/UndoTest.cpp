/*
 * Checks which parameter and sample edits land in the undo history, and as how many steps. A
 * drag's many values should form one step, named edits should open new steps, and sample swaps
 * should undo and redo in order. The history should also stay within its step and byte bounds.
 * Most tests drive the model directly with beginNamedEdit, setParameterValue and flushParameters,
 * flush as the tree's periodic flush would, and then walk undo and redo. The last test runs every
 * host automation route against every named step and checks that automation never becomes a step
 * and that undo leaves it alone.
 */
#include "ProcessorTestSupport.h"
#include "plugin/SampleChange.h"

#include <functional>
#include <thread>

using namespace ombrel;
using namespace vurutest;

namespace
{
// Each test gets a fresh Processor, and value reads a parameter in plain units (Hz, not 0 to 1)
// through the model.
class Undo : public testing::Test
{
protected:
    Processor processor;

    float value (const char* id) const { return processor.model.getParameterValue (id); }
};
} // namespace

TEST_F (Undo, ADragIsOneStep)
{
    // What a slider attachment does: a new transaction at the drag start, many values.
    auto* param = processor.parameters.getParameter ("a0");
    // Opening the transaction before the gesture is what joins the four values into one step. 51
    // Hz is the value a fresh processor gives a0, so a single undo lands there.
    processor.undoManager.beginNewTransaction();
    param->beginChangeGesture();

    for (float hz : { 60.0f, 70.0f, 80.0f, 90.0f })
    {
        // setValueNotifyingHost takes a normalised value, so each frequency in Hz goes through
        // convertTo0to1 first.
        param->setValueNotifyingHost (param->convertTo0to1 (hz));
        processor.model.flushParameters(); // the tree's periodic flush during the drag
    }

    param->endChangeGesture();
    EXPECT_NEAR (value ("a0"), 90.0f, 1e-3f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value ("a0"), 51.0f, 1e-3f);
    // With nothing left to undo, the drag made exactly one step and nothing before it was
    // recorded.
    EXPECT_FALSE (processor.undoManager.canUndo());

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_NEAR (value ("a0"), 90.0f, 1e-3f);
}

TEST_F (Undo, NamedEditsKeepEarlierChangesInTheirOwnStep)
{
    processor.undoManager.beginNewTransaction();
    // b3 moves from 250 to 300 inside the unnamed transaction opened just above.
    setParameter (processor, "b3", 300.0f);

    // The named edit starts a step of its own, so b45's change does not join b3's, and the two
    // undos below remove them one at a time.
    processor.model.beginNamedEdit ("Reset envelope");
    processor.model.setParameterValue ("b45", 0.5f);
    processor.model.flushParameters();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Reset envelope");
    processor.undoManager.undo();
    // 1.0 is b45's value before the named edit.
    EXPECT_FLOAT_EQ (value ("b45"), 1.0f);
    EXPECT_NEAR (value ("b3"), 300.0f, 1e-3f); // the earlier edit stays

    processor.undoManager.undo();
    EXPECT_NEAR (value ("b3"), 250.0f, 1e-3f);
}

TEST_F (Undo, ASampleChangeIsUndoneAndRedone)
{
    // Two separate waves, so the pointer comparisons below can tell which one each slot holds.
    auto first = makeWave (0.1f, 100);
    auto second = makeWave (0.2f, 200);

    // Each load gets its own named edit, so the two SampleChanges are two steps: undo walks back
    // to the empty slot (nullptr) and redo walks forward again.
    processor.model.beginNamedEdit ("Load WAV");
    processor.undoManager.perform (new Processor::SampleChange (processor.model, 1, first));
    processor.model.beginNamedEdit ("Load WAV");
    processor.undoManager.perform (new Processor::SampleChange (processor.model, 1, second));
    EXPECT_EQ (processor.loadSourceSample (1), second);

    processor.undoManager.undo();
    EXPECT_EQ (processor.loadSourceSample (1), first);
    processor.undoManager.undo();
    EXPECT_EQ (processor.loadSourceSample (1), nullptr);
    processor.undoManager.redo();
    EXPECT_EQ (processor.loadSourceSample (1), first);
    processor.undoManager.redo();
    EXPECT_EQ (processor.loadSourceSample (1), second);
}

TEST_F (Undo, SampleChangesInOneTransactionNeverMerge)
{
    processor.model.beginNamedEdit ("Load setup");
    processor.undoManager.perform (new Processor::SampleChange (processor.model, 0, makeWave (0.1f, 10)));
    processor.undoManager.perform (new Processor::SampleChange (processor.model, 0, makeWave (0.2f, 10)));
    // Twenty units expects both actions stored separately, ten for each ten-frame wave, rather
    // than the second folded into the first.
    EXPECT_EQ (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 20);

    // One undo reverts the whole transaction in reverse order, so the slot passes over the first
    // wave straight to empty.
    processor.undoManager.undo(); // both, as one step, back to no WAV
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
}

TEST_F (Undo, HistoryKeepsAtLeastThirtyNamedSteps)
{
    // Forty named edits on one value, each meant as its own step, more than the history's floor of
    // thirty.
    for (int i = 0; i < 40; ++i)
    {
        processor.model.beginNamedEdit ("Edit graph");
        processor.model.setParameterValue ("a61", 10.0f + (float) i);
    }

    processor.model.flushParameters();
    int steps = 0;
    while (processor.undoManager.undo())
        ++steps;

    // At least thirty of the forty steps must survive, the same floor as
    // KickModel::minimumUndoSteps below.
    EXPECT_GE (steps, 30);
}

TEST_F (Undo, AnHourOfLoopingSplitSweepStaysOneSmallStep)
{
    // Morph and Low morph move together on every 30 ms tick; the tree writes its
    // values about once a second. The step keeps one entry per parameter.
    double nowMs = 0.0;
    // The injected clock lets an hour pass inside a loop; nowMs is captured by reference, so each
    // increment below is what the sweep reads.
    processor.model.setSweepClock ([&nowMs] { return nowMs; });
    setParameter (processor, "g3", 1.0f); // Split morph
    setParameter (processor, "g0", 0.0f);
    setParameter (processor, "g1", 0.0f);
    setParameter (processor, "fourSourceMorph", 0.0f);
    processor.model.flushParameters();
    // The setup's own changes are cleared so the sweep's step is the only one.
    processor.undoManager.clearUndoHistory();

    processor.model.startSweep();

    // One hour in 30 ms ticks is 120000 sweep steps. Flushing every 33rd tick (990 ms) gives about
    // 3636 flushes, and all of them must fold into the single "Sweep morph" step.
    for (int tick = 1; nowMs < 3600.0 * 1000.0; ++tick)
    {
        nowMs += 30.0;
        processor.model.sweepStep();

        if (tick % 33 == 0)
            processor.model.flushParameters();
    }

    // The sweep keeps looping instead of ending within the hour.
    ASSERT_TRUE (processor.model.isSweepRunning());
    processor.model.flushParameters();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("Sweep morph"));
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1);
    // The bound holds no matter how long the sweep ran, so a step that grew with each flush would
    // break it long before 3636 flushes.
    EXPECT_LT (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 256) << "Four sources, Morph, Low morph";

    processor.model.stopSweep();
    // After stopping, one undo returns g0, g1 and fourSourceMorph to the zeros set before the
    // sweep, and nothing is left to undo.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (value ("g0"), 0.0f);
    EXPECT_EQ (value ("g1"), 0.0f);
    EXPECT_EQ (value ("fourSourceMorph"), 0.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (Undo, TheHistoryKeepsThirtyStepsWithinItsByteLimit)
{
    // Steps that move every value of source A, the largest a source edit makes: the
    // oldest go once the history holds more than its limit, but never below thirty.
    constexpr int numSteps = 300;

    for (int step = 0; step < numSteps; ++step)
    {
        processor.model.beginNamedEdit ("Edit graph");

        for (int i = 0; i < numSourceParameters; ++i)
        {
            const auto& info = sourceParameterInfo (i);
            // Even steps write every maximum and odd steps every minimum, so neighbouring steps
            // differ in every value and each step carries the largest entry a source edit makes.
            processor.model.setParameterValue (ParameterIds::source (0, i), step % 2 == 0 ? info.maximum : info.minimum);
        }
    }

    processor.model.flushParameters();
    const auto& undo = processor.undoManager;
    EXPECT_LE (undo.getNumberOfUnitsTakenUpByStoredCommands(), KickModel::historyBytes);
    EXPECT_GE (undo.getUndoDescriptions().size(), KickModel::minimumUndoSteps);
    // Fewer than 300 descriptions shows that trimming really happened.
    EXPECT_LT (undo.getUndoDescriptions().size(), numSteps) << "the oldest steps went";

    // Thirty steps back (after step 269, an odd one), every value is its minimum.
    for (int step = 0; step < KickModel::minimumUndoSteps; ++step)
        ASSERT_TRUE (processor.undoManager.undo());

    EXPECT_EQ (sourceValues (processor, 0)[3], sourceParameterInfo (3).minimum);
    EXPECT_EQ (sourceValues (processor, 0)[sp::lowPass], sourceParameterInfo (sp::lowPass).minimum);
}

namespace
{
/** The ways a host sets a parameter: none of them begins a gesture. */
struct HostWrite
{
    const char* name;
    // Applies a normalised value to a parameter the way one host route does.
    std::function<void (juce::AudioProcessorParameter&, float)> write;
};

// The write runs on a new thread, and the join before returning keeps param and normalised alive
// for the lambda's reference captures. likeTheVst3Wrapper selects setValue plus a listener
// notification instead of setValueNotifyingHost.
void writeOnAnotherThread (juce::AudioProcessorParameter& param, float normalised, bool likeTheVst3Wrapper)
{
    std::thread audio (
        [&]
        {
            if (likeTheVst3Wrapper)
            {
                param.setValue (normalised);
                param.sendValueChangedMessageToListeners (normalised);
            }
            else
            {
                param.setValueNotifyingHost (normalised);
            }
        });
    audio.join();
}

// Four routes: two run on the calling thread, and the same two run on a separate thread.
const HostWrite hostWrites[] = {
    { "setValueNotifyingHost", [] (juce::AudioProcessorParameter& p, float v) { p.setValueNotifyingHost (v); } },
    { "setValue and listeners (the VST3 wrapper)",
      [] (juce::AudioProcessorParameter& p, float v)
      {
          p.setValue (v);
          p.sendValueChangedMessageToListeners (v);
      } },
    { "setValueNotifyingHost on the audio thread",
      [] (juce::AudioProcessorParameter& p, float v) { writeOnAnotherThread (p, v, false); } },
    { "setValue and listeners on the audio thread",
      [] (juce::AudioProcessorParameter& p, float v) { writeOnAnotherThread (p, v, true); } },
};
} // namespace

TEST (UndoAndAutomation, AutomationIsNeverFiledAndUndoLeavesItAlone)
{
    struct NamedStep
    {
        const char* name;
        std::function<void (Processor&, double&)> edit;
        const char* editedId; // a value the step changes, back to its old value after Undo
    };

    // Loading a source changes a3. A sweep step 1500 ms after the start moves g0 away from the 0
    // set before it.
    const NamedStep steps[] = {
        { "Load source", [] (Processor& p, double&) { p.model.loadSource (0, 7); }, "a3" },
        { "Sweep morph",
          [] (Processor& p, double& nowMs)
          {
              p.model.startSweep();
              nowMs += 1500.0;
              p.model.sweepStep();
          },
          "g0" },
    };

    for (const auto& write : hostWrites)
    {
        for (const auto& step : steps)
        {
            SCOPED_TRACE (juce::String (write.name) + " during " + step.name);
            // Each route and step pair gets a fresh processor, eight cases in all, so no history
            // carries over between them.
            Processor p;
            double nowMs = 0.0;
            p.model.setSweepClock ([&nowMs] { return nowMs; });
            // g0 starts at 0 so the sweep's move shows, then the history is cleared so only the
            // named step is recorded.
            setParameter (p, "g0", 0.0f);
            p.model.flushParameters();
            p.undoManager.clearUndoHistory();
            const float editedBefore = p.model.getParameterValue (step.editedId);

            step.edit (p, nowMs);
            // The step must really change its value, otherwise the check after undo would pass
            // vacuously.
            ASSERT_NE (p.model.getParameterValue (step.editedId), editedBefore);

            // Playback: the host automates Output, B's Start pitch and the sweep loop
            // while the step is the last one, and the tree writes them out.
            const std::pair<const char*, float> automated[] = { { "g8", 0.3f }, { "b3", 0.8f }, { "morphSweepLoop", 0.0f } };

            std::vector<float> automatedValues;

            for (const auto& [id, normalised] : automated)
            {
                auto* param = p.parameters.getParameter (id);
                write.write (*param, normalised);
                automatedValues.push_back (param->getValue());
                // An automated value equal to the default would hide an undo that reset it, so
                // each must differ.
                ASSERT_NE (automatedValues.back(), param->getDefaultValue()) << id;
            }

            // A further sweep step and flush while the named step is still last lets the tree
            // write out the automated values where they could join it.
            nowMs += 500.0;
            p.model.sweepStep();
            p.model.flushParameters();
            p.model.stopSweep();

            // Exactly the step's name, so automation added no step and did not rename this one.
            EXPECT_EQ (p.undoManager.getUndoDescriptions(), juce::StringArray (step.name)) << "no step of the host's";
            ASSERT_TRUE (p.undoManager.undo());

            EXPECT_EQ (p.model.getParameterValue (step.editedId), editedBefore) << "the step is undone";

            for (size_t i = 0; i < automatedValues.size(); ++i)
                EXPECT_EQ (p.parameters.getParameter (automated[i].first)->getValue(), automatedValues[i])
                    << automated[i].first << " keeps its automated value";

            // The named step was the only one in the history.
            EXPECT_FALSE (p.undoManager.canUndo());
        }
    }
}
