#include "PageModel.h"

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
        case pitchPage: return 37;
        case bodyPage: return 45;
        case drivePage: return 53;
        default: return -1;
    }
}

View compute (int page, int driveLayer, int gainBand, bool sourcePlaysWav) noexcept
{
    constexpr int h = hiddenRow;
    View view;

    view.driveLayerBox = page == drivePage;
    view.gainBandBox = page == gainPage;
    view.presetClickButton = page == clickPage;
    view.removeBandButton = page == gainPage;
    view.envelopeControls = envelopeBase (page) >= 0;

    switch (page)
    {
        case pitchPage: view.rows = { 0, 1, 2, h, h }; break;

        case bodyPage:
            // A WAV has no synthesised body: its length stands in for Duration and Body decay.
            view.rows = sourcePlaysWav ? std::array<int, 5>{ 72, h, 61, 62, h } : std::array<int, 5>{ 3, 4, 61, 62, h };
            break;

        case clickPage:
            view.rows = { 5, 6, 28, 29, 30 };
            view.muteIndex = 35;
            break;

        case gritPage:
            view.rows = { 7, 8, 33, 34, h };
            view.muteIndex = 36;
            break;

        case drivePage:
        {
            static constexpr std::array<std::array<int, 3>, 3> layers{ { { 9, 10, 19 }, { 20, 21, 22 }, { 23, 24, 25 } } };
            const auto& layer = layers[(size_t) juce::jlimit (0, 2, driveLayer)];
            view.rows = { layer[0], layer[1], layer[2], h, h };
            break;
        }

        case filterPage: view.rows = { 11, h, h, h, h }; break;
        case eqPage: view.rows = { 12, 13, h, h, h }; break;
        case clipPage: view.rows = { 14, 15, h, h, h }; break;

        case gainPage:
        {
            // Band 1 sits with the drive stages; bands 2 … 4 follow the point lists.
            const int band = juce::jlimit (1, 4, gainBand);
            const int time = band == 1 ? 16 : 3 * band + 57;
            view.rows = { time, time + 1, time + 2, h, h };
            break;
        }

        default: break;
    }

    return view;
}
} // namespace ombrel::editor::PageModel
