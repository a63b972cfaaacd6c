/*
 * Saves and loads a setup as XML. Saving writes the parameter state plus the wave samples under
 * the setup extension. Loading refuses a file whose root tag differs from the state's type,
 * restores the wave samples inside a named edit, then sets each stored parameter by id.
 */
#include "SetupFile.h"

#include "plugin/OutsideText.h"
#include "plugin/Processor.h"
#include "plugin/StateFormat.h"

#include <cmath>

bool saveSetupFile (Processor& processor, const juce::File& chosenFile)
{
    auto xml = processor.parameters.copyState().createXml();

    if (xml == nullptr)
        return false;

    addWaveSamplesToXml (processor, *xml);
    // The extension is replaced whatever name was chosen.
    return xml->writeTo (chosenFile.withFileExtension (setupFileExtension), juce::XmlElement::TextFormat());
}

bool loadSetupFile (Processor& processor, const juce::File& file)
{
    auto xml = ombrel::parseOutsideXmlFile (file);

    if (xml == nullptr || ! xml->hasTagName (processor.parameters.state.getType()))
        return false;

    processor.beginNamedEdit ("Load setup");
    restoreWaveSamplesFromXml (processor, *xml, true);

    const auto tree = buildStateTree (*xml);

    for (const auto& child : tree)
    {
        auto* param = processor.parameters.getParameter (child.getProperty ("id").toString());

        // Ids with no matching parameter are skipped.
        if (param == nullptr)
            continue;

        const float value = (float) child.getProperty ("value", 0.0f);

        if (! std::isfinite (value))
            continue;

        // The value is snapped to the parameter's range before its 0-to-1 form goes to the host,
        // so out-of-range or off-step values cannot reach it.
        const float snapped = param->getNormalisableRange().snapToLegalValue (value);
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (snapped));
        param->endChangeGesture();
    }

    return true;
}
