/*
 * Builds the instrument's parameter tables from constant rows: per-source indices 0 … 36 read
 * sourceRows, while the envelope blocks, gain-band triples and point runs reuse shared rows by
 * index arithmetic. buildCatalogue walks these rows once, in host order, giving each entry its ID,
 * a host name with the source letter and a default from defaultParameterValue, so sources differ
 * only where factory presets set a value. parameterCatalogue keeps that list in a function-local
 * static, and findCatalogueEntry indexes it by ID.
 */
#include "ParameterCatalogue.h"

#include "FactoryPresets.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace ombrel
{
namespace
{
    using Kind = ParameterKind;

    // Each choice row's maximum is its item count minus one: Clip character 0 … 3 with four items,
    // Drive style 0 … 11 with twelve, Morph pair 0 … 1 with two.
    const std::vector<std::string> clipCharacterItems{ "Soft", "Hard", "Tape", "Tube" };
    const std::vector<std::string> driveStyleItems{ "Smooth", "Hard",  "Round", "Bias",      "Arc",  "Sine",
                                                    "Fold",   "Steps", "Diode", "Soft knee", "Root", "Cubic" };
    const std::vector<std::string> morphPairItems{ "A/B", "C/D" };

    /** Wide ranges put a quarter of the way up at the middle of the control. */
    ParameterInfo row (const char* name, const char* unit, float minimum, float maximum, float defaultValue,
                       Kind kind = Kind::continuous, const std::vector<std::string>* items = nullptr)
    {
        // The item list is copied into the row; a null list leaves it empty, and skewCentre starts
        // at 0, which means linear.
        ParameterInfo info{
            name, unit, minimum, maximum, defaultValue, kind, items != nullptr ? *items : std::vector<std::string>{}, 0.0f
        };

        // Only continuous rows reaching 120 or more skew: Start pitch, 40 … 1800, gets its centre
        // at 40 + 1760 × 0.25 = 480, while Body decay, 0.06 … 0.9, stays linear.
        if (kind == Kind::continuous && maximum >= 120.0f)
            info.skewCentre = minimum + (maximum - minimum) * 0.25f;

        return info;
    }

    // Per-source indices 0 … 36 (the defaults are those of source A).
    // clang-format off
    const ParameterInfo sourceRows[] = {
        row ("Fundamental",     "Hz", 25.0f,   150.0f,   51.0f   ),
        row ("Start pitch",     "Hz", 40.0f,   1800.0f,  420.0f  ),
        row ("Pitch fall",      "ms", 1.0f,    150.0f,   23.0f   ),
        row ("Duration",        "ms", 40.0f,   2000.0f,  430.0f  ),
        row ("Body decay",      "",   0.06f,   0.9f,     0.27f   ),
        row ("Click level",     "",   0.0f,    1.0f,     0.22f   ),
        row ("Click colour",    "Hz", 300.0f,  9500.0f,  2900.0f ),
        row ("Grit level",      "",   0.0f,    1.0f,     0.07f   ),
        row ("Grit colour",     "",   0.0f,    1.0f,     0.48f   ),
        row ("Drive",           "",   0.0f,    1.0f,     0.23f   ),
        row ("Drive decay",     "ms", 4.0f,    1500.0f,  65.0f   ),
        row ("Low-pass",        "Hz", 120.0f,  18000.0f, 9700.0f ),
        row ("EQ frequency",    "Hz", 35.0f,   6000.0f,  110.0f  ),
        row ("EQ gain",         "dB", -18.0f,  18.0f,    0.0f    ),
        row ("Clip ceiling",    "",   0.1f,    2.0f,     1.2f    ),
        row ("Clip character",  "",   0.0f,    3.0f,     0.0f,   Kind::choice, &clipCharacterItems),
        row ("Gain point time", "ms", 0.0f,    2000.0f,  70.0f   ),
        row ("Point gain",      "dB", -18.0f,  18.0f,    0.0f    ),
        row ("Point width",     "ms", 2.0f,    500.0f,   24.0f   ),
        row ("Drive style",     "",   0.0f,    11.0f,    0.0f,   Kind::choice, &driveStyleItems),
        row ("Drive 2",         "",   0.0f,    1.0f,     0.0f    ),
        row ("Drive decay 2",   "ms", 4.0f,    1500.0f,  90.0f   ),
        row ("Drive style 2",   "",   0.0f,    11.0f,    0.0f,   Kind::choice, &driveStyleItems),
        row ("Drive 3",         "",   0.0f,    1.0f,     0.0f    ),
        row ("Drive decay 3",   "ms", 4.0f,    1500.0f,  40.0f   ),
        row ("Drive style 3",   "",   0.0f,    11.0f,    0.0f,   Kind::choice, &driveStyleItems),
        row ("Click texture X", "",   -1.0f,   1.0f,     0.0f    ),
        row ("Click texture Y", "",   -1.0f,   1.0f,     0.0f    ),
        row ("Click start",     "ms", 0.0f,    30.0f,    0.0f    ),
        row ("Click cut",       "ms", 2.0f,    100.0f,   100.0f  ),
        row ("Click tame",      "",   0.0f,    2.0f,     0.0f    ),
        row ("Grit texture X",  "",   -1.0f,   1.0f,     0.0f    ),
        row ("Grit texture Y",  "",   -1.0f,   1.0f,     0.0f    ),
        row ("Grit duration",   "ms", 0.0f,    2000.0f,  0.0f    ),
        row ("Grit fade",       "",   0.04f,   1.0f,     0.55f   ),
        row ("Mute click",      "",   0.0f,    1.0f,     0.0f,   Kind::toggle),
        row ("Mute grit",       "",   0.0f,    1.0f,     0.0f,   Kind::toggle),
    };

    const ParameterInfo tailFadeRow    = row ("Tail fade",    "ms", 1.0f,    300.0f,   8.0f   );
    const ParameterInfo fadeCurveRow   = row ("Fade curve",   "",   0.25f,   4.0f,     1.0f   );
    const ParameterInfo wavDurationRow = row ("WAV duration", "ms", 0.02f,   30000.0f, 400.0f );

    // Each row serves a run of eight consecutive per-source indices, in this order, through the
    // division by 8 in sourceParameterInfo.
    const ParameterInfo pointRows[] = {
        row ("Pitch point time",       "",   -1.0f,  1.0f,  -1.0f),
        row ("Pitch point offset",     "st", -48.0f, 48.0f, 0.0f ),
        row ("Body point time",        "",   -1.0f,  1.0f,  -1.0f),
        row ("Body point gain offset", "",   -1.0f,  1.0f,  0.0f ),
    };

    // Envelope blocks 37–60: five levels then the times of points 2, 3 and 4.
    const ParameterInfo pitchLevelRow = row ("", "", 0.125f, 2.0f, 1.0f);
    // Amplitude and drive levels may reach 0, while the pitch levels above never fall below 0.125.
    const ParameterInfo levelRow      = row ("", "", 0.0f,   2.0f, 1.0f);
    // The three time ranges do not overlap and rise in order, so point 2 always lies before point
    // 3, and point 3 before point 4, whatever values they hold.
    const ParameterInfo envelopeTimeRows[] = {
        row ("", "", 0.005f, 0.14f,  0.06f),
        row ("", "", 0.15f,  0.39f,  0.22f),
        row ("", "", 0.4f,   0.995f, 0.55f),
    };

    // Read by position as g0 … g9; Crossover, 35 … 3500, is skewed with its centre at 901.25.
    const ParameterInfo globalRows[] = {
        row ("Morph",        "",   0.0f,  1.0f,    0.25f ),
        row ("Low morph",    "",   0.0f,  1.0f,    0.65f ),
        row ("Crossover",    "Hz", 35.0f, 3500.0f, 150.0f),
        row ("Split morph",  "",   0.0f,  1.0f,    0.0f,  Kind::toggle),
        row ("Match level",  "",   0.0f,  1.0f,    0.0f,  Kind::toggle),
        row ("Clean attack", "",   0.0f,  1.0f,    1.0f,  Kind::toggle),
        row ("Key tracking", "",   0.0f,  1.0f,    1.0f,  Kind::toggle),
        row ("Velocity",     "",   0.0f,  1.0f,    1.0f,  Kind::toggle),
        row ("Output",       "",   0.0f,  1.5f,    0.8f  ),
        row ("Pitch jitter", "%",  0.0f,  15.0f,   0.0f  ),
    };
    // clang-format on

    const char* const envelopeWords[] = { "Pitch", "Amplitude", "Drive" };

    // Adds indices first … last inclusive and replaces each row default with the source's own, so
    // index 0 of source B defaults to 59 Hz from preset row 1.
    void addSourceRange (std::vector<CatalogueEntry>& list, int source, int first, int last)
    {
        for (int i = first; i <= last; ++i)
        {
            auto info = sourceParameterInfo (i);
            info.defaultValue = defaultParameterValue (source, i);
            list.push_back (
                { ids::source (source, i), sourceLetterOf (source) + " " + sourceParameterName (i), info, source, i });
        }
    }

    void addNamed (std::vector<CatalogueEntry>& list, const std::string& id, const ParameterInfo& info)
    {
        list.push_back ({ id, info.name, info, -1, -1 });
    }

    std::vector<CatalogueEntry> buildCatalogue()
    {
        std::vector<CatalogueEntry> list;
        list.reserve ((size_t) numParameters);

        // These calls fix the host order: sources A and B up to WAV duration, then the globals,
        // then C and D; inserting anything shifts every later entry.
        addSourceRange (list, 0, 0, sp::wavDuration);
        addSourceRange (list, 1, 0, sp::wavDuration);

        for (int k = 0; k < numGlobalParameters; ++k)
            list.push_back ({ ids::global (k), globalRows[k].name, globalRows[k], -1, k });

        addSourceRange (list, 2, 0, sp::wavDuration);
        addSourceRange (list, 3, 0, sp::wavDuration);

        addNamed (list, ids::morphPair, row ("Morph pair", "", 0.0f, 1.0f, 0.0f, Kind::choice, &morphPairItems));
        addNamed (list, ids::fourSourceMorph, row ("Four-source morph", "", 0.0f, 1.0f, 1.0f, Kind::toggle));

        // The point runs follow the morph switches, grouped by kind: the pitch points of all four
        // sources first, then the body points of all four.
        for (int source = 0; source < numSources; ++source)
            addSourceRange (list, source, sp::pitchPointTime1, sp::bodyPointTime1 - 1);

        for (int source = 0; source < numSources; ++source)
            addSourceRange (list, source, sp::bodyPointTime1, numSourceParameters - 1);

        addNamed (list, ids::morphSweepSeconds, row ("Sweep time", "s", 0.5f, 60.0f, 4.0f));
        addNamed (list, ids::longMorphSweepSeconds, row ("Extended sweep time", "s", 0.0f, 3600.0f, 0.0f));
        addNamed (list, ids::morphSweepMaximumSeconds, row ("Sweep max (s)", "s", 1.0f, 3600.0f, 60.0f));

        for (int source = 1; source < numSources; ++source)
        {
            // Arrival defaults spread evenly: B at 1/3, C at 2/3 and D at 1.
            const float arrival = (float) source / 3.0f;
            const auto name = "Sweep arrival " + sourceLetterOf (source);
            addNamed (list, ids::sweepPoint (source), row (name.c_str(), "", 0.0f, 1.0f, arrival));
        }

        addNamed (list, ids::morphSweepLoop, row ("Sweep loop", "", 0.0f, 1.0f, 1.0f, Kind::toggle));
        addNamed (list, ids::morphSweepPingPong, row ("Sweep ping-pong", "", 0.0f, 1.0f, 0.0f, Kind::toggle));

        for (int source = 0; source < numSources; ++source)
        {
            const auto name = "Include source " + sourceLetterOf (source);
            addNamed (list, ids::morphEnable (source), row (name.c_str(), "", 0.0f, 1.0f, 1.0f, Kind::toggle));
        }

        // Adding a row above without raising numParameters trips this check in debug builds.
        assert ((int) list.size() == numParameters);
        return list;
    }
} // namespace

const std::vector<CatalogueEntry>& parameterCatalogue()
{
    // Built at the first call and never changed afterwards, so the returned reference and the
    // pointers held by findCatalogueEntry stay valid.
    static const auto catalogue = buildCatalogue();
    return catalogue;
}

const ParameterInfo& sourceParameterInfo (int index)
{
    assert (index >= 0 && index < numSourceParameters);

    if (index <= 36)
        return sourceRows[index];

    if (index <= 60)
    {
        // Indices 37 … 60 form three blocks of eight, and d is the place in a block: 0 … 4 are
        // levels, 5 … 7 are times. Index 45 gives d = 0 in the amplitude block, so it gets
        // levelRow.
        const int d = (index - 37) % 8;

        if (d <= 4)
            return index <= 44 ? pitchLevelRow : levelRow;

        return envelopeTimeRows[d - 5];
    }

    // The named indices are tested before the branch below, which would otherwise treat any index
    // up to 71 as part of a gain-band triple.
    if (index == sp::tailFade)
        return tailFadeRow;

    if (index == sp::fadeCurve)
        return fadeCurveRow;

    if (index == sp::wavDuration)
        return wavDurationRow;

    if (index <= 71)
        return sourceRows[sp::gainPointTime + (index - sp::gainPointTime2) % 3];

    return pointRows[(index - sp::pitchPointTime1) / 8];
}

std::string sourceParameterName (int index)
{
    // Index 50 lies in block (50 − 37) / 8 = 1 with d = 5, which names it "Amplitude envelope time
    // 2"; levels are numbered 1 … 5 and times 2 … 4.
    if (index >= 37 && index <= 60)
    {
        const int d = (index - 37) % 8;
        const std::string word = envelopeWords[(index - 37) / 8];
        return word + " envelope " + (d <= 4 ? "level " + std::to_string (d + 1) : "time " + std::to_string (d - 3));
    }

    // Index 66 is given band number (66 − 63) / 3 + 2 = 3.
    if (index >= 63 && index <= 71)
        return sourceParameterInfo (index).name + " " + std::to_string ((index - 63) / 3 + 2);

    // Each run of eight points is numbered 1 … 8: index 90 ends in (90 − 73) % 8 + 1 = 2.
    if (index >= 73)
        return sourceParameterInfo (index).name + " " + std::to_string ((index - 73) % 8 + 1);

    return sourceParameterInfo (index).name;
}

const ParameterInfo& globalParameterInfo (int k)
{
    assert (k >= 0 && k < numGlobalParameters);
    return globalRows[k];
}

float defaultParameterValue (int row, int index) noexcept
{
    // Only the eight preset-set indices read the factory table, and there a row of 20 clamps to
    // 15, so defaultParameterValue (20, 0) is 36 Hz. Every other index returns source A's row
    // default whatever the row.
    const int position = presetValuePosition (index);

    if (position >= 0)
        return factoryPresets[(size_t) std::clamp (row, 0, numFactoryPresets - 1)].values[position];

    return sourceParameterInfo (index).defaultValue;
}

SourceSettings presetSettings (int row) noexcept
{
    SourceSettings settings;

    // Every per-source index is filled, so the preset's eight values arrive with ordinary defaults
    // for the rest.
    for (int i = 0; i < numSourceParameters; ++i)
        settings[(size_t) i] = defaultParameterValue (row, i);

    return settings;
}

std::string sourceLetterOf (int source)
{
    // There is no range check: 0 … 3 give A … D, and 4 would give E.
    return std::string (1, (char) ('A' + source));
}

namespace ids
{
    std::string source (int source, int index)
    {
        // A lower-case letter and then the index, so source 1, index 17 is "b17".
        return std::string (1, (char) ('a' + source)) + std::to_string (index);
    }
    std::string global (int k)
    {
        return "g" + std::to_string (k);
    }
    std::string morphEnable (int source)
    {
        return "morphEnable" + sourceLetterOf (source);
    }
    std::string sweepPoint (int source)
    {
        return "morphSweepPoint" + sourceLetterOf (source);
    }
} // namespace ids

const CatalogueEntry* findCatalogueEntry (const std::string& id)
{
    // Filled once from the static catalogue, so its pointers stay valid; emplace keeps the first
    // entry if two entries ever shared an ID.
    static const auto byId = []
    {
        std::unordered_map<std::string, const CatalogueEntry*> map;

        for (const auto& entry : parameterCatalogue())
            map.emplace (entry.id, &entry);

        return map;
    }();

    const auto found = byId.find (id);
    return found != byId.end() ? found->second : nullptr;
}

} // namespace ombrel
