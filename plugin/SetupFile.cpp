/*
 * Saves and loads the processor's whole state as a setup file. Saving turns the model's current
 * document into XML and writes it safely under the forced extension. Loading parses the file into
 * a document and applies it to the model as one undoable edit.
 */
#include "SetupFile.h"

#include "common/SafeFileWriter.h"
#include "plugin/Processor.h"
#include "plugin/StateCodec.h"

bool saveSetupFile (Processor& processor, const juce::File& chosenFile)
{
    const auto xml = ombrel::stateToXml (processor.model.currentDocument());

    // A document that cannot become XML returns before any write, so an existing file stays as it
    // was.
    if (xml == nullptr)
        return false;

    return ombrel::writeFileSafely (chosenFile.withFileExtension (setupFileExtension),
                                    [&xml] (juce::OutputStream& out)
                                    {
                                        xml->writeTo (out, juce::XmlElement::TextFormat());
                                        return true;
                                    });
}

bool loadSetupFile (Processor& processor, const juce::File& file)
{
    const auto document = ombrel::stateFromSetupFile (file);

    if (! document)
        return false;

    processor.model.applyDocumentAsEdit (*document, "Load setup");
    return true;
}
