#pragma once

#include "editor/PageModel.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where every control and display area of the editor sits, as a pure function of
    the editor's size and page. The left column is fixed; the right column and the
    bottom band grow with the width; the waveform takes 55 % of the extra height
    and the spectrum the rest. Pure: any thread.
*/
namespace ombrel::editor::window::EditorLayout
{
constexpr int defaultWidth = 920;
constexpr int defaultHeight = 722;
constexpr int maximumWidth = 1800;
constexpr int maximumHeight = 1100;

constexpr int numShownGlobalSliders = 5;

/** A label with its slider beside it. */
struct SliderRow
{
    juce::Rectangle<int> label, slider;
};

struct Bounds
{
    // Header
    juce::Rectangle<int> header, logo, title;

    // Left column
    std::array<juce::Rectangle<int>, 4> sourceBoxes;
    juce::Rectangle<int> morphLayoutBox, morphFieldArea;
    std::array<SliderRow, numShownGlobalSliders> globalRows; // Morph, Low morph, Crossover, Output, Pitch jitter
    std::array<juce::Rectangle<int>, 5> globalToggles;       // Split morph … Velocity
    SliderRow sweepTime, sweepMax;
    juce::Rectangle<int> sweepButton, saveSetupButton, loadSetupButton;

    // Right column
    juce::Rectangle<int> browsePresetsButton, wavLibraryButton, themeButton, historyButton;
    std::array<juce::Rectangle<int>, 5> auditionButtons; // Mix, A … D
    juce::Rectangle<int> previewButton, randomButton, saveWavButton, dragWave;
    juce::Rectangle<int> waveformArea, spectrumArea, tiltToggle, spectrumRangeBox;
    juce::Rectangle<int> editSourceBox, zoomBox, undoButton, redoButton, driveLayerBox, gainBandBox;
    std::array<juce::Rectangle<int>, numPages> pageButtons;
    std::array<SliderRow, numPageRows> pageRows;
    juce::Rectangle<int> previewSoloButton, removeBandButton, envelopeToggle;
    juce::Rectangle<int> resetCurveButton, muteLayerToggle, presetClickButton, resetSourceButton;

    // Bottom band
    juce::Rectangle<int> timelineArea;
    std::array<juce::Rectangle<int>, 4> includeToggles;
    juce::Rectangle<int> pingPongToggle, loopToggle;
};

/** Every rectangle for an editor of this size showing this page (the page only
    moves the History button: into the top bar on "Drive" and "Gain").
*/
Bounds compute (int width, int height, int page);
} // namespace ombrel::editor::window::EditorLayout
