#include "PageModel.h"

namespace PageModel
{
int envelopeBase (int page) noexcept
{
    switch (page)
    {
        case EditorLayout::pitchPage: return 37;
        case EditorLayout::bodyPage: return 45;
        case EditorLayout::drivePage: return 53;
        default: return -1;
    }
}

View compute (int page, int driveLayer, int gainBand, bool sourcePlaysWav) noexcept
{
    constexpr int h = hiddenRow;
    View view;

    view.driveLayerBox = page == EditorLayout::drivePage;
    view.gainBandBox = page == EditorLayout::gainPage;
    view.presetClickButton = page == EditorLayout::clickPage;
    view.removeBandButton = page == EditorLayout::gainPage;
    view.envelopeControls = envelopeBase (page) >= 0;

    switch (page)
    {
        case EditorLayout::pitchPage: view.rows = { 0, 1, 2, h, h }; break;

        case EditorLayout::bodyPage:
            // A WAV has no synthesised body: its length stands in for Duration and Body decay.
            view.rows = sourcePlaysWav ? std::array<int, 5>{ 72, h, 61, 62, h } : std::array<int, 5>{ 3, 4, 61, 62, h };
            break;

        case EditorLayout::clickPage:
            view.rows = { 5, 6, 28, 29, 30 };
            view.muteIndex = 35;
            break;

        case EditorLayout::gritPage:
            view.rows = { 7, 8, 33, 34, h };
            view.muteIndex = 36;
            break;

        case EditorLayout::drivePage:
        {
            static constexpr std::array<std::array<int, 3>, 3> layers{ { { 9, 10, 19 }, { 20, 21, 22 }, { 23, 24, 25 } } };
            const auto& layer = layers[(size_t) juce::jlimit (0, 2, driveLayer)];
            view.rows = { layer[0], layer[1], layer[2], h, h };
            break;
        }

        case EditorLayout::filterPage: view.rows = { 11, h, h, h, h }; break;
        case EditorLayout::eqPage: view.rows = { 12, 13, h, h, h }; break;
        case EditorLayout::clipPage: view.rows = { 14, 15, h, h, h }; break;

        case EditorLayout::gainPage:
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
} // namespace PageModel
