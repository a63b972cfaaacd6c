#include "ParameterTable.h"

#include "plugin/DiscreteParameters.h"

#include <cmath>

namespace ombrel
{
namespace
{
    juce::String toJuce (const std::string& text)
    {
        return juce::String::fromUTF8 (text.c_str());
    }

    ParameterDescriptor toDescriptor (const ParameterInfo& info)
    {
        return { toJuce (info.name), toJuce (info.unit), info.minimum, info.maximum, info.defaultValue };
    }

    juce::StringArray itemsOf (const ParameterInfo& info)
    {
        juce::StringArray items;

        for (const auto& item : info.items)
            items.add (toJuce (item));

        return items;
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const CatalogueEntry& entry)
    {
        const juce::ParameterID id{ toJuce (entry.id), 1 };
        const auto name = toJuce (entry.name);
        const auto& info = entry.info;

        switch (info.kind)
        {
            case ParameterKind::choice:
                return std::make_unique<ChoiceParameter> (id, name, itemsOf (info), (int) info.defaultValue);

            case ParameterKind::toggle: return std::make_unique<ToggleParameter> (id, name, info.defaultValue != 0.0f);

            case ParameterKind::continuous: break;
        }

        return std::make_unique<juce::AudioParameterFloat> (id, name, parameterRange (info), info.defaultValue,
                                                            juce::AudioParameterFloatAttributes().withLabel (toJuce (info.unit)));
    }
} // namespace

ParameterDescriptor parameterDescriptor (int index)
{
    return toDescriptor (sourceParameterInfo (index));
}

juce::String parameterDisplayName (int index)
{
    return toJuce (sourceParameterName (index));
}

bool isSourceSwitch (int index) noexcept
{
    return sourceParameterInfo (index).kind == ParameterKind::toggle;
}

ParameterDescriptor globalDescriptor (int k)
{
    return toDescriptor (globalParameterInfo (k));
}

bool isGlobalSwitch (int k) noexcept
{
    return globalParameterInfo (k).kind == ParameterKind::toggle;
}

juce::String sourceLetter (int source)
{
    return toJuce (sourceLetterOf (source));
}

namespace ParameterIds
{
    juce::String source (int source, int index)
    {
        return toJuce (ids::source (source, index));
    }
    juce::String global (int k)
    {
        return toJuce (ids::global (k));
    }
    juce::String morphEnable (int source)
    {
        return toJuce (ids::morphEnable (source));
    }
    juce::String sweepPoint (int source)
    {
        return toJuce (ids::sweepPoint (source));
    }

    const juce::String morphPair{ ids::morphPair };
    const juce::String fourSourceMorph{ ids::fourSourceMorph };
    const juce::String morphSweepSeconds{ ids::morphSweepSeconds };
    const juce::String longMorphSweepSeconds{ ids::longMorphSweepSeconds };
    const juce::String morphSweepMaximumSeconds{ ids::morphSweepMaximumSeconds };
    const juce::String morphSweepLoop{ ids::morphSweepLoop };
    const juce::String morphSweepPingPong{ ids::morphSweepPingPong };
} // namespace ParameterIds

const juce::StringArray& clipCharacterNames()
{
    static const auto names = itemsOf (sourceParameterInfo (sp::clipCharacter));
    return names;
}

const juce::StringArray& driveStyleNames()
{
    static const auto names = itemsOf (sourceParameterInfo (sp::driveStyle));
    return names;
}

float snapToParameterGrid (float start, float end, float value) noexcept
{
    // Worked out in double: the framework's float arithmetic puts a fresh 250 ms at
    // 250.0000152587891 and 420 Hz at 420.00003. The grid value is the start (itself
    // on the grid) plus a whole number of steps, and the float kept is the one
    // nearest to it.
    constexpr double stepsPerUnit = 1000.0; // the 0.001 grid
    const double steps = std::floor (((double) value - (double) start) * stepsPerUnit + 0.5);
    const auto snapped = (float) ((std::round ((double) start * stepsPerUnit) + steps) / stepsPerUnit);
    return (snapped <= start || end <= start) ? start : (snapped >= end ? end : snapped);
}

juce::NormalisableRange<float> parameterRange (const ParameterInfo& info)
{
    // The mapping to and from 0 … 1 is worked out in double as well: in float, a fresh
    // 9700 Hz came back from the normalised default a whole grid step away.
    const double skew =
        info.skewCentre != 0.0f
            ? std::log (0.5) / std::log (((double) info.skewCentre - info.minimum) / ((double) info.maximum - info.minimum))
            : 1.0;

    auto from0to1 = [skew] (float start, float end, float proportion)
    {
        double p = juce::jlimit (0.0, 1.0, (double) proportion);

        if (skew != 1.0 && p > 0.0)
            p = std::exp (std::log (p) / skew);

        return (float) ((double) start + ((double) end - start) * p);
    };

    // A normalised value is a float: of the few floats around the exact proportion,
    // the one that converts back to the same grid value is taken, so that a value on
    // the grid survives the round trip whenever a float can carry it.
    auto to0to1 = [skew, from0to1] (float start, float end, float value)
    {
        const double exact = juce::jlimit (0.0, 1.0, ((double) value - start) / ((double) end - start));
        const auto nearest = (float) (skew != 1.0 ? std::pow (exact, skew) : exact);
        const float wanted = snapToParameterGrid (start, end, value);

        for (int step = 0; step <= 3; ++step)
            for (const float direction : { 1.0f, -1.0f })
            {
                float p = nearest;

                for (int k = 0; k < step; ++k)
                    p = std::nextafter (p, direction * 2.0f);

                if (p >= 0.0f && p <= 1.0f && snapToParameterGrid (start, end, from0to1 (start, end, p)) == wanted)
                    return p;
            }

        return nearest;
    };

    // A host may send any float. One that is not a number stands for the default: the
    // normalised default a host's reset sends (the parameter's getDefaultValue), and
    // the value it reads as. An infinite one is limited to the range end it points to,
    // as any value outside the range is (jlimit above, the grid's limits).
    const float defaultProportion =
        to0to1 (info.minimum, info.maximum, snapToParameterGrid (info.minimum, info.maximum, info.defaultValue));
    const float defaultReading =
        snapToParameterGrid (info.minimum, info.maximum, from0to1 (info.minimum, info.maximum, defaultProportion));

    juce::NormalisableRange<float> range{ info.minimum, info.maximum,
                                          [from0to1, defaultProportion] (float start, float end, float p)
                                          { return from0to1 (start, end, std::isnan (p) ? defaultProportion : p); },
                                          [to0to1, defaultReading] (float start, float end, float v)
                                          { return to0to1 (start, end, std::isnan (v) ? defaultReading : v); },
                                          [defaultReading] (float start, float end, float v)
                                          { return snapToParameterGrid (start, end, std::isnan (v) ? defaultReading : v); } };
    range.interval = parameterInterval; // what hosts and sliders count steps by

    if (info.skewCentre != 0.0f)
        range.setSkewForCentre (info.skewCentre); // for readers of the skew; the mapping above uses the same one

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
