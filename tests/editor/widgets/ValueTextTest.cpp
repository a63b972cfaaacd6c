/*
 * Checks the editor's two value-text functions together. valueText formats a number to three
 * significant figures and adds its unit. valueFromText reads typed text back into the unit it is
 * given. The last loop ties them together: each text shown must read back as the value it shows.
 */
#include "editor/widgets/ValueText.h"

#include <gtest/gtest.h>

using namespace ombrel::editor::widgets;

TEST (ValueText, ShowsThreeSignificantFiguresAndTheUnit)
{
    struct Case
    {
        double value;
        const char* unit;
        const char* text;
    };

    // The rounding cases: 51.37 shows "51.4" and 999.7 shows "1000". A value that rounds to zero
    // shows "0" with no minus sign, as -0.0001 dB does. "%" follows the number with no space.
    // Large values keep their digits, so 2900 stays "2900 Hz" rather than kHz.
    const Case cases[] = {
        { 150.0, "Hz", "150 Hz" },  { 51.0, "Hz", "51 Hz" },   { 51.37, "Hz", "51.4 Hz" }, { 2900.0, "Hz", "2900 Hz" },
        { 23.0, "ms", "23 ms" },    { 430.0, "ms", "430 ms" }, { 1.25, "ms", "1.25 ms" },  { 0.25, "", "0.25" },
        { 0.2567, "", "0.257" },    { 0.0004, "", "0" },       { 0.0, "s", "0 s" },        { 4.0, "s", "4 s" },
        { -6.5, "dB", "-6.5 dB" },  { -0.0001, "dB", "0 dB" }, { 50.0, "%", "50%" },       { 1.0, "", "1" },
        { 999.7, "Hz", "1000 Hz" }, { 9.999, "ms", "10 ms" },  { 0.001, "", "0.001" },     { -24.0, "dB", "-24 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueText (c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST (ValueText, ReadsTypedValuesWithOrWithoutTheirUnit)
{
    struct Case
    {
        const char* text;
        const char* unit;
        double value;
    };

    // Parsing ignores case and the spaces around the text, and takes "k" as a thousand. It
    // converts between ms and s either way, so "0.2 s" in ms gives 200. Text with no number, such
    // as "loud" or "", gives 0.
    const Case cases[] = {
        { "150", "Hz", 150.0 },      { "150 Hz", "Hz", 150.0 }, { "150Hz", "Hz", 150.0 },  { " 150 hz ", "Hz", 150.0 },
        { "2.9 kHz", "Hz", 2900.0 }, { "2.9k", "Hz", 2900.0 },  { "23 ms", "ms", 23.0 },   { "0.2 s", "ms", 200.0 },
        { "200 ms", "s", 0.2 },      { "4 s", "s", 4.0 },       { "-6.5 dB", "dB", -6.5 }, { "50%", "%", 50.0 },
        { "0.25", "", 0.25 },        { "loud", "dB", 0.0 },     { "", "Hz", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (valueFromText (c.text, c.unit), c.value) << "\"" << c.text << "\" " << c.unit;

    // What is shown reads back as the value shown.
    for (double v : { 51.4, 150.0, 0.257, -6.5, 2900.0 })
        for (const char* unit : { "Hz", "ms", "", "dB" })
            EXPECT_DOUBLE_EQ (valueFromText (valueText (v, unit), unit), v) << v << " " << unit;
}
