#include "EditorFactory.h"

#include "Editor.h"

juce::AudioProcessorEditor* createVuruEditor (Processor& processor)
{
    return new Editor (processor);
}
