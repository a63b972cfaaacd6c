/*
 * Creates the editor for a processor; the caller owns the returned window.
 */
#include "EditorFactory.h"

#include "Editor.h"

namespace ombrel::editor::window
{
juce::AudioProcessorEditor* createVuruEditor (Processor& processor)
{
    return new Editor (processor);
}
} // namespace ombrel::editor::window
