/*
 * Reads everything the kick's displays depend on from the processor in one pass, and compares two
 * readings bit for bit so the editor can tell when a render is due.
 */
#include "DisplaySnapshot.h"

#include "SameBits.h"

#include "plugin/Processor.h"

namespace ombrel::editor::displays
{
DisplaySnapshot DisplaySnapshot::read (const Processor& processor)
{
    DisplaySnapshot s;
    const auto& model = processor.model;

    for (int k = 0; k < ombrel::numSources; ++k)
    {
        const auto sample = processor.loadSourceSample (k);
        s.samples[(size_t) k] = sample.get();
        model.reader.readSource (k, s.sources[(size_t) k]);

        // Only while a WAV is loaded does Duration take the WAV's length.
        if (sample != nullptr)
            s.sources[(size_t) k][ombrel::sp::duration] = s.sources[(size_t) k][ombrel::sp::wavDuration];
    }

    s.globals = model.reader.globals();
    s.layout = (int) model.reader.morphLayout();
    // Key tracking counts as on above 0.5; when it is off, the default note keeps played notes
    // from moving the curves.
    s.displayedNote = s.globals[ombrel::gp::keyTracking] > 0.5f ? processor.getLastNote() : ombrel::defaultNote;
    s.includeMask = model.reader.includedMask();
    s.returnBlend = model.getReturnBlend();
    return s;
}

bool DisplaySnapshot::sameAs (const DisplaySnapshot& other) const noexcept
{
    for (size_t k = 0; k < sources.size(); ++k)
        if (! sameBits (sources[k], other.sources[k]))
            return false;

    return sameBits (globals, other.globals) && layout == other.layout && displayedNote == other.displayedNote
           && includeMask == other.includeMask && sameBits (returnBlend, other.returnBlend) && samples == other.samples;
}
} // namespace ombrel::editor::displays
