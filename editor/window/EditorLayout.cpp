#include "EditorLayout.h"

#include "editor/panels/EditorPanels.h"

namespace ombrel::editor::window::EditorLayout
{
Bounds compute (int width, int height)
{
    using namespace panels;

    const int dx = juce::jmax (0, width - defaultWidth);
    const int dy = juce::jmax (0, height - defaultHeight);
    const int gy = dy * 55 / 100; // the waveform's share of the extra height

    Bounds b;

    b.header = { 0, 0, width, HeaderBar::height };
    b.logo = { 22, 7, 42, 42 };
    b.title = { 75, 8, 235, 30 };
    b.headerBar = b.header;

    // Left column: fixed, with the setup buttons along the bottom.
    b.sourceColumn = { 22, 63, SourceColumn::width, SourceColumn::minimumHeight + dy };
    b.morphFieldArea = SourceColumn::layout (b.sourceColumn.getHeight()).morphFieldArea + b.sourceColumn.getPosition();

    // Right column.
    const int right = 577 + dx;
    b.auditionBar = { 321, 63, right, AuditionBar::height };
    b.waveformArea = { 321, 102, right, 138 + gy };
    b.spectrumArea = { 321, 251 + gy, right, 124 + dy - gy };
    b.frequencyBar = { b.spectrumArea.getRight() - 10 - FrequencyBar::width, b.spectrumArea.getY() + 2, FrequencyBar::width,
                       FrequencyBar::height };
    b.editBar = { 321, 389 + dy, right, EditBar::height };
    b.pagePanel = { 321, 428 + dy, right, PagePanel::height };

    // Bottom band: the timeline, with its toggles along its top edge.
    b.timelineArea = { 22, 619 + dy, width - 44, 84 };
    b.timelineBar = { b.timelineArea.getRight() - 358, b.timelineArea.getY() + 1, TimelineBar::width, TimelineBar::height };
    return b;
}
} // namespace ombrel::editor::window::EditorLayout
