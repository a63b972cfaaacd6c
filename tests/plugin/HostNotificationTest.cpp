// The host hears when the saved state changes where no parameter shows it (favourites,
// preset records, WAVs, a setup file), so it can offer to save the project; ordinary
// parameter changes, which it hears as such, never raise that flag.

#include "ProcessorTestSupport.h"

#include <functional>

using namespace ombrel;
using namespace vurutest;

namespace
{
/** Counts the processor's change reports that carry the non-parameter-state flag. */
struct ChangeCounter : juce::AudioProcessorListener
{
    // Counts only the reports that raise the non-parameter-state flag; the test expects at least
    // one for each case marked told and none for the others.
    int stateChanges = 0;

    // Parameter changes reach the host through their own callback and are not what this test
    // measures, so this required override does nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    // Other change reports, such as those carrying only parameter-info or program flags, pass
    // through uncounted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }
};

// One row of the table: prepare (skipped when nullptr) runs before listening starts, act runs
// while the counter listens, and told says whether a flagged report must follow.
struct NotificationCase
{
    const char* name;
    std::function<void (Processor&)> prepare;
    std::function<void (Processor&)> act;
    bool told;
    // When true, the test also checks that every parameter value after act equals its value
    // before.
    bool parametersStayEqual = false; ///< the change shows in no parameter at all
};

// Rows pair changes the host must hear of with look-alikes it must not: setting the same
// favourites again, ordinary parameter edits and a host restore all expect no flagged report.
const NotificationCase notificationCases[] = {
    { "a favourite added", nullptr, [] (Processor& p) { p.model.setFavouriteKicks (0b101); }, true, true },
    { "a favourite removed", [] (Processor& p) { p.model.setFavouriteKicks (0b101); },
      [] (Processor& p) { p.model.setFavouriteKicks (0b001); }, true, true },
    { "the same favourites again", [] (Processor& p) { p.model.setFavouriteKicks (0b101); },
      [] (Processor& p) { p.model.setFavouriteKicks (0b101); }, false, true },
    { "a WAV loaded", nullptr, [] (Processor& p) { p.model.loadWav (1, makeWave (0.3f, 4800)); }, true },
    { "a WAV swapped for one of the same length", [] (Processor& p) { p.model.loadWav (1, makeWave (0.3f, 4800)); },
      [] (Processor& p) { p.model.loadWav (1, makeWave (-0.5f, 4800)); }, true, true },
    { "a WAV reset to the preset", [] (Processor& p) { p.model.loadWav (1, makeWave (0.3f, 4800)); },
      [] (Processor& p) { p.model.loadSource (1, p.model.presetOfSource (1)); }, true },
    { "a WAV load undone", [] (Processor& p) { p.model.loadWav (2, makeWave (0.3f, 4800)); },
      [] (Processor& p) { p.undoManager.undo(); }, true },
    { "a WAV load redone",
      [] (Processor& p)
      {
          // The load is undone during prepare, so act has a step to redo.
          p.model.loadWav (2, makeWave (0.3f, 4800));
          p.undoManager.undo();
      },
      [] (Processor& p) { p.undoManager.redo(); }, true },
    { "a preset recorded for a source that already holds its values", nullptr, [] (Processor& p) { p.model.loadSource (3, 3); },
      true, true },
    { "a setup file with equal values but a WAV", nullptr,
      [] (Processor& p)
      {
          // Copy of the current state, with only its first sample slot changed, so applying it
          // leaves every parameter as it was.
          auto document = p.model.currentDocument();
          document.samples[0] = makeWave (0.1f, 4800);
          p.model.applyDocumentAsEdit (document, "Load setup");
      },
      true, true },
    { "a setup file equal to the state", nullptr,
      [] (Processor& p) { p.model.applyDocumentAsEdit (p.model.currentDocument(), "Load setup"); }, true, true },
    { "a parameter set by the editor", nullptr, [] (Processor& p) { p.model.setParameterValue ("g8", 0.4f); }, false },
    { "a parameter set by the host", nullptr,
      [] (Processor& p) { p.parameters.getParameter ("a3")->setValueNotifyingHost (0.7f); }, false },
    { "a named edit of parameters", nullptr, [] (Processor& p) { p.model.setMorphLayout (2); }, false },
    { "a parameter step undone", [] (Processor& p) { p.model.toggleIncluded (1); }, [] (Processor& p) { p.undoManager.undo(); },
      false },
    { "the host's own restore", nullptr,
      [] (Processor& p)
      {
          // The state comes from a second processor holding favourites and a sample, so this
          // restore also brings non-parameter state and still must not raise the flag.
          Processor other;
          other.model.setFavouriteKicks (0b11);
          other.installSourceSample (0, makeWave (0.2f, 480));
          juce::MemoryBlock chunk;
          other.getStateInformation (chunk);
          p.setStateInformation (chunk.getData(), (int) chunk.getSize());
      },
      false },
};
} // namespace

// Each case gets a fresh processor, so nothing one row does leaks into the next.
TEST (HostNotification, TheHostHearsOfEveryStateChangeNoParameterShows)
{
    for (const auto& c : notificationCases)
    {
        SCOPED_TRACE (c.name);
        Processor p;

        if (c.prepare)
            c.prepare (p);

        // Flushed before the listener is added, so anything prepare left pending lands outside the
        // counted window.
        p.model.flushParameters();
        ChangeCounter counter;
        p.addListener (&counter);
        // Snapshot taken after that flush, to compare against after act.
        const auto values = allParameterValues (p);

        c.act (p);
        // Flushed again while still listening, so changes act left pending are counted too.
        p.model.flushParameters();
        p.removeListener (&counter);

        // Any positive count passes; a change may be reported more than once.
        if (c.told)
            EXPECT_GE (counter.stateChanges, 1);
        else
            EXPECT_EQ (counter.stateChanges, 0);

        if (c.parametersStayEqual)
            EXPECT_EQ (allParameterValues (p), values) << "no parameter shows this change";
    }
}
