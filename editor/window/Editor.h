#pragma once

#include "DesktopServices.h"
#include "TickPacer.h"
#include "editor/displays/EditorDisplays.h"
#include "editor/panels/EditorPanels.h"
#include "editor/panels/EditorState.h"
#include "editor/widgets/HistoryMenu.h"
#include "theme/Theme.h"

#include <array>

class Processor;

namespace studio
{
class ThemeDialog;
}

namespace ombrel::editor::browsers
{
class WavLibraryWindow;
class PresetBrowserWindow;
} // namespace ombrel::editor::browsers

namespace ombrel::editor::window
{
/** The plug-in's window: the panels (each owning its controls) and the displays on
    one resizable component, drawn in the user's colour theme. It keeps what the user
    is looking at (page, edit source, audition), from which the panels and the
    displays' view are set, the timer that keeps them in step, and the tool windows.

    Lifetime: the host creates and destroys it at any time; the processor outlives
    it. While it exists the processor captures its output for the analyser.
    Threads: message thread only.
*/
class Editor : public juce::AudioProcessorEditor,
               public juce::Timer,
               public juce::DragAndDropContainer,
               public juce::FileDragAndDropTarget
{
public:
    explicit Editor (Processor& processor);
    ~Editor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Keeps the panels in step with the processor (the sweep controls, the include
        toggles, the morph layout box, the source box texts and the audition buttons),
        notices a source's WAV changing, and lets the displays refresh. Nothing is
        repainted when nothing changed; the TickPacer sets the rate of the next ticks.
    */
    void timerCallback() override;

    /** How often the timer ticks (30 Hz at work, 10 Hz sweeping or resting). */
    const TickPacer& getTickPacer() const noexcept { return pacer; }

    /** Exactly one file whose name ends in ".wav", ".aif", ".aiff", ".flac" or the kick
        file extension ".vurukick" (any case).
    */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Loads a dropped sample or kick file into the source whose box lies under the
        drop point, otherwise into the edit source (a kick file as one "Load source"
        step); a refused file shows the "WAV import" or "Kick file" warning naming it.
    */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The source whose preset box contains a point (editor coordinates), or −1. */
    int sourceBoxAt (juce::Point<int> point) const;

    //==============================================================================
    /** Re-evaluates the page for the editor's state: which page controls show, and
        what the page sliders and the mute toggle are bound to (see PagePanel::showPage).
    */
    void refreshPageControls();

    /** Opens the theme button's menu. */
    void showThemeMenu();

    /** Opens the "Save colour template" form with the current colours. */
    void openThemeDialog();

    /** Remembers a theme in the themes file and applies it here, or warns when the
        file cannot be written.
    */
    bool applyAndSaveTheme (const studio::ThemeColours& choice, bool storeTemplate);

    /** The user's zoom, one of the theme menu's "Zoom" choices in percent: the whole
        editor is drawn that much larger (its layout keeps its own units) on top of
        any scale the host sets, and the host's window follows. Remembered for the
        user when `remember` is set.
    */
    void setZoom (int percent, bool remember);
    int getZoomPercent() const noexcept { return zoomPercent; }

    /** The host's scale for the display; the user's zoom is applied on top of it. */
    void setScaleFactor (float newScale) override;

    /** Opens the "Ombrel Vuru WAV Library" window (made on first use), centred on
        the editor; it keeps its state while hidden and goes with the editor.
    */
    void showWavLibrary();
    browsers::WavLibraryWindow* getWavLibraryWindow() const noexcept { return wavLibraryWindow.get(); }

    /** Opens the "Ombrel Vuru Presets" window, the same way. */
    void showPresetBrowser();
    browsers::PresetBrowserWindow* getPresetBrowserWindow() const noexcept { return presetBrowserWindow.get(); }

    /** The preset window, made (not shown) on first use: "Save kick…" saves the edit
        source, and the arrows beside the source boxes step through its list.
    */
    browsers::PresetBrowserWindow& presetBrowser();

    /** A left-button press on the background moves the host's window (Windows). */
    void mouseDown (const juce::MouseEvent&) override;

    //==============================================================================
    /** "Save setup" (save = true) or "Load setup": a file chooser, then the file. */
    void openSetupChooser (bool save);

    /** "Save WAV": a file chooser, then the kick of the current audition selection. */
    void openWavExportChooser();

    /** "Drag WAV": writes the kick into a new temporary file and drags it out. */
    bool dragKickOut();

    /** The history menu's items as they stand now (pending values flushed first). */
    std::vector<widgets::HistoryMenu::Item> currentHistoryItems();

    /** Opens the history menu on the "History" button. */
    void showHistoryMenu();

    /** What a history menu built with `numUndoSteps` undoable steps does with its result. */
    void historyItemChosen (int chosenItem, int numUndoSteps);

    //==============================================================================
    panels::EditorPanels& getPanels() noexcept { return editorPanels; }
    const panels::EditorState& getState() const noexcept { return state; }
    studio::Theme& getTheme() noexcept { return theme; }
    int getCurrentPage() const noexcept { return state.page; }
    int getEditSource() const noexcept { return state.editSource; }
    int getPreviewSelection() const noexcept { return state.audition; }
    bool getNeedsRefresh() const noexcept { return needsRefresh; }
    const juce::Image& getLogo() const noexcept { return logo; }
    studio::ThemeDialog* getThemeDialog() const noexcept;

    /** The waveform, spectrum, analyser, morph field and timeline. */
    displays::EditorDisplays& getDisplays() noexcept { return *displays; }

    /** The panel areas, as laid out. */
    juce::Rectangle<int> getMorphFieldArea() const noexcept { return morphFieldArea; }
    juce::Rectangle<int> getWaveformArea() const noexcept { return waveformArea; }
    juce::Rectangle<int> getSpectrumArea() const noexcept { return spectrumArea; }
    juce::Rectangle<int> getTimelineArea() const noexcept { return timelineArea; }

private:
    void connectPanels();
    void randomise();
    void selectPage (int page);
    void selectAudition (int selection);
    void editSourceChosen();
    void sweepStarting();
    void themeDialogFinished (int result);
    displays::DisplayViewState displayViewState() const;
    float parameterValue (const juce::String& id) const;
    void retime (int hz);

    Processor& processor;
    studio::Theme theme;
    juce::Image logo;
    panels::EditorPanels editorPanels;
    panels::EditorState state;

    juce::Rectangle<int> timelineArea, morphFieldArea, waveformArea, spectrumArea;
    bool needsRefresh = true;
    int displayedNote = 36;
    int zoomPercent = 100;
    float hostScale = 1.0f;
    TickPacer pacer;

    juce::Component::SafePointer<studio::ThemeDialog> themeDialog;
    std::unique_ptr<browsers::WavLibraryWindow> wavLibraryWindow; // drawn with the theme: declared after it
    std::unique_ptr<browsers::PresetBrowserWindow> presetBrowserWindow;
    ChooserSlot chooserSlot;
    std::unique_ptr<displays::EditorDisplays> displays;

    // A plug-in's window gets no tooltip window from its host: the editor shows the
    // tips of its own controls, drawn in the theme.
    juce::TooltipWindow tooltipWindow{ this, 700 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace ombrel::editor::window
