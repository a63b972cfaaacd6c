#pragma once

#include "editor/browsers/BrowserWindow.h"
#include "support/Artefacts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

/** What the real-window tests share: running the message loop, and input sent
    through a window's peer as the X server's events would arrive.
*/
namespace vurutest
{
/** Runs the message loop for a while: timers, posted messages and the X server's events. */
inline void pump (int milliseconds = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The modal component on top, or null. */
inline juce::Component* topModal()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
}

/** The modal component on top once one shows (the loop pumped meanwhile, for up to
    `limitMs`: a loaded machine can take a while to open a menu), or null.
*/
inline juce::Component* waitForModal (int limitMs = 3000)
{
    for (int waited = 0; topModal() == nullptr && waited < limitMs; waited += 20)
        pump (20);

    return topModal();
}

/** Puts a component on the desktop as a window with a title bar and shows it. */
inline void showAsWindow (juce::Component& component)
{
    component.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    component.setVisible (true);
    pump (200);
}

/** Shows a browser window over the editor and gives it the input focus, as a window
    manager would (a bare X server leaves a new window without focus).
*/
inline void showFocused (ombrel::editor::browsers::BrowserWindow& window, juce::Component& editor)
{
    window.showCentredOn (editor);
    pump (200);
    ASSERT_NE (window.getPeer(), nullptr);
    window.getPeer()->grabFocus();
    pump (200);
}

/** A mouse event at a point of a window (its own coordinates) at a time in ms. The
    framework takes Shift and the other keys from ModifierKeys::currentModifiers,
    so only the buttons of `mods` count here.
*/
inline void mouseThroughPeer (juce::ComponentPeer& peer, juce::Point<int> position, juce::ModifierKeys mods, juce::int64 timeMs)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, 0.0f, timeMs);
}

/** A key pressed in a window, then the loop pumped. */
inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (key);
    pump();
}

/** Types text into the window's focused component, one key at a time. */
inline void type (juce::Component& window, const juce::String& text)
{
    for (auto character : text)
        pressKey (window, juce::KeyPress ((int) character, juce::ModifierKeys(), character));
}
} // namespace vurutest
