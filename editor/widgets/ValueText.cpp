#include "ValueText.h"

#include <cmath>

namespace ombrel::editor::widgets
{
juce::String valueText (double value, const juce::String& unit)
{
    if (! std::isfinite (value))
        return juce::String (value);

    // Three significant figures: 150, 23.4, 0.257; never more than three decimals.
    const double magnitude = std::abs (value);
    const int decimals = magnitude < 1.0e-3 ? 0 : juce::jlimit (0, 3, 2 - (int) std::floor (std::log10 (magnitude)));
    // (The framework's String (double, 0) means "as many decimals as it takes".)
    auto number = decimals > 0 ? juce::String (value, decimals) : juce::String ((juce::int64) std::llround (value));

    if (number.containsChar ('.'))
        number = number.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    if (number == "-0")
        number = "0";

    if (unit.isEmpty())
        return number;

    return unit == "%" ? number + unit : number + " " + unit;
}

double valueFromText (const juce::String& text, const juce::String& unit)
{
    const auto trimmed = text.trim();
    const double number = trimmed.getDoubleValue();

    // What follows the number: its unit as typed, if any.
    const auto suffix = trimmed.trimCharactersAtStart ("+-0123456789.eE ").trim().toLowerCase();

    if (unit == "Hz" && suffix.startsWith ("k"))
        return number * 1000.0;

    if (unit == "ms" && suffix == "s")
        return number * 1000.0;

    if (unit == "s" && suffix == "ms")
        return number / 1000.0;

    return number;
}
} // namespace ombrel::editor::widgets
