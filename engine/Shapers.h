#pragma once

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

/** The shaping function of a drive style; unknown styles shape like "Smooth". */
float driveShape (float u, int style) noexcept;

/** One drive stage: below an amount of 1e−5 the signal passes unchanged;
    otherwise it is pre-gained by 1 + 8 × amount, shaped, and mixed with the dry
    signal by the amount.
*/
float shapeDrive (float x, float amount, int style) noexcept;

/** The clip curve of a character; unknown characters clip like "Soft". */
float clipShape (float z, int character) noexcept;

} // namespace ombrel
