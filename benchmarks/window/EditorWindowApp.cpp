// vuru-editor-window: a window holding one editor, for measuring what an open
// editor costs the machine (scripts/measure-editor-cpu.sh):
//   vuru-editor-window empty   an empty juce::AudioProcessorEditor of an empty
//                              processor (the framework's own floor)
//   vuru-editor-window idle    the instrument's processor and editor, left alone
//   vuru-editor-window sweep   the same, with a looping morph sweep started as the
//                              Sweep button starts it
// It runs until its window is closed or the process is stopped. No audio device is opened, as in
// the standalone app without one. The process links the same shared code (and so
// the same framework build) as the plug-in.

#include "editor/window/Editor.h"
#include "editor/window/EditorLayout.h"
#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <memory>

namespace
{
/** A processor with nothing in it, whose editor draws one colour. */
class EmptyProcessor final : public juce::AudioProcessor
{
public:
    EmptyProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    const juce::String getName() const override { return "Empty"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

class EmptyEditor final : public juce::AudioProcessorEditor
{
public:
    explicit EmptyEditor (EmptyProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setSize (ombrel::editor::window::EditorLayout::defaultWidth, ombrel::editor::window::EditorLayout::defaultHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

juce::AudioProcessorEditor* EmptyProcessor::createEditor()
{
    return new EmptyEditor (*this);
}

class EditorWindow final : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* editor) :
        juce::DocumentWindow ("Editor", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (editor, true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

int usage()
{
    std::fputs ("usage: vuru-editor-window empty|idle|sweep\n", stderr);
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return usage();

    const juce::String mode (argv[1]);

    if (mode != "empty" && mode != "idle" && mode != "sweep")
        return usage();

    juce::ScopedJuceInitialiser_GUI gui;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<EditorWindow> window;

    if (mode == "empty")
    {
        processor = std::make_unique<EmptyProcessor>();
        window = std::make_unique<EditorWindow> (processor->createEditorIfNeeded());
    }
    else
    {
        auto instrument = std::make_unique<Processor>();
        auto* editor = dynamic_cast<ombrel::editor::window::Editor*> (instrument->createEditorIfNeeded());

        if (editor == nullptr)
            return 1;

        if (mode == "sweep")
        {
            // A sweep that loops until the process is stopped, started by its button.
            instrument->model.setParameterValue (ombrel::ParameterIds::morphSweepLoop, 1.0f);
            editor->getPanels().sources.sweepButton.triggerClick();
        }

        processor = std::move (instrument);
        window = std::make_unique<EditorWindow> (editor);
    }

    juce::MessageManager::getInstance()->runDispatchLoop();

    window.reset();
    processor.reset();
    return 0;
}
