#pragma once

#include "PresetTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/RecordingDesktop.h"
#include "editor/browsers/PresetBrowser.h"
#include "plugin/KickLibrary.h"
#include "plugin/RenderVuru.h"
#include "presets/ParameterCatalogue.h"
#include "support/TemporaryFolder.h"
#include "theme/Theme.h"

#include <gtest/gtest.h>

namespace vurutest
{
/** A kick of the given name, style, Fundamental and Duration (factory values otherwise). */
inline ombrel::Kick userKick (const juce::String& name, const juce::String& style, float fundamentalHz, float durationMs)
{
    ombrel::Kick kick;
    kick.name = name;
    kick.style = style;
    kick.values = ombrel::presetSettings (4);
    kick.values[ombrel::sp::fundamental] = fundamentalHz;
    kick.values[ombrel::sp::duration] = durationMs;
    kick.presetClick = { 0.5f, 1200.0f, 0.5f, 0.5f, 1.0f, 30.0f, 0.0f };
    return kick;
}

/** A preset browser over a real processor, with a library folder of its own, the
    recording desktop, cheap factory thumbnails and counted user-kick renders.
*/
struct UserKicksFixture : testing::Test
{
    Processor processor;
    studio::Theme theme;
    RecordingDesktop desktop;
    vuru::test::TemporaryFolder folder;
    juce::StringArray kickRenders; // the user kicks rendered, by name
    std::unique_ptr<ombrel::editor::browsers::PresetBrowser> browser;

    juce::File libraryFolder() const { return folder / "Library"; }
    KickLibrary library() const { return KickLibrary (libraryFolder()); }

    /** Saves a kick into the library as another copy of the plug-in would. */
    juce::File saveByHand (const ombrel::Kick& kick) const
    {
        const auto result = library().save (kick);
        EXPECT_EQ (result.outcome, KickLibrary::Outcome::done) << kick.name;
        return result.file;
    }

    ombrel::editor::browsers::PresetBrowser& make()
    {
        using ombrel::editor::browsers::PresetBrowser;
        processor.prepareToPlay (48000.0, 512);
        browser = std::make_unique<PresetBrowser> (
            processor, PresetBrowser::loadInto (processor),
            [] (int)
            {
                juce::AudioBuffer<float> b (1, 320);
                b.clear();
                return b;
            },
            libraryFolder());
        browser->setKickFunctions (PresetBrowser::loadKickInto (processor),
                                   [this] (const ombrel::Kick& kick)
                                   {
                                       kickRenders.add (kick.name);
                                       return renderKick (processor.model, kick, 4800, ombrel::defaultNote);
                                   });
        browser->setLookAndFeel (&theme);
        browser->setBounds (0, 0, 660, 601);
        pumpMessages();
        processor.parameters.copyState();
        processor.undoManager.clearUndoHistory();
        return *browser;
    }

    void TearDown() override { closeBrowser (browser); }

    /** The listed kicks' names, "user:" before a user kick's. */
    juce::StringArray listed() const
    {
        juce::StringArray names;

        for (const auto& entry : browser->getEntries())
            names.add (entry.key.isFactory() ? entry.name : "user:" + entry.name);

        return names;
    }

    juce::String selected() const
    {
        const auto entry = browser->selectedEntry();
        return ! entry.has_value() ? juce::String ("(none)") : (entry->key.isFactory() ? entry->name : "user:" + entry->name);
    }

    void search (const juce::String& text)
    {
        browser->getSearchField().setText (text, true);
        pumpMessages();
    }

    /** Selects a row by its listed() text. */
    void select (const juce::String& label)
    {
        const int row = listed().indexOf (label);
        ASSERT_GE (row, 0) << label;
        browser->getList().selectRow (row);
        pumpMessages();
    }
};
} // namespace vurutest
