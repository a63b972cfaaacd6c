#pragma once

namespace ombrel::editor::displays
{
/** The editor's own view choices the displays depend on (none of them parameters):
    the page, the edited and auditioned sources, and the display boxes.
*/
struct DisplayViewState
{
    int page = 0;
    int editSource = 0;       // 0 … 3
    int previewSelection = 0; // 0 the mix, 1 … 4 source A … D
    int zoomId = 1;
    int spectrumRangeId = 2;
    int gainBand = 1; // 1 … 4
    bool tilt = false;
    int driveLayer = 0;         // 0 … 2
    bool envelopeShown = false; // the Envelope toggle
};
} // namespace ombrel::editor::displays
