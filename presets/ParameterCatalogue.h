#pragma once

#include "engine/SourceParameters.h"

#include <string>
#include <vector>

/** Every parameter of the instrument, without the framework: names, units, ranges,
    the skew rule, what kind of control a parameter is, defaults and the IDs. The
    JUCE layout, the state documents, the engine tests and the editor all read it.
    Constant data: any thread.
*/
namespace ombrel
{
/** What a parameter is to a host and a control. */
enum class ParameterKind
{
    continuous, ///< a float on the 0.001 grid, perhaps skewed
    toggle,     ///< reads 0 or 1
    choice      ///< reads its item index
};

/** One row of the catalogue: a per-source index (names of numbered ranges without
    their number) or a whole parameter.
*/
struct ParameterInfo
{
    std::string name;
    std::string unit;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    ParameterKind kind = ParameterKind::continuous;
    std::vector<std::string> items; ///< the choices of a choice list
    float skewCentre = 0.0f;        ///< the value at the middle of the control; 0 = linear
};

/** One of the host's parameters, in the order the host lists them. */
struct CatalogueEntry
{
    std::string id;     ///< "a0" … "d104", "g0" … "g9", "morphPair", …
    std::string name;   ///< what the host shows: "A Fundamental", "Morph", …
    ParameterInfo info; ///< with the default of this very parameter (per-source defaults differ by source)
    int source = -1;    ///< 0 … 3 for per-source parameters
    int index = -1;     ///< the per-source index 0 … 104, or the global 0 … 9 (source −1)
};

/** Total number of host parameters. */
constexpr int numParameters = 444;

/** The continuous parameters' grid. */
constexpr float parameterInterval = 0.001f;

/** All 444 parameters in host order. */
const std::vector<CatalogueEntry>& parameterCatalogue();

/** Per-source index 0 … 104 (defaults of source A). */
const ParameterInfo& sourceParameterInfo (int index);

/** The host-facing name of per-source index 0 … 104, without the source letter. */
std::string sourceParameterName (int index);

/** Global g0 … g9. */
const ParameterInfo& globalParameterInfo (int k);

/** A factory preset's value of a per-source parameter (row 0 … 15, clamped); rows
    0 … 3 are also the fresh defaults of sources A … D. Reads constant tables only:
    safe on the audio thread.
*/
float defaultParameterValue (int row, int index) noexcept;

/** A source's fresh settings (row 0 … 3) or a factory preset's (row 0 … 15). */
SourceSettings presetSettings (int row) noexcept;

/** Number of gain bands a source carries. */
constexpr int numGainBands = 4;

/** Per-source index of gain band 1 … 4's time (ms; the band is clamped to 1 … 4).
    Band 1 sits with the drive stages, bands 2 … 4 follow the envelopes as
    (time, gain, width) triples.
*/
constexpr int gainBandTime (int band) noexcept
{
    return band <= 1 ? sp::gainPointTime : sp::gainPointTime2 + 3 * ((band < numGainBands ? band : numGainBands) - 2);
}

/** Per-source index of gain band 1 … 4's gain (dB) and width (ms). */
constexpr int gainBandGain (int band) noexcept
{
    return gainBandTime (band) + 1;
}
constexpr int gainBandWidth (int band) noexcept
{
    return gainBandTime (band) + 2;
}

static_assert (gainBandGain (1) == sp::pointGain && gainBandWidth (1) == sp::pointWidth);
static_assert (gainBandWidth (numGainBands) + 1 == sp::wavDuration, "the last band ends where the WAV length starts");

/** Upper-case letter of a source: "A" … "D". */
std::string sourceLetterOf (int source);

/** The IDs. Every ID of the program is spelled here once. */
namespace ids
{
    std::string source (int source, int index); // "a0" … "d104"
    std::string global (int k);                 // "g0" … "g9"
    std::string morphEnable (int source);       // "morphEnableA" … "morphEnableD"
    std::string sweepPoint (int source);        // "morphSweepPointB" … "morphSweepPointD" for 1 … 3

    inline constexpr const char* morphPair = "morphPair";
    inline constexpr const char* fourSourceMorph = "fourSourceMorph";
    inline constexpr const char* morphSweepSeconds = "morphSweepSeconds";
    inline constexpr const char* longMorphSweepSeconds = "longMorphSweepSeconds";
    inline constexpr const char* morphSweepMaximumSeconds = "morphSweepMaximumSeconds";
    inline constexpr const char* morphSweepLoop = "morphSweepLoop";
    inline constexpr const char* morphSweepPingPong = "morphSweepPingPong";
} // namespace ids

/** The catalogue entry of an ID; nullptr for an unknown ID. */
const CatalogueEntry* findCatalogueEntry (const std::string& id);

} // namespace ombrel
