// The one place the plug-in names its editor.

#include "editor/window/EditorFactory.h"
#include "plugin/Processor.h"

juce::AudioProcessorEditor* Processor::createEditor()
{
    return ombrel::editor::window::createVuruEditor (*this);
}
