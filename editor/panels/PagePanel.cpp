// What the page area's buttons do to the kick: each change of a parameter is filed
// under a named undo step.

#include "PagePanel.h"

#include "plugin/ParameterTable.h"
#include "plugin/Processor.h"
#include "presets/ParameterCatalogue.h"

namespace ombrel::editor::panels
{
// Each tab's left and right edges come from the same integer division of tabSpan, so neighbouring
// tabs meet exactly 5 px apart whatever the rounding. The last tab's right edge is tabSpan − 5 =
// width − 1.
PagePanel::Layout PagePanel::layout (int width)
{
    Layout b;

    // The tabs tile the width and the last tab's gap, each followed by a 5 px gap.
    const int tabSpan = width + 4;

    for (int k = 0; k < numPages; ++k)
    {
        const int left = k * tabSpan / numPages;
        const int right = (k + 1) * tabSpan / numPages;
        b.pageButtons[(size_t) k] = { left, 0, right - left - 5, 28 };
    }

    for (int k = 0; k < numPageRows; ++k)
    {
        // Row 4 sits at y 121 and ends at 148, just above the bottom row's y of 149.
        const int y = 33 + 22 * k; // rows overlap by 5 px
        b.pageRows[(size_t) k] = { { 0, y, 109, 27 }, { 109, y, width - 109, 27 } };
    }

    // The bottom row is placed from the fixed height constant (177 − 28 = 149), not from the
    // component's actual height. Preview solo, Remove band and Envelope share the left slot, and
    // showPage's view flags decide which of them appear.
    const int y = height - 28;
    b.previewSoloButton = { 0, y, 106, 28 };
    b.removeBandButton = { 0, y, 106, 28 };
    b.envelopeToggle = { 0, y, 103, 28 };
    b.resetCurveButton = { 110, y, 106, 28 };
    b.muteLayerToggle = { 117, y, 114, 28 };
    b.presetClickButton = { 239, y, 106, 28 };
    b.resetSourceButton = { width - 116, y, 116, 28 };
    return b;
}

PagePanel::PagePanel (Processor& p) : processor (p)
{
    for (int k = 0; k < numPages; ++k)
    {
        pageButtons[(size_t) k].setButtonText (pageNames()[(size_t) k]);
        // Each tab captures its own index by value. Clicking a tab only tells the owner; the
        // highlight moves only when the owner calls showPage.
        pageButtons[(size_t) k].onClick = [this, k]
        {
            if (onPageChosen != nullptr)
                onPageChosen (k);
        };
    }

    for (auto& row : pageSliders)
        row.setStyle (76, 23);

    envelopeToggle.setButtonText ("Envelope");
    envelopeToggle.onClick = [this]
    {
        if (onEnvelopeToggled != nullptr)
            onEnvelopeToggled();
    };

    resetSourceButton.setButtonText ("Reset source");
    resetSourceButton.setTooltip ("Restore all settings for the selected preset or WAV. Undo restores your edits.");
    resetSourceButton.onClick = [this] { resetSource(); };
    resetCurveButton.setButtonText ("Reset curve");
    resetCurveButton.onClick = [this] { resetCurve(); };
    previewSoloButton.setButtonText ("Preview solo");
    previewSoloButton.onClick = [this] { previewSolo(); };
    muteLayerToggle.setButtonText ("Mute layer");
    presetClickButton.setButtonText ("Preset click");
    // This acts on the edit source stored by the last showPage, which is source 0 before any page
    // has been shown.
    presetClickButton.onClick = [this] { processor.model.restorePresetClick (shown.editSource); };
    removeBandButton.setButtonText ("Remove band");
    removeBandButton.onClick = [this] { removeGainBand(); };

    addAndShow (envelopeToggle, resetSourceButton, resetCurveButton, previewSoloButton, muteLayerToggle, presetClickButton,
                removeBandButton);
    addAndShowAll (pageButtons);

    // The page sliders show when a page uses them.
    for (auto& row : pageSliders)
    {
        // The sliders are added hidden; showPage makes visible only the rows its view uses.
        addChildComponent (row.label);
        addChildComponent (row.slider);
    }
}

void PagePanel::resized()
{
    const auto b = layout (getWidth());

    for (size_t k = 0; k < pageButtons.size(); ++k)
        pageButtons[k].setBounds (b.pageButtons[k]);

    for (size_t k = 0; k < pageSliders.size(); ++k)
    {
        pageSliders[k].label.setBounds (b.pageRows[k].label);
        pageSliders[k].slider.setBounds (b.pageRows[k].slider);
    }

    previewSoloButton.setBounds (b.previewSoloButton);
    removeBandButton.setBounds (b.removeBandButton);
    envelopeToggle.setBounds (b.envelopeToggle);
    resetCurveButton.setBounds (b.resetCurveButton);
    muteLayerToggle.setBounds (b.muteLayerToggle);
    presetClickButton.setBounds (b.presetClickButton);
    resetSourceButton.setBounds (b.resetSourceButton);
}

void PagePanel::showPage (const PageModel::View& view, const EditorState& state, int gainBand)
{
    // The state and band are kept so the button handlers, which run later, act on what is
    // currently shown.
    shown = state;
    shownGainBand = gainBand;
    auto& model = processor.model;

    presetClickButton.setVisible (view.presetClickButton);
    removeBandButton.setVisible (view.removeBandButton);

    const bool hasMute = view.muteIndex != PageModel::hiddenRow;
    muteLayerToggle.setVisible (hasMute);
    previewSoloButton.setVisible (hasMute);

    if (hasMute)
    {
        const auto id = ParameterIds::source (state.editSource, view.muteIndex);

        // Rebinding only when the id changes keeps a press in progress attached. Resetting first
        // destroys the old attachment before the new one is made, so two attachments never drive
        // the toggle at once.
        if (muteAttachment == nullptr || muteAttachedId != id)
        {
            muteAttachment.reset();
            muteAttachment = model.attachControl (id, muteLayerToggle);
            muteAttachedId = id;
        }
    }
    else
    {
        // With no mute on this page, the id is cleared so the next page that has one always binds
        // afresh.
        muteAttachment.reset();
        muteAttachedId = {};
    }

    envelopeToggle.setVisible (view.envelopeControls);
    resetCurveButton.setVisible (view.envelopeControls);

    // pageSliders is indexed by the view's row position, so the view must hold no more rows than
    // numPageRows.
    for (size_t k = 0; k < view.rows.size(); ++k)
    {
        auto& row = pageSliders[k];
        const int index = view.rows[k];

        if (index == PageModel::hiddenRow)
        {
            // A hidden row keeps its attachment; it only stops showing.
            row.label.setVisible (false);
            row.slider.setVisible (false);
            continue;
        }

        row.label.setText (parameterDescriptor (index).name, juce::dontSendNotification);
        row.label.setVisible (true);
        row.slider.setVisible (true);
        // The id pairs the edit source with the row's parameter index, so switching the edit
        // source rebinds every shown row.
        row.attach (model, ParameterIds::source (state.editSource, index));
    }

    // The highlight is set without notification so it fires no onClick and does not loop back into
    // onPageChosen.
    for (size_t k = 0; k < pageButtons.size(); ++k)
        pageButtons[k].setToggleState ((int) k == state.page, juce::dontSendNotification);
}

//==============================================================================
void PagePanel::previewSolo()
{
    // The preview id is a per-page base plus the edit source. Any page other than Click or Grit
    // previews nothing.
    if (shown.page == clickPage)
        processor.postPreview (previewClickSolo + shown.editSource);
    else if (shown.page == gritPage)
        processor.postPreview (previewGritSolo + shown.editSource);
}

void PagePanel::resetSource()
{
    auto& model = processor.model;
    const int source = shown.editSource;
    // The named edit is opened before any write, so all of the reset's parameter changes undo as
    // one step labelled with the source's letter.
    model.beginNamedEdit ("Reset source " + sourceLetter (source));
    model.resetSource (source, processor.loadSourceSample (source));
    model.flushParameters();
}

void PagePanel::resetCurve()
{
    auto& model = processor.model;
    model.beginNamedEdit ("Reset envelope");

    const int page = shown.page;
    const int source = shown.editSource;
    // Pitch and Body edit point graphs unless the Envelope toggle is on; every other page goes to
    // its envelope parameters.
    const bool pointGraph = (page == pitchPage || page == bodyPage) && ! envelopeToggle.getToggleState();

    if (pointGraph)
    {
        // A point time of −1 removes the point.
        const int first = page == pitchPage ? sp::pitchPointTime1 : sp::bodyPointTime1;

        // Eight point-time parameters starting at the first are set, which empties the whole
        // graph.
        for (int i = first; i < first + 8; ++i)
            model.setParameterValue (ParameterIds::source (source, i), -1.0f);

        return;
    }

    const int base = PageModel::envelopeBase (page);

    // A negative base means the page has no envelope. The named edit is already open but receives
    // no change.
    if (base < 0)
        return;

    // This restores the eight envelope parameters base … base + 7 to their table defaults.
    for (int i = base; i < base + 8; ++i)
        model.setParameterValue (ParameterIds::source (source, i), sourceParameterInfo (i).defaultValue);
}

void PagePanel::removeGainBand()
{
    auto& model = processor.model;
    model.beginNamedEdit ("Remove gain band");
    // Removing a band zeroes the gain of the band last passed to showPage (1 before any call);
    // gainBandGain turns that band number into a parameter index.
    model.setParameterValue (ParameterIds::source (shown.editSource, gainBandGain (shownGainBand)), 0.0f);
}
} // namespace ombrel::editor::panels
