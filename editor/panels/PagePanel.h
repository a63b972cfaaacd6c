#pragma once

#include "EditorState.h"
#include "Panel.h"

#include "editor/PageModel.h"
#include "editor/widgets/LabelledSlider.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class Processor;

namespace ombrel::editor::panels
{
/** The page area: the nine page tabs, the five sliders of the page shown (bound to
    the edit source's parameters by the page model), and the page's own buttons
    (Preview solo and Mute layer, Envelope and Reset curve, Preset click, Remove
    band, Reset source). Message thread.
*/
class PagePanel : public Panel
{
public:
    static constexpr int height = 177;

    /** A label with its slider beside it. */
    struct SliderRow
    {
        juce::Rectangle<int> label, slider;
    };

    struct Layout
    {
        std::array<juce::Rectangle<int>, numPages> pageButtons;
        std::array<SliderRow, numPageRows> pageRows;
        juce::Rectangle<int> previewSoloButton, removeBandButton, envelopeToggle;
        juce::Rectangle<int> resetCurveButton, muteLayerToggle, presetClickButton, resetSourceButton;
    };

    /** Where everything sits in an area this wide: the tabs tile the width plus the
        last tab's gap, the sliders stretch, Reset source keeps to the right. Pure.
    */
    static Layout layout (int width);

    explicit PagePanel (Processor& processor);

    void resized() override;

    /** Shows a page for the editor's state: which controls show, and what the page
        sliders and the mute toggle are bound to. An attachment whose parameter stays
        the same is kept, so a drag in progress keeps its gesture. gainBand is the band
        the gain page edits (1 … 4).
    */
    void showPage (const PageModel::View& view, const EditorState& state, int gainBand);

    /** A tab was clicked. */
    std::function<void (int page)> onPageChosen;
    /** The Envelope toggle was clicked. */
    std::function<void()> onEnvelopeToggled;

    std::array<juce::TextButton, numPages> pageButtons;
    std::array<widgets::LabelledSlider, numPageRows> pageSliders;
    juce::TextButton previewSoloButton, removeBandButton, resetCurveButton, presetClickButton, resetSourceButton;
    juce::ToggleButton envelopeToggle, muteLayerToggle;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment; ///< on "Click" and "Grit"
    juce::String muteAttachedId;

private:
    void previewSolo();
    void resetSource();
    void resetCurve();
    void removeGainBand();

    Processor& processor;
    EditorState shown;
    int shownGainBand = 1;

    JUCE_DECLARE_NON_COPYABLE (PagePanel)
};
} // namespace ombrel::editor::panels
