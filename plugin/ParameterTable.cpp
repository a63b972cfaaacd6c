#include "ParameterTable.h"

namespace ombrel
{
namespace
{
    juce::String toJuce (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }

    ParameterDescriptor toDescriptor (const ParameterSpec& spec)
    {
        return { toJuce (spec.name), toJuce (spec.unit), spec.minimum, spec.maximum, spec.defaultValue };
    }

    juce::StringArray itemsOf (const ParameterSpec& spec)
    {
        juce::StringArray items;

        for (const auto& item : spec.items)
            items.add (toJuce (item));

        return items;
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const CatalogueEntry& entry)
    {
        const juce::ParameterID id { toJuce (entry.id), 1 };
        const auto name = toJuce (entry.name);
        const auto& spec = entry.spec;

        switch (spec.kind)
        {
            case ParameterKind::choice:
                return std::make_unique<juce::AudioParameterChoice> (id, name, itemsOf (spec), (int) spec.defaultValue);

            case ParameterKind::toggle:
                return std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue != 0.0f);

            case ParameterKind::continuous:
                break;
        }

        return std::make_unique<juce::AudioParameterFloat> (id, name, parameterRange (spec), spec.defaultValue,
                                                            juce::AudioParameterFloatAttributes().withLabel (toJuce (spec.unit)));
    }
} // namespace

ParameterDescriptor parameterDescriptor (int index)
{
    return toDescriptor (sourceParameterSpec (index));
}

juce::String parameterDisplayName (int index)
{
    return toJuce (sourceParameterName (index));
}

bool isSourceSwitch (int index) noexcept
{
    return sourceParameterSpec (index).kind == ParameterKind::toggle;
}

ParameterDescriptor globalDescriptor (int k)
{
    return toDescriptor (globalParameterSpec (k));
}

bool isGlobalSwitch (int k) noexcept
{
    return globalParameterSpec (k).kind == ParameterKind::toggle;
}

juce::String sourceLetter (int source)
{
    return toJuce (sourceLetterOf (source));
}

namespace ParameterIds
{
    juce::String source (int source, int index) { return toJuce (ids::source (source, index)); }
    juce::String global (int k) { return toJuce (ids::global (k)); }
    juce::String morphEnable (int source) { return toJuce (ids::morphEnable (source)); }
    juce::String sweepPoint (int source) { return toJuce (ids::sweepPoint (source)); }

    const juce::String morphPair { ids::morphPair };
    const juce::String fourSourceMorph { ids::fourSourceMorph };
    const juce::String morphSweepSeconds { ids::morphSweepSeconds };
    const juce::String longMorphSweepSeconds { ids::longMorphSweepSeconds };
    const juce::String morphSweepMaximumSeconds { ids::morphSweepMaximumSeconds };
    const juce::String morphSweepLoop { ids::morphSweepLoop };
    const juce::String morphSweepPingPong { ids::morphSweepPingPong };
} // namespace ParameterIds

const juce::StringArray& clipCharacterNames()
{
    static const auto names = itemsOf (sourceParameterSpec (sp::clipCharacter));
    return names;
}

const juce::StringArray& driveStyleNames()
{
    static const auto names = itemsOf (sourceParameterSpec (sp::driveStyle));
    return names;
}

juce::NormalisableRange<float> parameterRange (const ParameterSpec& spec)
{
    juce::NormalisableRange<float> range { spec.minimum, spec.maximum, parameterInterval };

    if (spec.skewCentre != 0.0f)
        range.setSkewForCentre (spec.skewCentre);

    return range;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& entry : parameterCatalogue())
        layout.add (makeParameter (entry));

    return layout;
}

} // namespace ombrel
