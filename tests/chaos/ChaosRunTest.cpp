// A long randomized session: an audio thread plays random blocks with notes and
// automation (NaN, infinities and values outside 0 … 1 among them) while the message
// thread opens and closes the editor, clicks, drags, scrolls and types in its
// windows, drops files, saves and restores state, undoes, damages the per-user files
// and changes the sample rate. After every step: the output so far was finite and
// within ±1, every parameter holds a finite value inside its range, the undo history
// stays bounded, and now and then the state survives a round trip through a fresh
// instance byte for byte. A watchdog ends the process when a step hangs.
//
// VURU_CHAOS_SEED picks the inputs (the same seed gives the same inputs), and either
// VURU_CHAOS_STEPS (default 700) or VURU_CHAOS_MINUTES bounds the run.

#include "common/LibraryFolder.h"
#include "editor/window/Editor.h"
#include "plugin/KickLibrary.h"
#include "plugin/Processor.h"

#include "ChaosDesktop.h"
#include "ChaosHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
using namespace chaos;

// Reads a whole number from the environment, falling back when the variable is unset or empty.
// Text that is set but is not a number is not replaced by the fallback; it gets whatever the
// framework's integer reading gives for it.
juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr && *text != 0 ? juce::String (text).getLargeIntValue() : fallback;
}

// Runs the message loop for up to the given time, so that timers, repaints and posted messages
// raised by a step are handled before the next step.
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Ends the process when the message thread stops coming back: a livelock or a
    dead lock fails the run instead of stalling CI until its time limit.
*/
class Watchdog
{
public:
    // The thread starts in the body, after every member is initialised, because the thread reads
    // `done`, `step`, `what` and `lastBeat` at once.
    explicit Watchdog (int limitSeconds) : limitMs (limitSeconds * 1000)
    {
        thread = std::thread ([this] { watch(); });
    }

    // `watch` looks at `done` only between its 200 ms sleeps, so joining can wait up to that long.
    ~Watchdog()
    {
        done = true;
        thread.join();
    }

    // Called on the message thread around each step. `what` keeps only the pointer, so the label
    // must outlive the step; the string literals returned by `Session::step` do.
    void beat (int stepNumber, const char* action)
    {
        step = stepNumber;
        what = action;
        lastBeat = juce::Time::getMillisecondCounter();
    }

private:
    // Polls every 200 ms, so with a limit of 120 s the process ends between 120 and about 120.2 s
    // after the last beat. It aborts instead of failing a test because the stuck message thread
    // could not report a failure. The unsigned subtraction stays correct when the millisecond
    // counter wraps around.
    void watch()
    {
        while (! done)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));

            if (juce::Time::getMillisecondCounter() - lastBeat.load() > (juce::uint32) limitMs)
            {
                std::fprintf (stderr, "chaos: step %d (%s) did not return within %d s\n", step.load(), what.load(),
                              limitMs / 1000);
                std::fflush (stderr);
                std::abort();
            }
        }
    }

    const int limitMs;
    std::atomic<bool> done{ false };
    std::atomic<int> step{ 0 };
    std::atomic<const char*> what{ "start" };
    // Starts at construction time, so a first step that never beats is still timed from the start.
    std::atomic<juce::uint32> lastBeat{ juce::Time::getMillisecondCounter() };
    std::thread thread;
};

/** The visible top-level windows: the editor, its tool windows, menus, dialogs. */
juce::Array<juce::Component*> windows()
{
    // Only components that are showing and have a peer are listed, because every injected mouse,
    // wheel and key event goes through a peer.
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && c->getPeer() != nullptr)
            found.add (c);

    return found;
}

// Each modifier has its own independent chance: shift 1 in 4, ctrl 1 in 8 and alt 1 in 12, so all
// three together come 1 in 384 times.
juce::ModifierKeys randomModifiers (juce::Random& random)
{
    int flags = 0;

    if (random.nextInt (4) == 0)
        flags |= juce::ModifierKeys::shiftModifier;
    if (random.nextInt (8) == 0)
        flags |= juce::ModifierKeys::ctrlModifier;
    if (random.nextInt (12) == 0)
        flags |= juce::ModifierKeys::altModifier;

    return juce::ModifierKeys (flags);
}

/** The session itself: one processor, its editor now and then, and the steps. */
class Session
{
public:
    // Members are built in declaration order: random, desktop, processor, audio, editor. So
    // `processor` exists before `audio` takes it, and each random source gets its own seed (seed,
    // seed + 1, seed + 2).
    explicit Session (juce::int64 seed) :
        random (seed),
        desktop (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vuru-chaos-files"), seed + 1),
        audio (processor, seed + 2)
    {
        // The processor is prepared before the audio thread starts calling it.
        processor.prepareToPlay (48000.0, 2048);
        audio.startThread();
    }

    // The audio thread is stopped, with up to 10 s allowed, before the editor goes, so no block is
    // being processed while the session is torn down.
    ~Session()
    {
        audio.stopThread (10000);
        closeEditor();
    }

    // Picks one action from a roll of 0 to 99. The weights are mouse 30, wheel 6, keys 10, host
    // change 12, state 4, editor 4, drop 3, named edit 8, damaged user files 3, sample rate 2,
    // dismiss 2, kick file 4, and "listen" 12. "listen" does nothing, so the audio thread just
    // keeps playing. The returned literal becomes the watchdog's label.
    const char* step()
    {
        const int roll = random.nextInt (100);

        if (roll < 30)
            return mouseGesture();
        if (roll < 36)
            return wheel();
        if (roll < 46)
            return keys();
        if (roll < 58)
            return hostChange();
        if (roll < 62)
            return stateRoundTrip();
        if (roll < 66)
            return openOrCloseEditor();
        if (roll < 69)
            return dropFile();
        if (roll < 77)
            return namedEdit();
        if (roll < 80)
            return damageUserFiles();
        if (roll < 82)
            return changeSampleRate();
        if (roll < 84)
            return dismissMenusAndDialogs();
        if (roll < 88)
            return kickFile();
        return "listen";
    }

    /** What must hold after every step. */
    void check (int stepNumber)
    {
        SCOPED_TRACE ("after step " + juce::String (stepNumber));
        // An empty string means the audio thread recorded no failure. Because this is an ASSERT, a
        // recorded failure ends the check before the parameter checks run.
        ASSERT_EQ (audio.failure(), juce::String());

        // Both views of each parameter are checked: the normalised value the host sees must lie in
        // 0 … 1, and the raw value read through the state tree must lie inside the parameter's own
        // range.
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            const auto normalised = ranged->getValue();
            ASSERT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f)
                << ranged->paramID << " holds " << normalised;

            const auto raw = processor.parameters.getRawParameterValue (ranged->paramID)->load();
            const auto& range = ranged->getNormalisableRange();
            ASSERT_TRUE (std::isfinite (raw) && raw >= range.start && raw <= range.end) << ranged->paramID << " reads " << raw;
        }

        // The undo history must stay within its byte bound after every step.
        ASSERT_LE (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), maxUndoUnits);
    }

    /** What the session reached, for the run's summary. */
    juce::String summary() const
    {
        return juce::String (editorOpenings) + " editor openings, " + juce::String (windowsSeen) + " windows besides the editor, "
               + juce::String (desktop.choosers) + " choosers, " + juce::String (desktop.warnings) + " warnings, "
               + juce::String (desktop.drags) + " drags out, " + juce::String (kicksLoaded) + " kicks loaded, "
               + juce::String (kicksRefused) + " kick files refused, "
               + juce::String (processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands()) + " undo units";
    }

    /** How much sound the run made, so that a run that silenced the instrument fails. */
    juce::int64 nonSilentBlocks() const { return audio.nonSilentBlocks.load(); }
    // Counts the round trips compared in this session; the test adds these up and requires at
    // least one over the run.
    int stateChecks = 0;

private:
    // The history drops its oldest steps beyond its byte limit; the newest step may
    // still hold a change of every parameter (16 bytes each) on top.
    static constexpr int maxUndoUnits = KickModel::historyBytes + 16 * 1024;

    // Presses on a random point of a random window, moves 0 to 5 times and releases. One time in
    // five the press is repeated at the last point, giving two clicks.
    const char* mouseGesture()
    {
        const auto targets = windows();

        if (targets.isEmpty())
            return "mouse (no window)";

        auto* window = targets[random.nextInt (targets.size())];
        auto* peer = window->getPeer();
        // Counts gestures aimed at windows other than the editor.
        windowsSeen += window != editor.get() ? 1 : 0;
        const auto bounds = window->getLocalBounds();
        auto at = [&]
        {
            return juce::Point<float> ((float) random.nextInt (juce::jmax (1, bounds.getWidth())),
                                       (float) random.nextInt (juce::jmax (1, bounds.getHeight())));
        };

        // The global modifier state is set so that components reading it agree with the injected
        // events. It is cleared at the end so later steps do not inherit it.
        juce::ModifierKeys::currentModifiers = randomModifiers (random);
        // The right button is used one time in six, otherwise the left.
        const auto button =
            random.nextInt (6) == 0 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const auto held = juce::ModifierKeys::currentModifiers.withFlags (button);
        auto position = at();
        auto time = juce::Time::currentTimeMillis();
        // An event can close or delete the window, for example when a menu item runs. Before each
        // event `send` checks that the window still exists and still has the same peer, and drops
        // the event if not.
        juce::Component::SafePointer<juce::Component> safe (window);

        auto send = [&] (juce::Point<float> p, juce::ModifierKeys mods)
        {
            if (safe != nullptr && safe->getPeer() == peer)
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                        juce::MouseInputSource::defaultPressure, 0.0f, time);
        };

        // Runs twice one time in five, otherwise once.
        for (int clicks = random.nextInt (5) == 0 ? 2 : 1; --clicks >= 0;)
        {
            // A move without buttons comes first, then the press at the same point.
            send (position, juce::ModifierKeys::currentModifiers);
            send (position, held);

            for (int moves = random.nextInt (6); --moves >= 0;)
            {
                // Half the time the pointer jumps to a new random point; otherwise it shifts by
                // -20 to 20 on each axis, which can take it outside the window.
                position = random.nextBool() ? at()
                                             : position
                                                   + juce::Point<float> ((float) random.nextInt (41) - 20.0f,
                                                                         (float) random.nextInt (41) - 20.0f);
                // Event times advance 16 ms per move, 40 ms before the release and 60 ms after it.
                time += 16;
                send (position, held);
            }

            time += 40;
            send (position, juce::ModifierKeys::currentModifiers);
            time += 60;
        }

        juce::ModifierKeys::currentModifiers = {};
        pump (random.nextInt (30));
        return "mouse";
    }

    const char* wheel()
    {
        const auto targets = windows();

        if (targets.isEmpty())
            return "wheel (no window)";

        auto* window = targets[random.nextInt (targets.size())];
        // Both wheel deltas lie in -0.5 … 0.5, in either direction.
        juce::MouseWheelDetails details{ random.nextFloat() - 0.5f, random.nextFloat() - 0.5f, false, false, false };
        const juce::Point<float> at ((float) random.nextInt (juce::jmax (1, window->getWidth())),
                                     (float) random.nextInt (juce::jmax (1, window->getHeight())));
        window->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(),
                                             details);
        pump (5);
        return "wheel";
    }

    const char* keys()
    {
        const auto targets = windows();

        if (targets.isEmpty())
            return "keys (no window)";

        static const int codes[] = { juce::KeyPress::spaceKey,
                                     juce::KeyPress::returnKey,
                                     juce::KeyPress::escapeKey,
                                     juce::KeyPress::leftKey,
                                     juce::KeyPress::rightKey,
                                     juce::KeyPress::upKey,
                                     juce::KeyPress::downKey,
                                     juce::KeyPress::deleteKey,
                                     juce::KeyPress::backspaceKey,
                                     juce::KeyPress::tabKey,
                                     juce::KeyPress::homeKey,
                                     juce::KeyPress::pageDownKey,
                                     'z',
                                     'y',
                                     'a',
                                     's',
                                     'k',
                                     '1',
                                     '9',
                                     '-',
                                     '.',
                                     'e' };
        auto* window = targets[random.nextInt (targets.size())];

        // Sends 1 to 4 key presses to one window.
        for (int n = 1 + random.nextInt (4); --n >= 0;)
        {
            const auto code = codes[random.nextInt ((int) std::size (codes))];
            const auto mods = randomModifiers (random);
            // Only codes 33 to 127 carry a character. The space key, code 32, and the navigation
            // keys are sent without one.
            const auto character = code < 128 && code > 32 ? (juce::juce_wchar) code : (juce::juce_wchar) 0;

            // The peer is checked again for each press because a key such as escape may close the
            // window. Once it is gone, the remaining presses are skipped.
            if (auto* peer = window->getPeer(); peer != nullptr && window->isShowing())
                peer->handleKeyPress (juce::KeyPress (code, mods, character));
            else
                break;
        }

        pump (5);
        return "keys";
    }

    const char* hostChange()
    {
        auto& parameters = processor.getParameters();
        auto* parameter = parameters[random.nextInt (parameters.size())];
        // Half the changes are wrapped in a gesture, as hosts do while automating.
        const bool gesture = random.nextBool();

        if (gesture)
            parameter->beginChangeGesture();

        setAsHostDoes (*parameter, hostileValue (random));

        if (gesture)
            parameter->endChangeGesture();

        pump (random.nextInt (10));
        return "host change";
    }

    // Saves the state, loads it into a new processor, saves that one again, and requires the same
    // bytes. It then sometimes feeds the state or a damaged copy back to the live processor.
    const char* stateRoundTrip()
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        {
            // A fresh instance reads it back and saves the same bytes.
            Processor fresh;
            fresh.setStateInformation (saved.getData(), (int) saved.getSize());
            juce::MemoryBlock again;
            fresh.getStateInformation (again);
            if (! (again == saved))
            {
                // The chunk is XML text after a short header: show where the two part.
                auto text = [] (const juce::MemoryBlock& chunk)
                {
                    // The first 8 bytes are skipped as the header; a chunk of 8 bytes or fewer
                    // gives empty text.
                    return chunk.getSize() > 8 ? juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8,
                                                                         (int) chunk.getSize() - 8)
                                               : juce::String();
                };
                const auto a = text (saved), b = text (again);
                int at = 0;
                // Finds the first character at which the two texts differ. `substring` clamps its
                // bounds, so the window shown is up to 160 characters even when the difference is
                // near either end.
                while (at < a.length() && at < b.length() && a[at] == b[at])
                    ++at;
                ADD_FAILURE() << "a state did not survive a round trip (" << saved.getSize() << " bytes, then " << again.getSize()
                              << "); first difference at " << at << ":\n  saved: " << a.substring (at - 80, at + 80)
                              << "\n  again: " << b.substring (at - 80, at + 80);
            }

            ++stateChecks;
        }

        // In equal thirds: restore the saved state unchanged, restore a damaged copy, or leave the
        // processor alone.
        switch (random.nextInt (3))
        {
            case 0: processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
            case 1:
            {
                // A damaged chunk: cut short or with bytes changed, restored while playing.
                auto damaged = saved;
                const auto size = damaged.getSize();

                if (random.nextBool())
                    damaged.setSize ((size_t) random.nextInt ((int) juce::jmax ((size_t) 1, size)));
                else
                    for (int n = 1 + random.nextInt (16); --n >= 0 && size > 0;)
                        static_cast<char*> (damaged.getData())[random.nextInt ((int) size)] = (char) random.nextInt (256);

                processor.setStateInformation (damaged.getData(), (int) damaged.getSize());
                break;
            }
            default: break;
        }

        pump (random.nextInt (20));
        return "state";
    }

    const char* openOrCloseEditor()
    {
        // An open editor is resized one time in three, to 700 … 1899 by 500 … 1199 pixels;
        // otherwise the editor is toggled.
        if (editor != nullptr && random.nextInt (3) == 0)
        {
            // The host resizes the window.
            editor->setSize (700 + random.nextInt (1200), 500 + random.nextInt (700));
            pump (20);
            return "resize editor";
        }

        if (editor != nullptr)
            closeEditor();
        else
        {
            editor.reset (processor.createEditor());
            ++editorOpenings;
            // Adding the editor to the desktop gives it a peer, so it shows up in `windows()` and
            // can receive injected events.
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }

        pump (50);
        return "open or close editor";
    }

    void closeEditor()
    {
        // Open menus are dismissed before the editor is deleted, and the pump lets messages posted
        // during teardown run.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pump (20);
    }

    const char* dropFile()
    {
        if (editor == nullptr)
            return "drop (no editor)";

        auto* peer = editor->getPeer();
        juce::ComponentPeer::DragInfo info;
        // One file, or two files one time in four, is dragged over the editor and dropped at a
        // random point, moving first and then dropping as a host does.
        info.files.add (desktop.pickFile().getFullPathName());

        if (random.nextInt (4) == 0)
            info.files.add (desktop.pickFile().getFullPathName());

        info.position = { random.nextInt (juce::jmax (1, editor->getWidth())),
                          random.nextInt (juce::jmax (1, editor->getHeight())) };
        peer->handleDragMove (info);
        peer->handleDragDrop (info);
        pump (20);
        return "drop";
    }

    const char* namedEdit()
    {
        auto& model = processor.model;

        // Nine choices with equal chances; choice 8 (the default) posts a preview note. The
        // argument ranges are source 0 … 3, slot 0 … 15, layout 0 … 2, and a 16-bit favourites
        // mask.
        switch (random.nextInt (9))
        {
            case 0: model.loadSource (random.nextInt (4), random.nextInt (16)); break;
            case 1: processor.undoManager.undo(); break;
            case 2: processor.undoManager.redo(); break;
            case 3: model.toggleSweep(); break;
            case 4: model.setMorphLayout (random.nextInt (3)); break;
            case 5: model.toggleIncluded (random.nextInt (4)); break;
            case 6: model.setFavouriteKicks (random.nextInt (1 << 16)); break;
            case 7: model.restorePresetClick (random.nextInt (4)); break;
            default: processor.postPreview (random.nextInt (32)); break;
        }

        pump (random.nextInt (20));
        return "named edit";
    }

    const char* damageUserFiles()
    {
        const auto library = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile ("Ombrel Vuru")
                                 .getChildFile ("Library");
        // Chooses one of two per-user files in the library folder.
        const auto file = library.getChildFile (random.nextBool() ? "Themes.xml" : "Wave folders.txt");

        // An existing file is damaged half the time by changing one random byte. Otherwise the
        // file is written afresh as noise.
        if (file.existsAsFile() && random.nextBool())
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);

            if (bytes.getSize() > 0)
                static_cast<char*> (bytes.getData())[random.nextInt ((int) bytes.getSize())] = (char) random.nextInt (256);

            file.replaceWithData (bytes.getData(), bytes.getSize());
        }
        else
        {
            library.createDirectory();
            juce::MemoryBlock noise;
            // Joins 0 to 199 pieces, each a 1 to 10 byte prefix of a fixed snippet; zero pieces
            // leave the file empty.
            for (int n = random.nextInt (200); --n >= 0;)
                noise.append ("<\0>&;\n\xff/ab\"", (size_t) 1 + (size_t) random.nextInt (10));
            file.replaceWithData (noise.getData(), noise.getSize());
        }

        return "damage user files";
    }

    /** Saves, loads, renames and removes user kicks, and loads damaged kick files,
        into random sources. A refusal must be one message naming the file.
    */
    const char* kickFile()
    {
        // Each scan refusal is checked, whatever action follows, to begin with the fixed prefix
        // that names the file.
        const KickLibrary library (getLibraryFolder());
        // The names include separators, a reserved device name, blanks only, dots, markup
        // characters, and two names that differ only in case.
        static const char* const names[] = { "Mine", "a/b", "a_b", "CON", "   ", "..", "Tief <&>", "mine" };
        const auto scan = library.scan();
        const auto anyKick = [&]
        {
            // With no kicks listed, this gives a path the scan did not find, so loading it has to
            // be refused.
            return scan.kicks.empty() ? library.folder().getChildFile ("none.vurukick")
                                      : scan.kicks[(size_t) random.nextInt ((int) scan.kicks.size())].file;
        };
        const int source = random.nextInt (4);

        for (const auto& refusal : scan.refusals)
            EXPECT_TRUE (refusal.startsWith ("The kick file \"")) << refusal;

        switch (random.nextInt (6))
        {
            case 0:
            {
                // Saves the source's kick under a random name. If the name is taken, the existing
                // kick is overwritten half the time.
                const auto kick = processor.model.kickOfSource (source, names[random.nextInt ((int) std::size (names))], "Punch");

                if (library.save (kick).outcome == KickLibrary::Outcome::nameTaken && random.nextBool())
                    library.overwrite (kick);

                return "save kick";
            }
            case 1:
            case 2:
            {
                const auto file = anyKick();
                // An empty message means the kick loaded. A refusal must quote the file's name.
                const auto message = loadKickFileIntoSource (processor.model, source, file);
                EXPECT_TRUE (message.isEmpty() || message.contains ("\"" + file.getFileName() + "\"")) << message;
                ++(message.isEmpty() ? kicksLoaded : kicksRefused);
                pump (random.nextInt (20));
                return "load kick";
            }
            case 3:
            {
                const auto file = anyKick();

                // Half the time the kick is renamed; otherwise it is marked or unmarked as a
                // favourite, or removed, each with a chance of one in four.
                if (random.nextBool())
                    library.rename (file, names[random.nextInt ((int) std::size (names))]);
                else if (random.nextBool())
                    library.setFavourite (file, random.nextBool());
                else
                    library.remove (file);

                return "rename or remove kick";
            }
            default:
            {
                // A kick file cut short or with bytes changed, in the library or dropped from elsewhere.
                auto bytes = kickFileBytes (processor.model.kickOfSource (random.nextInt (4), "Damaged", ""));

                if (random.nextBool())
                    bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()));
                else
                    for (int n = 1 + random.nextInt (8); --n >= 0;)
                        static_cast<char*> (bytes.getData())[random.nextInt ((int) bytes.getSize())] =
                            (char) random.nextInt (256);

                const auto folder =
                    random.nextBool() ? library.folder() : juce::File::getSpecialLocation (juce::File::tempDirectory);
                folder.createDirectory();
                const auto file = folder.getChildFile ("Damaged kick.vurukick");
                file.replaceWithData (bytes.getData(), bytes.getSize());
                const auto message = loadKickFileIntoSource (processor.model, source, file);
                // A refusal must begin with the prefix naming this exact file.
                EXPECT_TRUE (message.isEmpty() || message.startsWith ("The kick file \"Damaged kick.vurukick\" ")) << message;
                ++(message.isEmpty() ? kicksLoaded : kicksRefused);
                pump (random.nextInt (20));
                return "load damaged kick";
            }
        }
    }

    const char* changeSampleRate()
    {
        static constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 22050.0 };
        // The audio thread is paused around `prepareToPlay` so the processor is never prepared
        // while it is processing a block; the block size stays 2048.
        audio.pause();
        processor.prepareToPlay (rates[random.nextInt ((int) std::size (rates))], 2048);
        audio.resume();
        return "sample rate";
    }

    const char* dismissMenusAndDialogs()
    {
        juce::PopupMenu::dismissAllActiveMenus();

        // Index 0 is the topmost modal component; it is closed with result 0.
        if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            modal->exitModalState (0);

        pump (20);
        return "dismiss";
    }

    // Declaration order matters here, because the constructor's initialisers and the destructor
    // rely on it.
    juce::Random random;
    ChaosDesktop desktop;
    Processor processor;
    AudioThread audio;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int editorOpenings = 0, windowsSeen = 0, kicksLoaded = 0, kicksRefused = 0;
};

TEST (ChaosRun, ASessionSurvivesRandomHostAndUserInput)
{
    // The seed used when none is set.
    const auto seed = environmentNumber ("VURU_CHAOS_SEED", 20261217);
    const auto steps = (int) environmentNumber ("VURU_CHAOS_STEPS", 700);
    const auto minutes = environmentNumber ("VURU_CHAOS_MINUTES", 0);
    // With no minute budget, `endMs` is the current time, so the loop ends after the first
    // session.
    const auto endMs = juce::Time::getMillisecondCounterHiRes() + (double) minutes * 60000.0;
    std::printf ("chaos: seed %lld, %s\n", (long long) seed,
                 minutes > 0 ? (juce::String (minutes) + " minutes").toRawUTF8() : (juce::String (steps) + " steps").toRawUTF8());

    // Any single step or check that takes more than 120 s ends the process.
    Watchdog watchdog (120);
    int done = 0, sessionStates = 0;
    juce::int64 sounding = 0;

    // A long run plays one session after another, each from its own seed.
    for (auto sessionSeed = seed;; ++sessionSeed)
    {
        // Each session builds a new processor, a new editor state and a new audio thread.
        Session session (sessionSeed);

        // `done` counts steps over the whole run and is what the watchdog and checks report; `i`
        // counts steps within this session.
        for (int i = 0; i < steps; ++i, ++done)
        {
            // The first beat restarts the timer, so a hang inside `step` is reported as "step".
            // The second beat names the action, so a hang inside `check` shows which action came
            // before it.
            watchdog.beat (done, "step");
            const auto* action = session.step();
            watchdog.beat (done, action);
            session.check (done);

            // A failed ASSERT in `check` only leaves `check`. This test catches it and stops the
            // run, printing the session's seed and its own step index.
            if (testing::Test::HasFatalFailure())
            {
                std::printf ("chaos: failed at step %d of the session with seed %lld (%s)\n", i, (long long) sessionSeed, action);
                return;
            }
        }

        std::printf ("chaos: session %lld: %s\n", (long long) sessionSeed, session.summary().toRawUTF8());
        sounding += session.nonSilentBlocks();
        sessionStates += session.stateChecks;

        // The time budget is tested only between sessions. A session that has started runs all its
        // steps, so a timed run can go past its minutes by up to one session.
        if (minutes <= 0 || juce::Time::getMillisecondCounterHiRes() >= endMs)
            break;
    }

    std::printf ("chaos: %d steps, %d state round trips, %lld blocks with sound\n", done, sessionStates, (long long) sounding);
    // The count of blocks with sound is added up over every session, so this requires sound at
    // some point in the run.
    EXPECT_GT (sounding, 0) << "the instrument never sounded";
    EXPECT_GT (sessionStates, 0);
}
} // namespace
