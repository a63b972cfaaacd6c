// The waveform panel's title: the played note while key tracking is on, and in the
// "Mix" audition view the source the panel edits.

#include "editor/window/EditorPainting.h"

#include <gtest/gtest.h>

using namespace ombrel::editor;

TEST (EditSourceTitle, NamesTheNoteAndInTheMixViewTheEditSource)
{
    struct Case
    {
        bool keyTracking;
        int note;
        int mixEditSource;
        const char* title;
    };

    const Case cases[] = {
        { false, 36, -1, "WAVEFORM" },
        { true, 36, -1, "WAVEFORM  /  MIDI C1" },
        { false, 36, 3, "WAVEFORM  /  EDITING D" },
        { false, 36, 0, "WAVEFORM  /  EDITING A" },
        { true, 48, 1, "WAVEFORM  /  MIDI C2  /  EDITING B" },
        { false, 36, 4, "WAVEFORM" }, // no such source
    };

    for (const auto& c : cases)
        EXPECT_EQ (window::EditorPainting::waveformTitle (c.keyTracking, c.note, c.mixEditSource), juce::String (c.title))
            << c.title;
}
