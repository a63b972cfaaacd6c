#pragma once

#include "editor/EditorTestSupport.h"
#include "editor/browsers/PresetBrowser.h"
#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

namespace vurutest
{
/** The factory preset of this name; a test failure and −1 when there is none. */
inline int presetNamed (const juce::String& name)
{
    for (int p = 0; p < ombrel::numFactoryPresets; ++p)
        if (name == ombrel::factoryPresets[(size_t) p].name)
            return p;

    ADD_FAILURE() << "no preset " << name;
    return -1;
}

/** The names of factory presets, in the order given. */
inline juce::StringArray presetNames (const std::vector<int>& presets)
{
    juce::StringArray names;

    for (auto p : presets)
        names.add (ombrel::factoryPresets[(size_t) p].name);

    return names;
}
/** Lets a test's preset browser go: its look-and-feel first (the theme outlives it),
    then the browser, then the messages it left.
*/
inline void closeBrowser (std::unique_ptr<ombrel::editor::browsers::PresetBrowser>& browser)
{
    if (browser != nullptr)
        browser->setLookAndFeel (nullptr);

    browser.reset();
    pumpMessages();
}
} // namespace vurutest
