/*
 * Builds the choice and switch parameters on RangedAudioParameter, each holding one atomic float.
 * A choice keeps an item index and converts to and from the host's 0…1 through a range built once
 * in its constructor; a switch keeps 0 or 1 through snapped. The ranges' lambdas and the setters
 * send NaN to the default at every entry.
 */
#include "DiscreteParameters.h"

#include <cmath>

namespace ombrel
{
namespace
{
    /** The framework's choice range: 0 … last index, conversions and rounding as its
        AudioParameterChoice has them, and the default item for a value that is not a
        number.
    */
    juce::NormalisableRange<float> choiceRange (int numChoices, float defaultIndex)
    {
        // Two or more items are required, as the constructor asserts, so lastIndex is at least 1
        // and the divisions below have a positive divisor.
        const auto lastIndex = (float) numChoices - 1.0f;
        const float defaultProportion = juce::jlimit (0.0f, 1.0f, defaultIndex / lastIndex);

        // With four items lastIndex is 3: from 0…1, a host's 0.4 maps to 1.2; to 0…1, index 2 maps
        // to 0.667; the snap lambda rounds 1.2 to item 1.
        juce::NormalisableRange<float> range{ 0.0f, lastIndex,
                                              [defaultIndex] (float, float end, float v)
                                              { return std::isnan (v) ? defaultIndex : juce::jlimit (0.0f, end, v * end); },
                                              [defaultProportion] (float, float end, float v)
                                              { return std::isnan (v) ? defaultProportion : juce::jlimit (0.0f, 1.0f, v / end); },
                                              [defaultIndex] (float start, float end, float v) {
                                                  return std::isnan (v) ? defaultIndex
                                                                        : (float) juce::roundToInt (juce::jlimit (start, end, v));
                                              } };
        range.interval = 1.0f;
        return range;
    }

    /** The framework's switch range, 0 … 1 in steps of 1, with the switch's reading:
        On from 0.5, the default for a value that is not a number.
    */
    juce::NormalisableRange<float> toggleRange (bool defaultOn)
    {
        const float byDefault = defaultOn ? 1.0f : 0.0f;

        // The range and the stored value are both 0…1, so the two conversions only clamp, and
        // snapping goes through snapped so that the range and setValue agree on where On begins.
        juce::NormalisableRange<float> range{
            0.0f, 1.0f, [byDefault] (float, float, float v) { return std::isnan (v) ? byDefault : juce::jlimit (0.0f, 1.0f, v); },
            [byDefault] (float, float, float v) { return std::isnan (v) ? byDefault : juce::jlimit (0.0f, 1.0f, v); },
            [defaultOn] (float, float, float v) { return ToggleParameter::snapped (v, defaultOn); }
        };
        range.interval = 1.0f;
        return range;
    }
} // namespace

//==============================================================================
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                  const juce::StringArray& choiceNames, int defaultItemIndex) :
    RangedAudioParameter (parameterId, parameterName),
    choices (choiceNames), defaultIndex ((float) defaultItemIndex),
    range (choiceRange (choiceNames.size(), (float) defaultItemIndex)), value ((float) defaultItemIndex)
{
    // Debug-only checks: at least two items, and a default that names one of them.
    jassert (choices.size() > 1);
    jassert (juce::isPositiveAndBelow (defaultItemIndex, choices.size()));
}

float ChoiceParameter::getValue() const
{
    // value holds an item index, and the range turns it into the host's 0…1; for example, index 2
    // of four items gives 0.667.
    return convertTo0to1 (value.load (std::memory_order_relaxed));
}

void ChoiceParameter::setValue (float newValue)
{
    // The range maps NaN to the default item and everything else to an item index.
    value.store (convertFrom0to1 (newValue), std::memory_order_relaxed);
}

float ChoiceParameter::getDefaultValue() const
{
    return convertTo0to1 (defaultIndex);
}

int ChoiceParameter::getNumSteps() const
{
    return choices.size();
}

bool ChoiceParameter::isDiscrete() const
{
    return true;
}

juce::String ChoiceParameter::getText (float normalisedValue, int) const
{
    // convertFrom0to1 clamps, so the cast stays within 0…lastIndex, and the cast truncates: 0.4 of
    // four items gives 1.2, which is item 1.
    return choices[(int) convertFrom0to1 (normalisedValue)];
}

float ChoiceParameter::getValueForText (const juce::String& text) const
{
    // indexOf gives −1 for unknown text, and the range's conversion clamps −1/lastIndex to 0, so
    // unknown text reads as the first item.
    return convertTo0to1 ((float) choices.indexOf (text));
}

//==============================================================================
ToggleParameter::ToggleParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool isOnByDefault) :
    RangedAudioParameter (parameterId, parameterName), defaultOn (isOnByDefault), range (toggleRange (isOnByDefault)),
    value (isOnByDefault ? 1.0f : 0.0f)
{
}

float ToggleParameter::snapped (float normalisedValue, bool defaultOn) noexcept
{
    if (std::isnan (normalisedValue))
        return defaultOn ? 1.0f : 0.0f;

    // Half and above is On: 0.23 gives 0, and 0.5 gives 1.
    return normalisedValue >= 0.5f ? 1.0f : 0.0f;
}

float ToggleParameter::getValue() const
{
    return value.load (std::memory_order_relaxed);
}

void ToggleParameter::setValue (float newValue)
{
    // Only exactly 0 or 1 is stored, so getValue returns what the state saves.
    value.store (snapped (newValue, defaultOn), std::memory_order_relaxed);
}

float ToggleParameter::getDefaultValue() const
{
    return defaultOn ? 1.0f : 0.0f;
}

int ToggleParameter::getNumSteps() const
{
    return 2;
}

bool ToggleParameter::isDiscrete() const
{
    return true;
}

bool ToggleParameter::isBoolean() const
{
    return true;
}

juce::String ToggleParameter::getText (float normalisedValue, int) const
{
    // The text goes through the same snapping as setValue, so a host's 0.23 shows Off.
    return snapped (normalisedValue, defaultOn) != 0.0f ? TRANS ("On") : TRANS ("Off");
}

float ToggleParameter::getValueForText (const juce::String& text) const
{
    // The framework's reading of a switch's text.
    static const juce::StringArray onStrings{ TRANS ("on"), TRANS ("yes"), TRANS ("true") };
    static const juce::StringArray offStrings{ TRANS ("off"), TRANS ("no"), TRANS ("false") };

    const auto lowercaseText = text.toLowerCase();

    for (auto& testText : onStrings)
        if (lowercaseText == testText)
            return 1.0f;

    for (auto& testText : offStrings)
        if (lowercaseText == testText)
            return 0.0f;

    // Text that matches neither list falls back to its leading integer: "2" is On, while "0" or
    // "maybe" is Off.
    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}

} // namespace ombrel
