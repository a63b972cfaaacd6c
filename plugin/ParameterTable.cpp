#include "ParameterTable.h"

#include "presets/FactoryPresets.h"

namespace ombrel
{
namespace
{
    struct Row
    {
        const char* name;
        const char* unit;
        float minimum, maximum, defaultValue;
    };

    // Per-source indices 0 … 36 (the defaults are those of source A).
    // clang-format off
    const Row sourceRows[] = {
        { "Fundamental",     "Hz", 25.0f,   150.0f,   51.0f   },
        { "Start pitch",     "Hz", 40.0f,   1800.0f,  420.0f  },
        { "Pitch fall",      "ms", 1.0f,    150.0f,   23.0f   },
        { "Duration",        "ms", 40.0f,   2000.0f,  430.0f  },
        { "Body decay",      "",   0.06f,   0.9f,     0.27f   },
        { "Click level",     "",   0.0f,    1.0f,     0.22f   },
        { "Click colour",    "Hz", 300.0f,  9500.0f,  2900.0f },
        { "Grit level",      "",   0.0f,    1.0f,     0.07f   },
        { "Grit colour",     "",   0.0f,    1.0f,     0.48f   },
        { "Drive",           "",   0.0f,    1.0f,     0.23f   },
        { "Drive decay",     "ms", 4.0f,    1500.0f,  65.0f   },
        { "Low-pass",        "Hz", 120.0f,  18000.0f, 9700.0f },
        { "EQ frequency",    "Hz", 35.0f,   6000.0f,  110.0f  },
        { "EQ gain",         "dB", -18.0f,  18.0f,    0.0f    },
        { "Clip ceiling",    "",   0.1f,    2.0f,     1.2f    },
        { "Clip character",  "",   0.0f,    3.0f,     0.0f    },
        { "Gain point time", "ms", 0.0f,    2000.0f,  70.0f   },
        { "Point gain",      "dB", -18.0f,  18.0f,    0.0f    },
        { "Point width",     "ms", 2.0f,    500.0f,   24.0f   },
        { "Drive style",     "",   0.0f,    11.0f,    0.0f    },
        { "Drive 2",         "",   0.0f,    1.0f,     0.0f    },
        { "Drive decay 2",   "ms", 4.0f,    1500.0f,  90.0f   },
        { "Drive style 2",   "",   0.0f,    11.0f,    0.0f    },
        { "Drive 3",         "",   0.0f,    1.0f,     0.0f    },
        { "Drive decay 3",   "ms", 4.0f,    1500.0f,  40.0f   },
        { "Drive style 3",   "",   0.0f,    11.0f,    0.0f    },
        { "Click texture X", "",   -1.0f,   1.0f,     0.0f    },
        { "Click texture Y", "",   -1.0f,   1.0f,     0.0f    },
        { "Click start",     "ms", 0.0f,    30.0f,    0.0f    },
        { "Click cut",       "ms", 2.0f,    100.0f,   100.0f  },
        { "Click tame",      "",   0.0f,    2.0f,     0.0f    },
        { "Grit texture X",  "",   -1.0f,   1.0f,     0.0f    },
        { "Grit texture Y",  "",   -1.0f,   1.0f,     0.0f    },
        { "Grit duration",   "ms", 0.0f,    2000.0f,  0.0f    },
        { "Grit fade",       "",   0.04f,   1.0f,     0.55f   },
        { "Mute click",      "",   0.0f,    1.0f,     0.0f    },
        { "Mute grit",       "",   0.0f,    1.0f,     0.0f    },
    };

    const Row tailFadeRow    { "Tail fade",    "ms", 1.0f,    300.0f,   8.0f   };
    const Row fadeCurveRow   { "Fade curve",   "",   0.25f,   4.0f,     1.0f   };
    const Row wavDurationRow { "WAV duration", "ms", 0.02f,   30000.0f, 400.0f };

    const Row pointRows[] = {
        { "Pitch point time",       "",   -1.0f,  1.0f,  -1.0f },
        { "Pitch point offset",     "st", -48.0f, 48.0f, 0.0f  },
        { "Body point time",        "",   -1.0f,  1.0f,  -1.0f },
        { "Body point gain offset", "",   -1.0f,  1.0f,  0.0f  },
    };

    // Envelope blocks 37–60: five levels then the times of points 2, 3 and 4.
    const Row pitchLevelRow     { "", "", 0.125f, 2.0f,   1.0f  };
    const Row levelRow          { "", "", 0.0f,   2.0f,   1.0f  };
    const Row envelopeTimeRows[] = {
        { "", "", 0.005f, 0.14f,  0.06f },
        { "", "", 0.15f,  0.39f,  0.22f },
        { "", "", 0.4f,   0.995f, 0.55f },
    };

    /** The constant row describing per-source index 0 … 104. */
    const Row& sourceRow (int index) noexcept
    {
        jassert (index >= 0 && index < numSourceParameters);

        if (index <= 36)
            return sourceRows[index];

        if (index <= 60)
        {
            const int d = (index - 37) % 8;

            if (d <= 4)
                return index <= 44 ? pitchLevelRow : levelRow;

            return envelopeTimeRows[d - 5];
        }

        if (index == sp::tailFade)
            return tailFadeRow;

        if (index == sp::fadeCurve)
            return fadeCurveRow;

        if (index == sp::wavDuration)
            return wavDurationRow;

        if (index <= 71)
            return sourceRows[sp::gainPointTime + (index - sp::gainPointTime2) % 3];

        return pointRows[(index - sp::pitchPointTime1) / 8];
    }

    struct GlobalRow
    {
        Row row;
        bool isSwitch;
    };

    const GlobalRow globalRows[] = {
        { { "Morph",        "",   0.0f,  1.0f,    0.25f  }, false },
        { { "Low morph",    "",   0.0f,  1.0f,    0.65f  }, false },
        { { "Crossover",    "Hz", 35.0f, 3500.0f, 150.0f }, false },
        { { "Split morph",  "",   0.0f,  1.0f,    0.0f   }, true  },
        { { "Match level",  "",   0.0f,  1.0f,    0.0f   }, true  },
        { { "Clean attack", "",   0.0f,  1.0f,    1.0f   }, true  },
        { { "Key tracking", "",   0.0f,  1.0f,    1.0f   }, true  },
        { { "Velocity",     "",   0.0f,  1.0f,    1.0f   }, true  },
        { { "Output",       "",   0.0f,  1.5f,    0.8f   }, false },
        { { "Pitch jitter", "%",  0.0f,  15.0f,   0.0f   }, false },
    };
    // clang-format on

    ParameterDescriptor toDescriptor (const Row& r)
    {
        return { r.name, r.unit, r.minimum, r.maximum, r.defaultValue };
    }

    const char* const envelopeWords[] = { "Pitch", "Amplitude", "Drive" };

    juce::String letterOf (int source) { return juce::String::charToString ((juce::juce_wchar) ('A' + source)); }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const juce::String& id, const juce::String& name,
                                                               const ParameterDescriptor& d, float defaultValue, bool isSwitch)
    {
        const juce::ParameterID pid { id, 1 };

        if (d.minimum == 0.0f && d.maximum == 3.0f)
            return std::make_unique<juce::AudioParameterChoice> (pid, name, clipCharacterNames(), 0);

        if (d.minimum == 0.0f && d.maximum == 11.0f)
            return std::make_unique<juce::AudioParameterChoice> (pid, name, driveStyleNames(), 0);

        if (isSwitch)
            return std::make_unique<juce::AudioParameterBool> (pid, name, d.defaultValue != 0.0f);

        juce::NormalisableRange<float> range { d.minimum, d.maximum, 0.001f };

        // Wide ranges put a quarter of the way up at the middle of the control.
        if (d.maximum >= 120.0f)
            range.setSkewForCentre (d.minimum + (d.maximum - d.minimum) * 0.25f);

        return std::make_unique<juce::AudioParameterFloat> (pid, name, range, defaultValue,
                                                            juce::AudioParameterFloatAttributes().withLabel (d.unit));
    }

    void addSourceParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int source, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            layout.add (makeParameter (ParameterIds::source (source, i), letterOf (source) + " " + parameterDisplayName (i),
                                       parameterDescriptor (i), defaultParameterValue (source, i), isSourceSwitch (i)));
    }

    void addNamed (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id, const Row& row,
                   bool isSwitch = false)
    {
        layout.add (makeParameter (id, row.name, toDescriptor (row), row.defaultValue, isSwitch));
    }
} // namespace

ParameterDescriptor parameterDescriptor (int index)
{
    return toDescriptor (sourceRow (index));
}

juce::String parameterDisplayName (int index)
{
    if (index >= 37 && index <= 60)
    {
        const int d = (index - 37) % 8;
        const juce::String word = envelopeWords[(index - 37) / 8];
        return word + " envelope " + (d <= 4 ? "level " + juce::String (d + 1) : "time " + juce::String (d - 3));
    }

    if (index >= 63 && index <= 71)
        return parameterDescriptor (index).name + " " + juce::String ((index - 63) / 3 + 2);

    if (index >= 73)
        return parameterDescriptor (index).name + " " + juce::String ((index - 73) % 8 + 1);

    return parameterDescriptor (index).name;
}

float defaultParameterValue (int row, int index)
{
    // Reads only constant tables: safe on the audio thread (preset previews).
    const int position = presetValuePosition (index);

    if (position >= 0)
        return factoryPresets[(size_t) juce::jlimit (0, numFactoryPresets - 1, row)].values[position];

    return sourceRow (index).defaultValue;
}

bool isSourceSwitch (int index) noexcept
{
    return index == sp::muteClick || index == sp::muteGrit;
}

ParameterDescriptor globalDescriptor (int k)
{
    return toDescriptor (globalRows[k].row);
}

bool isGlobalSwitch (int k) noexcept
{
    return globalRows[k].isSwitch;
}

juce::String sourceLetter (int source)
{
    return letterOf (source);
}

namespace ParameterIds
{
    juce::String source (int source, int index) { return juce::String::charToString ((juce::juce_wchar) ('a' + source)) + juce::String (index); }
    juce::String global (int k) { return "g" + juce::String (k); }
    juce::String morphEnable (int source) { return "morphEnable" + letterOf (source); }
    juce::String sweepPoint (int source) { return "morphSweepPoint" + letterOf (source); }

    const juce::String morphPair { "morphPair" };
    const juce::String fourSourceMorph { "fourSourceMorph" };
    const juce::String morphSweepSeconds { "morphSweepSeconds" };
    const juce::String longMorphSweepSeconds { "longMorphSweepSeconds" };
    const juce::String morphSweepMaximumSeconds { "morphSweepMaximumSeconds" };
    const juce::String morphSweepLoop { "morphSweepLoop" };
    const juce::String morphSweepPingPong { "morphSweepPingPong" };
} // namespace ParameterIds

const juce::StringArray& clipCharacterNames()
{
    static const juce::StringArray names { "Soft", "Hard", "Tape", "Tube" };
    return names;
}

const juce::StringArray& driveStyleNames()
{
    static const juce::StringArray names { "Smooth", "Hard", "Round", "Bias", "Arc", "Sine", "Fold", "Steps", "Diode", "Soft knee", "Root", "Cubic" };
    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addSourceParameters (layout, 0, 0, sp::wavDuration);
    addSourceParameters (layout, 1, 0, sp::wavDuration);

    for (int k = 0; k < numGlobalParameters; ++k)
    {
        const auto d = globalDescriptor (k);
        layout.add (makeParameter (ParameterIds::global (k), d.name, d, d.defaultValue, isGlobalSwitch (k)));
    }

    addSourceParameters (layout, 2, 0, sp::wavDuration);
    addSourceParameters (layout, 3, 0, sp::wavDuration);

    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIds::morphPair, 1 }, "Morph pair",
                                                              juce::StringArray { "A/B", "C/D" }, 0));
    addNamed (layout, ParameterIds::fourSourceMorph, { "Four-source morph", "", 0.0f, 1.0f, 1.0f }, true);

    for (int source = 0; source < numSources; ++source)
        addSourceParameters (layout, source, sp::pitchPointTime1, sp::bodyPointTime1 - 1);

    for (int source = 0; source < numSources; ++source)
        addSourceParameters (layout, source, sp::bodyPointTime1, numSourceParameters - 1);

    addNamed (layout, ParameterIds::morphSweepSeconds, { "Sweep time", "s", 0.5f, 60.0f, 4.0f });
    addNamed (layout, ParameterIds::longMorphSweepSeconds, { "Extended sweep time", "s", 0.0f, 3600.0f, 0.0f });
    addNamed (layout, ParameterIds::morphSweepMaximumSeconds, { "Sweep max (s)", "s", 1.0f, 3600.0f, 60.0f });

    for (int n = 0; n < 3; ++n)
    {
        const float arrival = (float) (n + 1) / 3.0f;
        const auto name = "Sweep arrival " + letterOf (n + 1);
        layout.add (makeParameter (ParameterIds::sweepPoint (n + 1), name, { name, "", 0.0f, 1.0f, arrival }, arrival, false));
    }

    addNamed (layout, ParameterIds::morphSweepLoop, { "Sweep loop", "", 0.0f, 1.0f, 1.0f }, true);
    addNamed (layout, ParameterIds::morphSweepPingPong, { "Sweep ping-pong", "", 0.0f, 1.0f, 0.0f }, true);

    for (int source = 0; source < numSources; ++source)
        layout.add (makeParameter (ParameterIds::morphEnable (source), "Include source " + letterOf (source),
                                   { {}, {}, 0.0f, 1.0f, 1.0f }, 1.0f, true));

    return layout;
}

} // namespace ombrel
