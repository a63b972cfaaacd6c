// The one place the plug-in names its editor.

#include "editor/EditorFactory.h"
#include "plugin/Processor.h"

juce::AudioProcessorEditor* Processor::createEditor()
{
    return createVuruEditor (*this);
}
