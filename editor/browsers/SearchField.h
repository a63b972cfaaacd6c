#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ombrel::editor::browsers
{
/** The search box of the browser windows: a text editor in which Ctrl+A selects
    the whole text however the key arrives (JUCE 7 delivers it as the text
    character 1 on some platforms). Every other key is the text editor's own.
*/
class SearchField : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    bool keyPressed (const juce::KeyPress& key) override;

    /** True for a key press that selects the whole text. */
    static bool isSelectAllKey (const juce::KeyPress& key) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchField)
};
} // namespace ombrel::editor::browsers
