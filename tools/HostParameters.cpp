/*
 * Finds a hosted plug-in's parameters by VST3 ID or name, lists them, and carries out the command
 * line's parameter and state steps. applySettings walks the steps in order and uses findParameter
 * for each parameter step. Text steps go through normalisedValueForText, which asks the plug-in to
 * convert the text, reads the result back as display text and accepts it only when the words, or
 * the number and unit, agree. readNumber splits a text into a leading fixed-notation number, its
 * count of decimals and the remainder, and is used on both the requested and the displayed text.
 */
#include "HostParameters.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace
{
/** A text read as a leading plain decimal number and what follows it. */
struct NumberAndRest
{
    std::optional<double> number;
    int decimals = 0; ///< digits after the decimal point
    juce::String rest;
};

// std::from_chars does not take a leading plus, so one is stripped first. Example: " 12.50 dB"
// gives number 12.5, decimals 2 and rest "dB". When nothing parses, or the number is not finite,
// the number stays empty and the whole trimmed text becomes the rest.
NumberAndRest readNumber (const juce::String& text)
{
    auto utf8 = text.trim().toStdString();

    if (! utf8.empty() && utf8[0] == '+')
        utf8.erase (0, 1);

    NumberAndRest result;
    double value = 0.0;
    const char* begin = utf8.data();
    // The fixed format rejects exponents, so "1e3" reads as 1 with rest "e3". Texts such as "inf"
    // or "nan" may parse, but the isfinite test below turns them away.
    const auto [stop, error] = std::from_chars (begin, begin + utf8.size(), value, std::chars_format::fixed);

    if (error != std::errc() || ! std::isfinite (value))
    {
        result.rest = text.trim();
        return result;
    }

    // digits is exactly the consumed text, so trailing zeros count: "0.50" gives 2 decimals, which
    // widens or narrows the rounding tolerance later.
    const std::string digits (begin, stop);
    const auto point = digits.find ('.');
    result.number = value;
    result.decimals = point == std::string::npos ? 0 : (int) (digits.size() - point - 1);
    result.rest = juce::String (juce::CharPointer_UTF8 (stop)).trim();
    return result;
}

/** The shortest text that reads back as exactly this float ("nan" and "inf" included). */
juce::String exactText (float value)
{
    char text[32];
    // std::to_chars without a format writes the shortest round-trip form, well within 32 bytes for
    // any float.
    const auto end = std::to_chars (text, text + sizeof (text), value).ptr;
    return juce::String (text, (size_t) (end - text));
}

juce::String withUnit (const juce::String& display, const juce::String& label)
{
    return label.isEmpty() ? display : display + " " + label;
}
} // namespace

// A linear search in getParameters order that returns the first match, so with duplicate names the
// lowest index wins. Comparison is exact and case-sensitive. Only hosted parameters have an ID;
// any other parameter can match by name only.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& nameOrId)
{
    for (auto* param : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (param);

        if ((hosted != nullptr && hosted->getParameterID() == nameOrId) || param->getName (256) == nameOrId)
            return param;
    }

    return nullptr;
}

void printParameters (juce::AudioPluginInstance& plugin, std::ostream& out)
{
    const auto& list = plugin.getParameters();

    for (int i = 0; i < list.size(); ++i)
    {
        auto* param = list[i];
        juce::String id;

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (param))
            id = withId->getParameterID();

        // The default column is the display text of the default normalised value, not the number
        // itself.
        out << "param\t" << i << "\t" << id << "\t" << param->getName (256) << "\t" << param->getLabel() << "\t"
            << param->getText (param->getDefaultValue(), 256) << "\t" << (param->isAutomatable() ? "auto" : "fixed") << "\n";
    }
}

std::optional<float> normalisedValueForText (juce::AudioProcessorParameter& parameter, const juce::String& text,
                                             juce::String& problem)
{
    // Through VST3 the plug-in's text conversion cannot fail: the framework's wrapper
    // answers every request with a value (an unknown choice becomes the first, a word
    // becomes the bottom of the range). So the result is read back and compared.
    const float value = juce::jlimit (0.0f, 1.0f, parameter.getValueForText (text.trim()));
    // Clamping keeps the read-back inside 0..1, so the display text is the plug-in's own reading
    // of the request.
    const auto display = parameter.getText (value, 256).trim();
    const auto label = parameter.getLabel().trim();
    const auto wanted = text.trim();
    const auto readsAs = "the plug-in reads \"" + wanted + "\" as \"" + withUnit (display, label) + "\"";

    // Accepts matching words first: "on" against "On", "-6.0 dB" against display "-6.0" with label
    // "dB", or "-6.0dB" once spaces are removed.
    if (wanted.equalsIgnoreCase (display) || wanted.equalsIgnoreCase (withUnit (display, label))
        || wanted.removeCharacters (" ").equalsIgnoreCase (withUnit (display, label).removeCharacters (" ")))
        return value;

    const auto asked = readNumber (wanted);
    const auto shown = readNumber (display);

    // A choice word that failed the word test cannot be compared as a number, so it is rejected
    // here.
    if (! asked.number || ! shown.number)
    {
        problem = readsAs + " (not one of its values)";
        return std::nullopt;
    }

    // A unit in the request may be the label or whatever suffix the display itself carries.
    // Example: "50 Hz" against label "Hz" passes, while "50 ms" against label "Hz" is rejected.
    if (asked.rest.isNotEmpty() && ! asked.rest.equalsIgnoreCase (label) && ! asked.rest.equalsIgnoreCase (shown.rest))
    {
        problem = "\"" + asked.rest + "\" is not the parameter's unit ("
                  + (label.isEmpty() ? juce::String ("it has none") : "\"" + label + "\"") + ")";
        return std::nullopt;
    }

    // The display rounds: half a step of its last digit, and a little for the float value.
    const double tolerance = 0.5 * std::pow (10.0, -shown.decimals) + 1.0e-6 * std::abs (*asked.number);

    // Example: display "440.0" gives 1 decimal, so the tolerance is 0.05 + 0.00044. A request of
    // "440.04" differs by 0.04 and is accepted; "441" differs by 1 and is rejected.
    if (std::abs (*asked.number - *shown.number) > tolerance)
    {
        problem = readsAs + " (outside its range, or not understood)";
        return std::nullopt;
    }

    return value;
}

// Steps run in vector order. The first failure returns at once, and the steps before it stay
// applied. The two state steps never look up a parameter.
juce::String applySettings (juce::AudioPluginInstance& plugin, const std::vector<ParameterSetting>& settings, std::ostream& out)
{
    using Kind = ParameterSetting::Kind;

    for (const auto& setting : settings)
    {
        if (setting.kind == Kind::saveState)
        {
            juce::MemoryBlock chunk;
            plugin.getStateInformation (chunk);

            if (! setting.file.replaceWithData (chunk.getData(), chunk.getSize()))
                return "--save-state-here: cannot write " + setting.file.getFullPathName();

            continue;
        }

        if (setting.kind == Kind::loadState)
        {
            juce::MemoryBlock chunk;

            if (! setting.file.loadFileAsData (chunk))
                return "--load-state-here: cannot read " + setting.file.getFullPathName();

            // From this point, --get steps read the values that the restored state gave the
            // plug-in.
            plugin.setStateInformation (chunk.getData(), (int) chunk.getSize());
            continue;
        }

        auto* param = findParameter (plugin, setting.nameOrId);
        // Only used in messages. A normalised step from --set-any is also labelled "--set ".
        const auto option = setting.kind == Kind::read   ? juce::String ("--get ")
                            : setting.kind == Kind::text ? juce::String ("--value ")
                                                         : juce::String ("--set ");

        if (param == nullptr)
            return option + setting.nameOrId + ": no parameter has this name or ID (see --params)";

        if (setting.kind == Kind::read)
        {
            // Printed in the shortest exact form, so a script can compare the printed value bit
            // for bit with what it sent.
            const float value = param->getValue();
            out << "get: " << param->getName (256) << " = " << exactText (value) << " ("
                << withUnit (param->getText (value, 256), param->getLabel()) << ")\n";
            continue;
        }

        if (setting.kind == Kind::normalised)
        {
            // No read-back or clamping happens here: the step's float goes to the plug-in as it
            // stands.
            param->setValueNotifyingHost (setting.normalised);
            continue;
        }

        juce::String problem;
        const auto value = normalisedValueForText (*param, setting.text, problem);

        if (! value)
            return option + "\"" + setting.nameOrId + "=" + setting.text + "\": " + problem;

        // The checked value from the text step is sent and then printed with six decimals next to
        // the plug-in's display of it.
        param->setValueNotifyingHost (*value);
        out << "value: " << param->getName (256) << " = " << withUnit (param->getText (*value, 256), param->getLabel())
            << " (normalised " << juce::String (*value, 6) << ")\n";
    }

    return {};
}
