#pragma once

#include "Panel.h"

#include "editor/widgets/ChoiceBox.h"
#include "editor/widgets/LabelledSlider.h"
#include "editor/widgets/StepArrow.h"
#include "engine/SourceParameters.h"
#include "engine/WaveSample.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class Processor;

namespace ombrel::editor::widgets
{
class SweepStopper;
}

namespace ombrel::editor::panels
{
/** The left column: the four source boxes (each with arrows that step it through the
    preset window's list), the morph layout, the global sliders and
    switches, the sweep, and saving or loading a setup. The morph field display sits
    in the gap below the layout box (the window places it). Message thread.
*/
class SourceColumn : public Panel
{
public:
    static constexpr int numSources = ombrel::numSources;
    static constexpr int numGlobals = ombrel::numGlobalParameters;

    /** The global sliders shown (Morph, Low morph, Crossover, Output, Pitch jitter). */
    static constexpr std::array<int, 5> shownGlobalSliders{ ombrel::gp::morph, ombrel::gp::lowMorph, ombrel::gp::crossoverHz,
                                                            ombrel::gp::output, ombrel::gp::pitchJitterPercent };
    /** The globals that are switches (Split morph … Velocity), shown as toggles. */
    static constexpr std::array<int, 5> globalSwitches{ ombrel::gp::splitMorph, ombrel::gp::matchLevel, ombrel::gp::cleanAttack,
                                                        ombrel::gp::keyTracking, ombrel::gp::velocity };

    /** A label with its slider beside it. */
    struct SliderRow
    {
        juce::Rectangle<int> label, slider;
    };

    struct Layout
    {
        std::array<juce::Rectangle<int>, numSources> sourceBoxes, previousArrows, nextArrows;
        juce::Rectangle<int> morphLayoutBox, morphFieldArea;
        std::array<SliderRow, shownGlobalSliders.size()> globalRows;
        std::array<juce::Rectangle<int>, globalSwitches.size()> globalToggles;
        SliderRow sweepTime, sweepMax;
        juce::Rectangle<int> sweepButton, saveSetupButton, loadSetupButton;
    };

    /** The column's width; its height grows with the window's. */
    static constexpr int width = 277;
    static constexpr int minimumHeight = 543;

    /** Where everything sits in a column this high: fixed from the top, the setup
        buttons along the bottom. Pure.
    */
    static Layout layout (int height);

    explicit SourceColumn (Processor& processor);
    ~SourceColumn() override;

    void resized() override;

    /** Follows the processor: the sweep controls, the source boxes' texts and the
        morph layout box. Returns true when a source's WAV changed since the last call.
    */
    bool sync();

    /** The sweep button's text and the sweep time slider's range and value. */
    void syncSweepControls();

    /** Starts the sweep from where the morph stands (after onSweepStarting), or stops it. */
    void toggleSweep();

    /** Called before a sweep starts (the window shows the whole mix). */
    std::function<void()> onSweepStarting;

    /** An arrow beside a source box: load the previous (−1) or next (+1) kick of the
        preset window's list into that source.
    */
    std::function<void (int source, int direction)> onStepKick;

    std::array<widgets::ChoiceBox, numSources> sourceBoxes; ///< a choice loads a preset: delivered at once
    std::array<widgets::StepArrow, numSources> previousArrows, nextArrows;
    widgets::ChoiceBox morphLayoutBox;
    std::array<widgets::LabelledSlider, numGlobals> globalSliders; ///< only the shown ones are attached
    std::array<juce::ToggleButton, globalSwitches.size()> globalToggles;
    widgets::LabelledSlider sweepTimeSlider, sweepMaxSlider;
    juce::TextButton sweepButton, saveSetupButton, loadSetupButton;

private:
    bool syncSourceBoxes();
    void stepKick (int source, int direction);

    Processor& processor;
    std::array<std::unique_ptr<juce::ButtonParameterAttachment>, globalSwitches.size()> globalToggleAttachments;
    std::array<ombrel::WaveSamplePtr, numSources> currentSamples;
    std::unique_ptr<widgets::SweepStopper> sweepStopper; // listens to the morph sliders: declared after them

    JUCE_DECLARE_NON_COPYABLE (SourceColumn)
};
} // namespace ombrel::editor::panels
