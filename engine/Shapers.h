#pragma once

#include "FastMath.h"

namespace ombrel
{
/** The twelve waveshapers of the drive stages, in the order of the drive list. */
enum DriveStyle : int
{
    smoothStyle = 0, // tanh
    hardStyle,       // clamp to ±1
    roundStyle,      // u / √(u² + 1)
    biasStyle,       // tanh(u + 0.4) − tanh(0.4): asymmetric
    arcStyle,        // atan, scaled so that ±∞ maps to ±1
    sineStyle,       // sin of u limited to ±3
    foldStyle,       // triangle fold with period 4
    stepsStyle,      // 25 levels
    diodeStyle,      // 1 − e^−|u|
    softKneeStyle,   // u / (|u| + 1)
    rootStyle,       // signed √ of |u| limited to 1
    cubicStyle,      // tanh³
    numDriveStyles
};

/** The clipper's four curves, in the order of the clip list. */
enum ClipCharacter : int
{
    softClip = 0, // tanh
    hardClip,     // clamp to ±1
    tapeClip,     // z / √(z² + 1)
    tubeClip,     // tanh(z + 0.27) − tanh(0.27): asymmetric, 0 at 0
    numClipCharacters
};

/** A choice parameter's raw value as an item index (truncated toward zero). */
inline int choiceIndex (float rawValue) noexcept { return (int) rawValue; }

/** A drive style as the shapers read it: unknown values become "Smooth". */
inline int knownDriveStyle (int style) noexcept { return style >= 0 && style < numDriveStyles ? style : smoothStyle; }

/** A clip character as the clipper reads it: unknown values become "Soft". */
inline int knownClipCharacter (int character) noexcept
{
    return character >= 0 && character < numClipCharacters ? character : softClip;
}

/** tanh(0.27), the offset that makes "Tube" pass 0 as exactly 0. */
inline const float tubeOffset = fastTanh (0.27f);

/** The shaping function of a drive style; unknown styles shape like "Smooth". */
template <typename V>
inline V driveShape (V u, int style) noexcept
{
    switch (style)
    {
        case hardStyle:
            return vclamp (u, V (-1.0f), V (1.0f));
        case roundStyle:
            return u / vsqrt (u * u + 1.0f);
        case biasStyle:
            return fastTanh (u + 0.4f) - 0.379949f;
        case arcStyle:
            return fastAtan (u) * 0.63662f;
        case sineStyle:
            return fastSin (vclamp (u, V (-3.0f), V (3.0f)));
        case foldStyle:
            return mapLanes (u, [] (float x) {
                // The fold's phase is taken in double precision so that large
                // inputs still fold onto the right place of the triangle.
                const double phase = std::fmod ((double) std::abs (x) + 1.0, 4.0);
                return signOf (x) * (1.0f - std::abs ((float) phase - 2.0f));
            });
        case stepsStyle:
            return mapLanes (u, [] (float x) { return std::round (std::clamp (x, -1.0f, 1.0f) * 12.0f) / 12.0f; });
        case diodeStyle:
            return signOf (u) * (1.0f - fastExp (-vabs (u)));
        case softKneeStyle:
            return u / (vabs (u) + 1.0f);
        case rootStyle:
            return signOf (u) * vsqrt (vmin (vabs (u), V (1.0f)));
        case cubicStyle:
        {
            const V th = fastTanh (u);
            return th * th * th;
        }
        case smoothStyle:
        default:
            return fastTanh (u);
    }
}

/** One drive stage: below an amount of 1e−5 the signal passes unchanged;
    otherwise it is pre-gained by 1 + 8 × amount, shaped, and mixed with the dry
    signal by the amount.
*/
template <typename V>
inline V shapeDrive (V x, V amount, int style) noexcept
{
    const auto off = amount < 0.00001f;

    if (allOf (off))
        return x;

    const V u = (amount * 8.0f + 1.0f) * x;
    return select (off, x, x + (driveShape (u, style) - x) * amount);
}

/** The clip curve of a character; unknown characters clip like "Soft". */
template <typename V>
inline V clipShape (V z, int character) noexcept
{
    switch (character)
    {
        case hardClip:
            return vclamp (z, V (-1.0f), V (1.0f));
        case tapeClip:
            return z / vsqrt (z * z + 1.0f);
        case tubeClip:
            return fastTanh (z + 0.27f) - tubeOffset;
        case softClip:
        default:
            return fastTanh (z);
    }
}

/** The distinct shapers that the lanes of a value use, with the lanes of each:
    a stage whose lanes share a style evaluates it once.
*/
template <typename V>
struct ShaperSet
{
    using Mask = decltype (V() < V());

    int count = 1;
    int shapes[laneCount<V>] {};
    Mask lanes[laneCount<V>] {};
};

/** Builds the set from each lane's (known) shaper index. */
template <typename V>
ShaperSet<V> makeShaperSet (const int* laneShapes) noexcept;

/** A drive stage whose lanes may use different styles. */
template <typename V>
inline V shapeDriveLanes (V x, V amount, const ShaperSet<V>& styles) noexcept
{
    const auto off = amount < 0.00001f;

    if (allOf (off))
        return x;

    const V u = (amount * 8.0f + 1.0f) * x;
    V shaped = driveShape (u, styles.shapes[0]);

    for (int i = 1; i < styles.count; ++i)
        shaped = select (styles.lanes[i], driveShape (u, styles.shapes[i]), shaped);

    return select (off, x, x + (shaped - x) * amount);
}

/** The clipper with each lane's own character. */
template <typename V>
inline V clipLanes (V z, const ShaperSet<V>& characters) noexcept
{
    V clipped = clipShape (z, characters.shapes[0]);

    for (int i = 1; i < characters.count; ++i)
        clipped = select (characters.lanes[i], clipShape (z, characters.shapes[i]), clipped);

    return clipped;
}

} // namespace ombrel
