#include "EditorFactory.h"

#include "plugin/Processor.h"

juce::AudioProcessorEditor* createVuruEditor (Processor& processor)
{
    // The framework's list of every parameter, until the instrument's own window lands.
    return new juce::GenericAudioProcessorEditor (processor);
}
