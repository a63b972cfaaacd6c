#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The hosted plug-in's parameter with this VST3 ID or name, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& nameOrId);

/** Prints one tab-separated row per parameter: index, ID, name, label, default text, automatable. */
void printParameters (juce::AudioPluginInstance& plugin, std::ostream& out);

/** The normalised value the plug-in makes of a display text, converted by the hosted
    parameter (getValueForText). The plug-in has no way to say that it did not understand
    a text, so the host reads the result back as display text and checks that it agrees:
    the same words (a choice or switch), or the same number, within the precision of the
    display, and the parameter's own unit if the text gives one. Empty when it does not,
    with the reason in \p problem.
*/
std::optional<float> normalisedValueForText (juce::AudioProcessorParameter& parameter, const juce::String& text,
                                             juce::String& problem);

/** Applies the parameter and state steps in order. Returns an empty string, or a
    one-line description of the first that failed. Each --value prints what the
    plug-in made of it, each --get the normalised value the host reads ("get: NAME =
    VALUE (TEXT)"): the value the host last sent, or after a state restore the
    plug-in's own.
*/
juce::String applySettings (juce::AudioPluginInstance& plugin, const std::vector<ParameterSetting>& settings, std::ostream& out);
