#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The choice and on/off parameters. To a host they are the framework's
    AudioParameterChoice and AudioParameterBool (the same texts, value names, steps,
    flags, ranges and text conversions), with two differences in what they keep:
    - a value that is not a number becomes the parameter's default, at every entry
      (setValue, the range's conversions, getText);
    - the stored normalised value is always that of an item: a choice's item index
      over its last index, a switch's 0 or 1. A host's 0.23 for a switch reads Off
      and is kept as 0, so what the host reads back is what the state saves.
    The framework's own classes keep a host's NaN (a choice's index then comes from
    rounding NaN) and a switch's in-between value, and their setValue cannot be
    replaced, so these reproduce them on RangedAudioParameter.

    Threads: as the framework's parameters. setValue may come from the host's audio
    thread; the value is one atomic float.
*/
namespace ombrel
{
/** A named choice among items, stored as the item index. */
class ChoiceParameter final : public juce::RangedAudioParameter
{
public:
    ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, const juce::StringArray& choices,
                     int defaultItemIndex);

    /** The current item's index. Any thread. */
    int getIndex() const noexcept { return juce::roundToInt (value.load (std::memory_order_relaxed)); }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The item names, in order. */
    const juce::StringArray choices;

private:
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const float defaultIndex;
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceParameter)
};

/** An on/off switch, stored as exactly 0 or 1. */
class ToggleParameter final : public juce::RangedAudioParameter
{
public:
    ToggleParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn);

    /** True when on. Any thread. */
    bool get() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The switch a normalised value stands for (the framework's text reads On from
        0.5): 0 or 1, the default for a value that is not a number.
    */
    static float snapped (float normalisedValue, bool defaultOn) noexcept;

private:
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const bool defaultOn;
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleParameter)
};

} // namespace ombrel
