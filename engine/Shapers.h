#pragma once

#include "FastMath.h"

#include <type_traits>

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

/** A choice parameter's raw value as an item index (truncated toward zero); −1,
    which no list holds, for a value that is not a number or beyond the int range.
*/
inline int choiceIndex (float rawValue) noexcept
{
    return rawValue > -1.0f && rawValue < 2147483648.0f ? (int) rawValue : -1;
}

/** A drive style as the shapers read it: unknown values become "Smooth". */
inline int knownDriveStyle (int style) noexcept
{
    return style >= 0 && style < numDriveStyles ? style : smoothStyle;
}

/** A clip character as the clipper reads it: unknown values become "Soft". */
inline int knownClipCharacter (int character) noexcept
{
    return character >= 0 && character < numClipCharacters ? character : softClip;
}

/** tanh(0.27), the offset that makes "Tube" pass 0 as exactly 0. */
inline const float tubeOffset = fastTanh (0.27f);

/** The shaping function of one drive style. */
template <int Style, typename V>
inline V driveShapeOf (V u) noexcept
{
    if constexpr (Style == hardStyle)
        return vclamp (u, V (-1.0f), V (1.0f));
    else if constexpr (Style == roundStyle)
        return u / vsqrt (u * u + 1.0f);
    else if constexpr (Style == biasStyle)
        return fastTanh (u + 0.4f) - 0.379949f;
    else if constexpr (Style == arcStyle)
        return fastAtan (u) * 0.63662f;
    else if constexpr (Style == sineStyle)
        return fastSin (vclamp (u, V (-3.0f), V (3.0f)));
    else if constexpr (Style == foldStyle)
        return mapLanes (u,
                         [] (float x)
                         {
                             // The fold's phase is taken in double precision so that large
                             // inputs still fold onto the right place of the triangle.
                             const double phase = std::fmod ((double) std::abs (x) + 1.0, 4.0);
                             return signOf (x) * (1.0f - std::abs ((float) phase - 2.0f));
                         });
    else if constexpr (Style == stepsStyle)
        return mapLanes (u, [] (float x) { return std::round (std::clamp (x, -1.0f, 1.0f) * 12.0f) / 12.0f; });
    else if constexpr (Style == diodeStyle)
        return signOf (u) * (1.0f - fastExp (-vabs (u)));
    else if constexpr (Style == softKneeStyle)
        return u / (vabs (u) + 1.0f);
    else if constexpr (Style == rootStyle)
        return signOf (u) * vsqrt (vmin (vabs (u), V (1.0f)));
    else if constexpr (Style == cubicStyle)
    {
        const V th = fastTanh (u);
        return th * th * th;
    }
    else
        return fastTanh (u);
}

/** Calls fn with the drive style as a compile-time constant; unknown styles are "Smooth". */
template <typename Fn>
inline void withDriveStyle (int style, Fn&& fn)
{
    using S = DriveStyle;

    switch (style)
    {
        case hardStyle: fn (std::integral_constant<int, S::hardStyle>{}); break;
        case roundStyle: fn (std::integral_constant<int, S::roundStyle>{}); break;
        case biasStyle: fn (std::integral_constant<int, S::biasStyle>{}); break;
        case arcStyle: fn (std::integral_constant<int, S::arcStyle>{}); break;
        case sineStyle: fn (std::integral_constant<int, S::sineStyle>{}); break;
        case foldStyle: fn (std::integral_constant<int, S::foldStyle>{}); break;
        case stepsStyle: fn (std::integral_constant<int, S::stepsStyle>{}); break;
        case diodeStyle: fn (std::integral_constant<int, S::diodeStyle>{}); break;
        case softKneeStyle: fn (std::integral_constant<int, S::softKneeStyle>{}); break;
        case rootStyle: fn (std::integral_constant<int, S::rootStyle>{}); break;
        case cubicStyle: fn (std::integral_constant<int, S::cubicStyle>{}); break;
        default: fn (std::integral_constant<int, S::smoothStyle>{}); break;
    }
}

/** The shaping function of a drive style; unknown styles shape like "Smooth". */
template <typename V>
inline V driveShape (V u, int style) noexcept
{
    V v{};
    withDriveStyle (style, [&] (auto s) { v = driveShapeOf<decltype (s)::value> (u); });
    return v;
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

/** The curve of one clip character. */
template <int Character, typename V>
inline V clipShapeOf (V z) noexcept
{
    if constexpr (Character == hardClip)
        return vclamp (z, V (-1.0f), V (1.0f));
    else if constexpr (Character == tapeClip)
        return z / vsqrt (z * z + 1.0f);
    else if constexpr (Character == tubeClip)
        return fastTanh (z + 0.27f) - tubeOffset;
    else
        return fastTanh (z);
}

/** Calls fn with the clip character as a compile-time constant; unknown characters are "Soft". */
template <typename Fn>
inline void withClipCharacter (int character, Fn&& fn)
{
    switch (character)
    {
        case hardClip: fn (std::integral_constant<int, hardClip>{}); break;
        case tapeClip: fn (std::integral_constant<int, tapeClip>{}); break;
        case tubeClip: fn (std::integral_constant<int, tubeClip>{}); break;
        default: fn (std::integral_constant<int, softClip>{}); break;
    }
}

/** The clip curve of a character; unknown characters clip like "Soft". */
template <typename V>
inline V clipShape (V z, int character) noexcept
{
    V c{};
    withClipCharacter (character, [&] (auto s) { c = clipShapeOf<decltype (s)::value> (z); });
    return c;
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

/** Most samples a block function takes. */
constexpr int maxBlockSamples = 16;

/** A drive stage over a block of samples, each lane with its own style:
    x[k] is shaped by amount[k]. A stage whose amounts are all below 1e−5
    leaves the block as it is.
*/
template <typename V>
inline void driveStageBlock (V* x, const V* amount, const ShaperSet<V>& styles, int numSamples) noexcept
{
    bool anyOn = false;

    for (int k = 0; k < numSamples; ++k)
        anyOn = anyOn || ! allOf (amount[k] < 0.00001f);

    if (! anyOn)
        return;

    if (styles.count == 1)
    {
        bool allOn = true;

        for (int k = 0; k < numSamples; ++k)
            allOn = allOn && ! anyOf (amount[k] < 0.00001f);

        withDriveStyle (
            styles.shapes[0],
            [&] (auto s)
            {
                if (allOn)
                {
                    for (int k = 0; k < numSamples; ++k)
                        x[k] = x[k] + (driveShapeOf<decltype (s)::value> ((amount[k] * 8.0f + 1.0f) * x[k]) - x[k]) * amount[k];
                }
                else
                {
                    for (int k = 0; k < numSamples; ++k)
                    {
                        const V shaped = driveShapeOf<decltype (s)::value> ((amount[k] * 8.0f + 1.0f) * x[k]);
                        x[k] = select (amount[k] < 0.00001f, x[k], x[k] + (shaped - x[k]) * amount[k]);
                    }
                }
            });

        return;
    }

    V u[maxBlockSamples], shaped[maxBlockSamples];

    for (int k = 0; k < numSamples; ++k)
        u[k] = (amount[k] * 8.0f + 1.0f) * x[k];

    withDriveStyle (styles.shapes[0],
                    [&] (auto s)
                    {
                        for (int k = 0; k < numSamples; ++k)
                            shaped[k] = driveShapeOf<decltype (s)::value> (u[k]);
                    });

    for (int i = 1; i < styles.count; ++i)
    {
        withDriveStyle (styles.shapes[i],
                        [&] (auto s)
                        {
                            for (int k = 0; k < numSamples; ++k)
                                shaped[k] = select (styles.lanes[i], driveShapeOf<decltype (s)::value> (u[k]), shaped[k]);
                        });
    }

    for (int k = 0; k < numSamples; ++k)
        x[k] = select (amount[k] < 0.00001f, x[k], x[k] + (shaped[k] - x[k]) * amount[k]);
}

/** The clipper over a block, each lane with its own character. */
template <typename V>
inline void clipBlock (V* z, const ShaperSet<V>& characters, int numSamples) noexcept
{
    V clipped[maxBlockSamples];

    withClipCharacter (characters.shapes[0],
                       [&] (auto s)
                       {
                           for (int k = 0; k < numSamples; ++k)
                               clipped[k] = clipShapeOf<decltype (s)::value> (z[k]);
                       });

    for (int i = 1; i < characters.count; ++i)
    {
        withClipCharacter (characters.shapes[i],
                           [&] (auto s)
                           {
                               for (int k = 0; k < numSamples; ++k)
                                   clipped[k] = select (characters.lanes[i], clipShapeOf<decltype (s)::value> (z[k]), clipped[k]);
                           });
    }

    for (int k = 0; k < numSamples; ++k)
        z[k] = clipped[k];
}

} // namespace ombrel
