// Applying factory presets to the sources.

#include "plugin/Processor.h"
#include "plugin/SampleChange.h"
#include "presets/FactoryPresets.h"

using namespace ombrel;

namespace
{
juce::Identifier presetProperty (int source)
{
    return "preset" + sourceLetter (source);
}
} // namespace

int Processor::presetOfSource (int source) const
{
    // A source with no stored preset reads its own number, so fresh sources A … D report presets 0
    // … 3; stored values are clamped to 0 … 15.
    const auto value = parameters.state.getProperty (presetProperty (source), source);
    return juce::jlimit (0, numFactoryPresets - 1, (int) value);
}

void Processor::loadSource (int source, int preset)
{
    beginNamedEdit ("Load source");

    // A loaded sample is cleared through an undoable SampleChange before the parameters change;
    // the undo manager takes ownership of it.
    if (loadSourceSample (source) != nullptr)
        undoManager.perform (new SampleChange (*this, source, nullptr));

    parameters.state.setProperty (presetProperty (source), preset, &undoManager);

    // Every per-source parameter is reset from the chosen row, including those that no preset
    // lists.
    for (int i = 0; i < numSourceParameters; ++i)
        setParameterValue (ParameterIds::source (source, i), defaultParameterValue (preset, i));
}

void Processor::restorePresetClick (int source)
{
    beginNamedEdit ("Restore preset click");
    const int preset = presetOfSource (source);

    for (const int index : { (int) sp::clickLevel, (int) sp::clickColour, (int) sp::clickTextureX, (int) sp::clickTextureY,
                             (int) sp::clickStart, (int) sp::clickCut, (int) sp::clickTame })
        setParameterValue (ParameterIds::source (source, index), defaultParameterValue (preset, index));
}
