#pragma once

#include "ValueSlider.h"
#include "plugin/KickModel.h"

namespace ombrel::editor::widgets
{
/** A slider with its label, and the parameter attachment it holds while attached
    (declared last, so it lets go of the slider before the slider goes).
*/
struct LabelledSlider
{
    juce::Label label;
    ValueSlider slider;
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
        so a drag in progress keeps its gesture. The value box then shows the
        parameter's unit, and a double-click returns the parameter to its default.
    */
    void attach (KickModel& model, const juce::String& parameterId)
    {
        if (attachment != nullptr && attachedId == parameterId)
            return;

        attachment.reset();
        attachment = model.attachControl (parameterId, slider);
        attachedId = parameterId;
        ++attachmentsMade;

        if (auto* parameter = model.parameters.getParameter (parameterId))
        {
            slider.showUnit (parameter->getLabel());
            slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        }
    }

    void detach()
    {
        attachment.reset();
        attachedId = {};
        slider.setDoubleClickReturnValue (false, 0.0);
    }
};
} // namespace ombrel::editor::widgets
