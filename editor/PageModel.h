#pragma once

#include <array>

/** The pages of the editor, shared by the window, its panels and its displays.
    Pure: any thread.
*/
namespace ombrel::editor
{
constexpr int numPages = 9;
constexpr int numPageRows = 5;

/** The pages, in tab order. */
enum Page
{
    pitchPage,
    bodyPage,
    clickPage,
    gritPage,
    drivePage,
    filterPage,
    eqPage,
    clipPage,
    gainPage
};

/** The tab texts, in page order. */
const std::array<const char*, numPages>& pageNames();
} // namespace ombrel::editor

/** What a page shows: which per-source parameter each of the five page sliders
    edits, and which of the page-dependent controls are visible. Pure: any thread.
*/
namespace ombrel::editor::PageModel
{
/** A row that shows nothing. */
constexpr int hiddenRow = -1;

struct View
{
    /** The per-source parameter index of each page-slider row, or hiddenRow. */
    std::array<int, numPageRows> rows{ hiddenRow, hiddenRow, hiddenRow, hiddenRow, hiddenRow };

    bool driveLayerBox = false; ///< only on "Drive"
    bool gainBandBox = false;   ///< only on "Gain"
    bool presetClickButton = false;
    bool removeBandButton = false;
    bool envelopeControls = false; ///< the Envelope toggle and Reset curve
    int muteIndex = hiddenRow;     ///< Mute click or Mute grit: the mute toggle and Preview solo show
};

/** The first of a page's eight envelope parameters (five levels, then three
    times): the pitch envelope on "Pitch", the amplitude envelope on "Body", the
    drive envelope on "Drive"; −1 elsewhere.
*/
int envelopeBase (int page) noexcept;

/** The view of a page. driveLayer is 0 … 2 (clamped), gainBand 1 … 4 (clamped),
    sourcePlaysWav whether the edit source holds a WAV.
*/
View compute (int page, int driveLayer, int gainBand, bool sourcePlaysWav) noexcept;
} // namespace ombrel::editor::PageModel
