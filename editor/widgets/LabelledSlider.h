#pragma once

#include "plugin/KickModel.h"

namespace ombrel::editor::widgets
{
/** A slider with its label, and the parameter attachment it holds while attached
    (declared last, so it lets go of the slider before the slider goes).
*/
struct LabelledSlider
{
    juce::Label label;
    juce::Slider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    juce::String attachedId; ///< the parameter the attachment edits; empty while unattached
    int attachmentsMade = 0; ///< how many attachments this row has created (a new one per rebinding)

    /** Horizontal, with an editable value box on the right. */
    void setStyle (int textBoxWidth, int textBoxHeight)
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, textBoxHeight);
        slider.setTextBoxIsEditable (true);
    }

    /** Attaches to a parameter; an attachment to the same parameter is kept as it is,
        so a drag in progress keeps its gesture.
    */
    void attach (KickModel& model, const juce::String& parameterId)
    {
        if (attachment != nullptr && attachedId == parameterId)
            return;

        attachment.reset();
        attachment = model.attachControl (parameterId, slider);
        attachedId = parameterId;
        ++attachmentsMade;
    }

    void detach()
    {
        attachment.reset();
        attachedId = {};
    }
};
} // namespace ombrel::editor::widgets
