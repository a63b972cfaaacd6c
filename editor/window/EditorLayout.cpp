#include "EditorLayout.h"

namespace ombrel::editor::window::EditorLayout
{
Bounds compute (int width, int height, int page)
{
    using R = juce::Rectangle<int>;

    const int dx = juce::jmax (0, width - defaultWidth);
    const int dy = juce::jmax (0, height - defaultHeight);
    const int gy = dy * 55 / 100; // the waveform's share of the extra height

    Bounds b;

    b.header = { 0, 0, width, 55 };
    b.logo = { 22, 7, 42, 42 };
    b.title = { 75, 8, 235, 30 };

    // Left column: fixed.
    b.sourceBoxes = { R (22, 63, 135, 28), R (164, 63, 135, 28), R (22, 95, 135, 28), R (164, 95, 135, 28) };
    b.morphLayoutBox = { 22, 129, 277, 25 };
    b.morphFieldArea = { 22, 161, 277, 101 };

    for (int k = 0; k < numShownGlobalSliders; ++k)
    {
        const int y = 274 + 31 * k;
        b.globalRows[(size_t) k] = { { 22, y, 109, 27 }, { 131, y, 168, 27 } };
    }

    for (int i = 0; i < 5; ++i)
        b.globalToggles[(size_t) i] = { i % 2 == 0 ? 22 : 161, 434 + 29 * (i / 2), 139, 27 };

    b.sweepTime = { { 22, 518, 73, 26 }, { 95, 518, 98, 26 } };
    b.sweepButton = { 199, 518, 100, 26 };
    b.sweepMax = { { 22, 548, 109, 27 }, { 131, 548, 168, 27 } };
    b.saveSetupButton = { 22, 578 + dy, 130, 28 };
    b.loadSetupButton = { 161, 578 + dy, 138, 28 };

    // Right column.
    b.browsePresetsButton = { 321, 12, 131, 36 };
    b.wavLibraryButton = { 461, 12, 112, 36 };
    b.themeButton = { width - 108, 12, 86, 36 };

    for (int k = 0; k < 5; ++k)
        b.auditionButtons[(size_t) k] = { 321 + 43 * k, 63, 39, 28 };

    b.previewButton = { 545, 63, 72, 28 };
    b.randomButton = { 625, 63, 72, 28 };
    b.saveWavButton = { 714 + dx, 63, 88, 28 };
    b.dragWave = { 809 + dx, 63, 89, 28 };

    b.waveformArea = { 321, 102, 577 + dx, 138 + gy };
    b.spectrumArea = { 321, 251 + gy, 577 + dx, 124 + dy - gy };
    b.tiltToggle = { 648 + dx, 253 + gy, 117, 20 };
    b.spectrumRangeBox = { 769 + dx, 253 + gy, 119, 20 };

    b.editSourceBox = { 321, 389 + dy, 144, 27 };
    b.zoomBox = { 475, 389 + dy, 134, 27 };
    b.undoButton = { 620, 389 + dy, 58, 27 };
    b.redoButton = { 684, 389 + dy, 58, 27 };
    b.driveLayerBox = { 762 + dx, 389 + dy, 136, 27 };
    b.gainBandBox = b.driveLayerBox;

    b.historyButton = (page == drivePage || page == gainPage) ? R (582, 12, 84, 36) : b.driveLayerBox;

    // The tabs tile 581 + dx pixels, each followed by a 5 px gap.
    const int tabSpan = 581 + dx;

    for (int k = 0; k < numPages; ++k)
    {
        const int left = k * tabSpan / numPages;
        const int right = (k + 1) * tabSpan / numPages;
        b.pageButtons[(size_t) k] = { 321 + left, 428 + dy, right - left - 5, 28 };
    }

    for (int k = 0; k < numPageRows; ++k)
    {
        const int y = 461 + dy + 22 * k; // rows overlap by 5 px
        b.pageRows[(size_t) k] = { { 321, y, 109, 27 }, { 430, y, 468 + dx, 27 } };
    }

    b.previewSoloButton = { 321, 577 + dy, 106, 28 };
    b.removeBandButton = { 321, 577 + dy, 106, 28 };
    b.envelopeToggle = { 321, 577 + dy, 103, 28 };
    b.resetCurveButton = { 431, 577 + dy, 106, 28 };
    b.muteLayerToggle = { 438, 577 + dy, 114, 28 };
    b.presetClickButton = { 560, 577 + dy, 106, 28 };
    b.resetSourceButton = { 782 + dx, 577 + dy, 116, 28 };

    // Bottom band: the timeline, with its toggles along its top edge.
    const int top = 619 + dy;
    const int right = width - 22;
    b.timelineArea = { 22, top, width - 44, 84 };

    for (int k = 0; k < 4; ++k)
        b.includeToggles[(size_t) k] = { right - 358 + 44 * k, top + 1, 42, 23 };

    b.pingPongToggle = { right - 175, top + 1, 94, 23 };
    b.loopToggle = { right - 77, top + 1, 68, 23 };

    return b;
}
} // namespace ombrel::editor::window::EditorLayout
