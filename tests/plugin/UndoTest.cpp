#include "ProcessorTestSupport.h"
#include "plugin/SampleChange.h"

using namespace ombrel;
using namespace vurutest;

namespace
{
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
    processor.undoManager.beginNewTransaction();
    param->beginChangeGesture();

    for (float hz : { 60.0f, 70.0f, 80.0f, 90.0f })
    {
        param->setValueNotifyingHost (param->convertTo0to1 (hz));
        processor.model.flushParameters(); // the tree's periodic flush during the drag
    }

    param->endChangeGesture();
    EXPECT_NEAR (value ("a0"), 90.0f, 1e-3f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value ("a0"), 51.0f, 1e-3f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_NEAR (value ("a0"), 90.0f, 1e-3f);
}

TEST_F (Undo, NamedEditsKeepEarlierChangesInTheirOwnStep)
{
    processor.undoManager.beginNewTransaction();
    setParameter (processor, "b3", 300.0f);

    processor.model.beginNamedEdit ("Reset envelope");
    processor.model.setParameterValue ("b45", 0.5f);
    processor.model.flushParameters();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Reset envelope");
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (value ("b45"), 1.0f);
    EXPECT_NEAR (value ("b3"), 300.0f, 1e-3f); // the earlier edit stays

    processor.undoManager.undo();
    EXPECT_NEAR (value ("b3"), 250.0f, 1e-3f);
}

TEST_F (Undo, ASampleChangeIsUndoneAndRedone)
{
    auto first = makeWave (0.1f, 100);
    auto second = makeWave (0.2f, 200);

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
    EXPECT_EQ (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 20);

    processor.undoManager.undo(); // both, as one step, back to no WAV
    EXPECT_EQ (processor.loadSourceSample (0), nullptr);
}

TEST_F (Undo, HistoryKeepsAtLeastThirtyNamedSteps)
{
    for (int i = 0; i < 40; ++i)
    {
        processor.model.beginNamedEdit ("Edit graph");
        processor.model.setParameterValue ("a61", 10.0f + (float) i);
    }

    processor.model.flushParameters();
    int steps = 0;
    while (processor.undoManager.undo())
        ++steps;

    EXPECT_GE (steps, 30);
}
