#include "Shapers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ombrel;

namespace
{
struct ShapeCase
{
    int style;
    float u;
    float expected;
};

// Values of the shaping functions worked out from their definitions. The tolerance
// (1e−6) covers single-precision evaluation of tanh, atan, sin and exp near ±1.
const ShapeCase driveCases[] = {
    { smoothStyle, 0.5f, 0.46211716f },     // tanh(0.5)
    { smoothStyle, -20.0f, -1.0f },         //
    { hardStyle, 0.3f, 0.3f },              //
    { hardStyle, 1.5f, 1.0f },              //
    { hardStyle, -7.0f, -1.0f },            //
    { roundStyle, 1.0f, 0.70710678f },      // 1/√2
    { roundStyle, -2.0f, -0.89442719f },    // −2/√5
    { biasStyle, 0.0f, 0.0f },              // tanh(0.4) − 0.379949 ≈ −4e−8
    { biasStyle, 1.0f, 0.50540265f },       // tanh(1.4) − 0.379949
    { biasStyle, -1.0f, -0.91699857f },     // tanh(−0.6) − 0.379949: the halves differ
    { arcStyle, 1.0f, 0.50000018f },        // π/4 × 0.63662
    { arcStyle, -3.0f, -0.79516752f },      //
    { sineStyle, 1.5707964f, 1.0f },        //
    { sineStyle, -1.0f, -0.84147098f },     //
    { sineStyle, 5.0f, 0.14112001f },       // limited to sin(3)
    { foldStyle, 3.0f, -1.0f },             //
    { foldStyle, 2.0f, 0.0f },              //
    { foldStyle, 1.0f, 1.0f },              //
    { foldStyle, -1.0f, -1.0f },            //
    { foldStyle, 0.5f, 0.5f },              //
    { foldStyle, 2.5f, -0.5f },             //
    { foldStyle, 5.5f, 0.5f },              // one period (4) on from 1.5
    { foldStyle, 1000001.5f, 0.5f },        // still on the triangle far out
    { stepsStyle, 0.5f, 0.5f },             // 6/12
    { stepsStyle, 0.04f, 0.0f },            // 0.48 rounds to 0
    { stepsStyle, 0.042f, 1.0f / 12.0f },   // 0.504 rounds to 1
    { stepsStyle, -0.125f, -2.0f / 12.0f }, // −1.5 rounds away from zero
    { stepsStyle, -3.0f, -1.0f },           //
    { diodeStyle, 1.0f, 0.63212056f },      // 1 − 1/e
    { diodeStyle, -0.5f, -0.39346934f },    //
    { softKneeStyle, 1.0f, 0.5f },          //
    { softKneeStyle, -3.0f, -0.75f },       //
    { rootStyle, 0.25f, 0.5f },             //
    { rootStyle, 4.0f, 1.0f },              //
    { rootStyle, -0.25f, -0.5f },           //
    { cubicStyle, 0.5f, 0.09868617f },      // tanh(0.5)³
    { cubicStyle, -2.0f, -0.89591824f },    //
    { 12, 0.5f, 0.46211716f },              // unknown styles shape like "Smooth"
    { -3, 0.5f, 0.46211716f },              //
};

struct ClipCase
{
    int character;
    float z;
    float expected;
};

const ClipCase clipCases[] = {
    { softClip, 1.0f, 0.76159416f },   //
    { softClip, -0.2f, -0.19737532f }, //
    { hardClip, 0.7f, 0.7f },          //
    { hardClip, -2.0f, -1.0f },        //
    { tapeClip, 1.0f, 0.70710678f },   //
    { tapeClip, -3.0f, -0.94868330f }, //
    { tubeClip, 0.0f, 0.0f },          //
    { tubeClip, 1.0f, 0.59017282f },   // tanh(1.27) − tanh(0.27)
    { tubeClip, -1.0f, -0.88669019f }, //
    { 4, 1.0f, 0.76159416f },          // unknown characters clip like "Soft"
};
} // namespace

TEST (Shapers, everyDriveStyleShapesAsDefined)
{
    for (const auto& c : driveCases)
        EXPECT_NEAR (driveShape (c.u, c.style), c.expected, 1e-6f) << "style " << c.style << ", u = " << c.u;
}

TEST (Shapers, foldAndTubeAreExactAtTheirCorners)
{
    EXPECT_EQ (driveShape (3.0f, foldStyle), -1.0f);
    EXPECT_EQ (driveShape (2.0f, foldStyle), 0.0f);
    EXPECT_EQ (driveShape (1.0f, foldStyle), 1.0f);
    EXPECT_EQ (clipShape (0.0f, tubeClip), 0.0f);
}

TEST (Shapers, stepsQuantisesToTwentyFiveLevels)
{
    int levels = 0;
    float previous = -2.0f;

    for (float u = -1.2f; u <= 1.2f; u += 0.0005f)
    {
        const float v = driveShape (u, stepsStyle);
        EXPECT_NEAR (v * 12.0f, std::round (v * 12.0f), 1e-5f);

        if (v != previous)
            ++levels;

        previous = v;
    }

    EXPECT_EQ (levels, 25);
}

TEST (Shapers, everyClipCharacterClipsAsDefined)
{
    for (const auto& c : clipCases)
        EXPECT_NEAR (clipShape (c.z, c.character), c.expected, 1e-6f) << "character " << c.character << ", z = " << c.z;
}

TEST (Shapers, driveAmountBelowTheThresholdPassesThrough)
{
    for (int style = 0; style < numDriveStyles; ++style)
    {
        EXPECT_EQ (shapeDrive (5.0f, 0.0f, style), 5.0f);
        EXPECT_EQ (shapeDrive (-0.3f, 0.0000099f, style), -0.3f);
    }

    // At exactly 1e−5 the stage acts: 2 + (tanh(2.00016) − 2) × 1e−5 ≈ 2 − 1.04e−5.
    EXPECT_NEAR (shapeDrive (2.0f, 0.00001f, smoothStyle), 2.0f - 1.036e-5f, 2e-7f);
}

TEST (Shapers, driveAmountSetsPreGainAndMix)
{
    // Full amount, "Hard": pre-gain 9, fully wet.
    EXPECT_NEAR (shapeDrive (0.05f, 1.0f, hardStyle), 0.45f, 1e-6f);
    EXPECT_EQ (shapeDrive (0.2f, 1.0f, hardStyle), 1.0f);

    // Half amount, "Smooth": u = (0.5 × 8 + 1) × 0.1 = 0.5; 0.1 + (tanh(0.5) − 0.1) × 0.5.
    EXPECT_NEAR (shapeDrive (0.1f, 0.5f, smoothStyle), 0.28105858f, 1e-6f);

    // The style value is truncated: 1.9 is "Hard", 6.99 is "Fold".
    EXPECT_EQ (shapeDrive (0.2f, 1.0f, choiceIndex (1.9f)), 1.0f);
    EXPECT_EQ (choiceIndex (6.99f), (int) foldStyle);
}
