#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** A preset's small waveform: a render summarised once into 160 columns of
    {minimum, maximum}, and the vertical lines that draw it in any rectangle; and
    the large waveform, summarised at the width it is drawn, one column per pixel.
    Pure apart from draw: any thread.
*/
namespace ombrel::editor::browsers::PresetThumbnail
{
constexpr int numColumns = 160;

struct Column
{
    float minimum = 0.0f, maximum = 0.0f;
};

using Summary = std::array<Column, numColumns>;

/** Column k covers samples k·N/160 up to (k+1)·N/160 (integer division, end
    excluded) and holds their smallest and largest value. A render shorter than
    160 samples leaves some spans empty: such a column takes the one sample at
    k·N/160, so nothing past the last sample is read. No samples give all zeros.
*/
Summary summarise (const float* samples, int numSamples) noexcept;

/** A render summarised into any number of columns, as summarise does for 160:
    column k covers samples k·N/n up to (k+1)·N/n and holds their smallest and
    largest value (the one sample at k·N/n when that span is empty). Empty for
    n <= 0; all zeros for no samples.
*/
std::vector<Column> columnsFor (const float* samples, int numSamples, int numColumnsWanted);

/** One pixel column of a drawing: a vertical line at x from top to bottom. */
struct Line
{
    int x;
    float top, bottom;
};

/** The lines that draw a summary in an area: for pixel column i, k = i·160 / w;
    top = centre − h/2 · max(k), bottom = centre − h/2 · min(k), at least 0.65 px
    below top; the centre is y + h/2 (integer division).
*/
std::vector<Line> linesIn (const Summary& summary, juce::Rectangle<int> area);

/** The same for any number of columns: pixel column i shows column i·n / w, so
    columns made at the area's width give one column per pixel.
*/
std::vector<Line> linesIn (const std::vector<Column>& columns, juce::Rectangle<int> area);

/** The centre line in the colour at alpha 0.26, then the summary's lines. */
void draw (juce::Graphics& g, const Summary& summary, juce::Rectangle<int> area, juce::Colour colour);
void draw (juce::Graphics& g, const std::vector<Column>& columns, juce::Rectangle<int> area, juce::Colour colour);
} // namespace ombrel::editor::browsers::PresetThumbnail
