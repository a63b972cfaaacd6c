/*
 * Maps a page index to what the editor shows: the tab names, the first envelope parameter of a
 * page, and a View naming the per-source parameter behind each of the five page sliders, plus
 * flags for the page-dependent controls. compute sets the flags from the page alone, then a switch
 * fills the rows, reading the drive layer, the gain band or the WAV state only on the pages that
 * depend on them. Nothing is kept between calls apart from the static name table, so calls may
 * come in any order.
 */
#include "PageModel.h"

#include "presets/ParameterCatalogue.h"

#include <juce_core/juce_core.h>

namespace ombrel::editor
{
const std::array<const char*, numPages>& pageNames()
{
    static const std::array<const char*, numPages> names{ "Pitch",  "Body", "Click", "Grit", "Drive",
                                                          "Filter", "EQ",   "Clip",  "Gain" };
    return names;
}
} // namespace ombrel::editor

namespace ombrel::editor::PageModel
{
int envelopeBase (int page) noexcept
{
    switch (page)
    {
        case pitchPage: return sp::pitchEnvelope;
        case bodyPage: return sp::amplitudeEnvelope;
        case drivePage: return sp::driveEnvelope;
        default: return -1;
    }
}

View compute (int page, int driveLayer, int gainBand, bool sourcePlaysWav) noexcept
{
    // Each row a page leaves unused must hold hiddenRow; the short alias keeps the five-entry row
    // lists aligned.
    constexpr int h = hiddenRow;
    using Rows = std::array<int, numPageRows>;
    View view;

    view.driveLayerBox = page == drivePage;
    view.gainBandBox = page == gainPage;
    view.presetClickButton = page == clickPage;
    view.removeBandButton = page == gainPage;
    // Only Pitch, Body and Drive have a non-negative envelope base, so only those pages show the
    // Envelope toggle and Reset curve.
    view.envelopeControls = envelopeBase (page) >= 0;

    switch (page)
    {
        case pitchPage: view.rows = { sp::fundamental, sp::startPitch, sp::pitchFall, h, h }; break;

        case bodyPage:
            // A WAV has no synthesised body: its length stands in for Duration and Body decay.
            view.rows = sourcePlaysWav ? Rows{ sp::wavDuration, h, sp::tailFade, sp::fadeCurve, h }
                                       : Rows{ sp::duration, sp::bodyDecay, sp::tailFade, sp::fadeCurve, h };
            break;

        case clickPage:
            view.rows = { sp::clickLevel, sp::clickColour, sp::clickStart, sp::clickCut, sp::clickTame };
            // muteIndex is set only on Click and Grit; every other page keeps hiddenRow and shows
            // no mute toggle.
            view.muteIndex = sp::muteClick;
            break;

        case gritPage:
            view.rows = { sp::gritLevel, sp::gritColour, sp::gritDuration, sp::gritFade, h };
            view.muteIndex = sp::muteGrit;
            break;

        case drivePage:
        {
            static constexpr std::array<std::array<int, 3>, 3> layers{ { { sp::drive, sp::driveDecay, sp::driveStyle },
                                                                         { sp::drive2, sp::driveDecay2, sp::driveStyle2 },
                                                                         { sp::drive3, sp::driveDecay3, sp::driveStyle3 } } };
            // The clamp lets any int index the table: driveLayer 5 selects the third layer
            // (drive3, driveDecay3, driveStyle3) and −1 selects the first.
            const auto& layer = layers[(size_t) juce::jlimit (0, 2, driveLayer)];
            view.rows = { layer[0], layer[1], layer[2], h, h };
            break;
        }

        case filterPage: view.rows = { sp::lowPass, h, h, h, h }; break;
        case eqPage: view.rows = { sp::eqFrequency, sp::eqGain, h, h, h }; break;
        case clipPage: view.rows = { sp::clipCeiling, sp::clipCharacter, h, h, h }; break;

        case gainPage:
        {
            view.rows = { gainBandTime (gainBand), gainBandGain (gainBand), gainBandWidth (gainBand), h, h };
            break;
        }

        // An unknown page keeps the View's defaults: every row hidden, every flag false and no
        // mute index.
        default: break;
    }

    return view;
}
} // namespace ombrel::editor::PageModel
