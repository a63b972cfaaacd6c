#include "SetupFile.h"

#include "plugin/Processor.h"
#include "plugin/StateCodec.h"

bool saveSetupFile (Processor& processor, const juce::File& chosenFile)
{
    const auto xml = ombrel::stateToXml (processor.model.currentDocument());

    if (xml == nullptr)
        return false;

    return xml->writeTo (chosenFile.withFileExtension (setupFileExtension), juce::XmlElement::TextFormat());
}

bool loadSetupFile (Processor& processor, const juce::File& file)
{
    const auto document = ombrel::stateFromSetupFile (file);

    if (! document)
        return false;

    processor.model.applyDocumentAsEdit (*document, "Load setup");
    return true;
}
