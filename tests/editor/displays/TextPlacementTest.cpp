// The texts the displays lay out, checked as rectangles: on every page, at the
// default, a middle and the largest editor size, no text lies on another text and
// none is cut by the edge of its area. Also the values the waveform's axis labels
// say, and the fixed cases the user saw (the "Fade" label on the hint, the click
// field's words on its title and its bottom edge).

#include "editor/PageModel.h"
#include "editor/displays/MorphField.h"
#include "editor/displays/PanelTitle.h"
#include "editor/displays/PlotMaths.h"
#include "editor/displays/Timeline.h"
#include "editor/displays/WaveformOverlay.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorPainting.h"
#include "engine/ClickLayer.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ombrel::editor;
using namespace ombrel::editor::displays;

namespace
{
struct EditorSize
{
    int width, height;
};

const EditorSize sizes[] = { { window::EditorLayout::defaultWidth, window::EditorLayout::defaultHeight },
                             { (window::EditorLayout::defaultWidth + window::EditorLayout::maximumWidth) / 2,
                               (window::EditorLayout::defaultHeight + window::EditorLayout::maximumHeight) / 2 },
                             { window::EditorLayout::maximumWidth, window::EditorLayout::maximumHeight } };

juce::String describe (const PlacedText::Label& label)
{
    return "\"" + label.text + "\" at " + label.area.toString();
}

/** Every label inside the area, with room for its letters, and no two overlapping. */
void expectClearAndInside (const PlacedText::Labels& labels, juce::Rectangle<int> area)
{
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& a = labels[i];
        EXPECT_TRUE (area.contains (a.area)) << describe (a) << " outside " << area.toString();
        EXPECT_GE ((float) a.area.getWidth(), a.font.getStringWidthFloat (a.text)) << describe (a) << " too narrow";
        EXPECT_GE ((float) a.area.getHeight(), a.font.getHeight()) << describe (a) << " too low";

        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE (a.area.intersects (labels[j].area)) << describe (a) << " on " << describe (labels[j]);
    }
}

/** The panel title a display's panel carries, as the editor writes it. */
PlacedText::Label titleOf (const juce::String& title, juce::Rectangle<int> panel)
{
    const auto font = panelTitleFont();
    const auto area = panelTitleArea (panel);
    auto box = PlacedText::boxCentredOn (title, font, 0.0f, area.toFloat().getCentreY()).withX (area.getX());
    return { title, box, font };
}

/** A source's values as the waveform shows them: factory preset p, or the same playing a WAV. */
ombrel::SourceSettings sourceValues (int preset, bool wav)
{
    auto values = ombrel::presetSettings (preset);

    if (wav)
        values[ombrel::sp::duration] = values[ombrel::sp::wavDuration] > 0.0f ? values[ombrel::sp::wavDuration] : 812.0f;

    return values;
}

WaveformOverlay::Input overlayInput (juce::Rectangle<int> panel, int page, int zoomId, int preset, bool wav, bool envelope,
                                     int band)
{
    WaveformOverlay::Input in;
    in.values = sourceValues (preset, wav);
    const float duration = in.values[ombrel::sp::duration];
    in.geometry = GraphMaths::Geometry::make (panel, PlotMaths::viewDurationMs (zoomId, duration), duration);
    in.page = page;
    in.playsWav = wav;
    in.envelopeShown = envelope;
    in.selectedBand = band;
    return in;
}

PlacedText::Labels labelsOf (const std::vector<WaveformOverlay::Text>& texts)
{
    PlacedText::Labels labels;

    for (const auto& t : texts)
        labels.push_back (t.label);

    return labels;
}
} // namespace

TEST (TextPlacement, TheMorphFieldsWordsClearTheTitleEachOtherAndTheEdges)
{
    for (const auto& size : sizes)
    {
        const auto area = window::EditorLayout::compute (size.width, size.height).morphFieldArea;

        for (int page = 0; page < numPages; ++page)
            for (int layout = 0; layout <= 2; ++layout)
            {
                SCOPED_TRACE (juce::String (pageNames()[(size_t) page]) + ", layout " + juce::String (layout) + " at "
                              + juce::String (size.width));
                const auto texts = MorphField::texts (page, layout, area.getWidth(), area.getHeight());
                auto all = texts.labels;
                all.insert (all.begin(), texts.title);
                expectClearAndInside (all, area.withZeroOrigin());

                // The editor draws the same title there.
                EXPECT_EQ (texts.title.text, morphFieldTitle (page, layout));
                EXPECT_EQ (texts.title.area, titleOf (texts.title.text, area.withZeroOrigin()).area);

                const size_t expectedWords = page == clickPage ? 6u : (page == gritPage ? 4u : (layout == 2 ? 4u : 0u));
                EXPECT_EQ (texts.labels.size(), expectedWords);
            }
    }
}

TEST (TextPlacement, ClickStyleNamesStayBesideTheirDots)
{
    // The field is the same at every editor size: 277 × 101.
    const auto area = window::EditorLayout::compute (920, 722).morphFieldArea;
    const int w = area.getWidth(), h = area.getHeight();
    const auto texts = MorphField::texts (clickPage, 2, w, h);
    ASSERT_EQ (texts.labels.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
    {
        const auto& style = ombrel::clickStyles[i];
        const auto& label = texts.labels[i];
        SCOPED_TRACE (style.name);
        EXPECT_EQ (label.text, style.name);

        // The name lies within a few pixels of its dot, which stays where it was.
        const float sx = style.x * 0.5f * (float) w + (float) (w / 2);
        const float sy = (float) (h / 2) - style.y * 0.5f * (float) h;
        const auto nearest = label.area.toFloat().getConstrainedPoint ({ sx, sy });
        EXPECT_LE (nearest.getDistanceFrom ({ sx, sy }), 8.0f) << label.area.toString();
    }

    // "Thump" sits near the bottom edge: it moves above its dot instead of being cut off.
    const auto& thump = texts.labels[1];
    EXPECT_LE (thump.area.getBottom(), h);
    EXPECT_LT (thump.area.getY(), juce::roundToInt ((float) (h / 2) + 0.75f * 0.5f * (float) h));

    // "Tight" lies clear of the title "CLICK FIELD".
    EXPECT_FALSE (texts.labels[4].area.intersects (texts.title.area));
}

TEST (TextPlacement, TheWaveformsTextsClearEachOtherOnEveryPage)
{
    for (const auto& size : sizes)
    {
        const auto panel = window::EditorLayout::compute (size.width, size.height).waveformArea.withZeroOrigin();
        const auto plot = PlotMaths::plotArea (panel);

        for (int page = 0; page < numPages; ++page)
            for (int zoomId = 1; zoomId <= 5; ++zoomId)
                for (int preset = 0; preset < ombrel::numFactoryPresets; ++preset)
                    for (bool wav : { false, true })
                        for (bool envelope : { false, true })
                        {
                            SCOPED_TRACE (juce::String (pageNames()[(size_t) page]) + " zoom " + juce::String (zoomId)
                                          + " preset " + juce::String (preset) + (wav ? " WAV" : "")
                                          + (envelope ? " envelope" : "") + " at " + juce::String (size.width));
                            const auto in = overlayInput (panel, page, zoomId, preset, wav, envelope, 1);
                            const auto overlay = labelsOf (WaveformOverlay::texts (in));
                            expectClearAndInside (overlay, plot);

                            // With the axis labels below the plot and the panel's title above it.
                            auto all = overlay;
                            const auto axis = PlotMaths::columnLabels (plot, PlotMaths::waveformColumns (in.geometry.viewMs));
                            all.insert (all.end(), axis.begin(), axis.end());
                            all.push_back (titleOf ("WAVEFORM  /  MIDI C#1", panel));
                            expectClearAndInside (all, panel);

                            if (::testing::Test::HasFailure())
                                return;
                        }
    }
}

TEST (TextPlacement, BandMarkersOnTheGainPageClearEachOther)
{
    // Bands crowded at the same few times: their labels stack instead of overlapping.
    const auto panel = window::EditorLayout::compute (920, 722).waveformArea.withZeroOrigin();

    for (int band = 1; band <= 4; ++band)
    {
        auto in = overlayInput (panel, gainPage, 1, 0, false, false, band);

        for (int b = 1; b <= 4; ++b)
        {
            in.values[(size_t) ombrel::gainBandTime (b)] = 3.0f * (float) b;
            in.values[(size_t) ombrel::gainBandGain (b)] = 3.0f;
        }

        const auto texts = WaveformOverlay::texts (in);
        SCOPED_TRACE (band);
        expectClearAndInside (labelsOf (texts), PlotMaths::plotArea (panel));
    }
}

TEST (TextPlacement, TheFadeMarkersLabelMovesOffTheHint)
{
    // The default kick on "Body": the point graph's hint is right-aligned at the
    // plot's top, and "Fade" stands near the kick's end, under it.
    for (bool wav : { false, true })
    {
        SCOPED_TRACE (wav ? "WAV" : "synthesised");
        const auto panel = window::EditorLayout::compute (920, 722).waveformArea.withZeroOrigin();
        const auto in = overlayInput (panel, bodyPage, 1, 0, wav, false, 1);
        const auto texts = WaveformOverlay::texts (in);
        ASSERT_GE (texts.size(), 2u);
        EXPECT_EQ (texts[0].role, WaveformOverlay::Text::Role::hint);
        EXPECT_TRUE (texts[0].label.text.endsWith ("Right-click removes"));

        const auto fade = std::find_if (texts.begin(), texts.end(), [] (const auto& t) { return t.label.text == "Fade"; });
        ASSERT_NE (fade, texts.end());
        EXPECT_FALSE (fade->label.area.intersects (texts[0].label.area));

        // Its line stays at the fade's start; the label is beside it.
        const auto markerTime = std::max (0.0f, in.values[ombrel::sp::duration] - in.values[ombrel::sp::tailFade]);
        const auto x = GraphMaths::markerX (in.geometry, markerTime);
        ASSERT_TRUE (x.has_value());
        EXPECT_TRUE (fade->label.area.getX() == *x + 3 || fade->label.area.getRight() == *x - 3)
            << fade->label.area.toString() << " for a line at " << *x;
    }
}

TEST (TextPlacement, AxisLabelsSayTheirValues)
{
    struct Case
    {
        float ms;
        const char* text;
    };

    const Case cases[] = { { 0.0f, "0 ms" },       { 2.5f, "2.5 ms" },       { 7.5f, "7.5 ms" },     { 1.25f, "1.25 ms" },
                           { 10.0f, "10 ms" },     { 25.0f, "25 ms" },       { 107.5f, "107.5 ms" }, { 430.0f, "430 ms" },
                           { 1250.0f, "1250 ms" }, { 30000.0f, "30000 ms" }, { -0.0f, "0 ms" } };

    for (const auto& c : cases)
        EXPECT_EQ (PlotMaths::timeLabel (c.ms), c.text) << c.ms;

    // "First 10 ms": quarters at 2.5 and 7.5 ms, not "2 ms" and "8 ms".
    const auto columns = PlotMaths::waveformColumns (10.0f);
    ASSERT_EQ (columns.size(), 5u);
    EXPECT_EQ (columns[1].label, "2.5 ms");
    EXPECT_EQ (columns[3].label, "7.5 ms");

    // Every column labelled, under its line, at every size, for the spectrum too.
    for (const auto& size : sizes)
    {
        const auto b = window::EditorLayout::compute (size.width, size.height);

        for (const auto& [area, grid] : { std::pair (b.waveformArea, PlotMaths::waveformColumns (10.0f)),
                                          std::pair (b.waveformArea, PlotMaths::waveformColumns (29999.5f)),
                                          std::pair (b.spectrumArea, PlotMaths::spectrumColumns()) })
        {
            const auto plot = PlotMaths::plotArea (area.withZeroOrigin());
            const auto labels = PlotMaths::columnLabels (plot, grid);
            ASSERT_EQ (labels.size(), grid.size());
            expectClearAndInside (labels, area.withZeroOrigin().withTrimmedLeft (plot.getX()).withRight (plot.getRight()));

            for (size_t i = 0; i < labels.size(); ++i)
            {
                const int x = PlotMaths::columnX (plot, grid[i].fraction);
                EXPECT_EQ (labels[i].text, grid[i].label);
                EXPECT_GE (labels[i].area.getY(), plot.getBottom());
                EXPECT_TRUE (labels[i].area.getX() <= x + 1 && x - 1 <= labels[i].area.getRight())
                    << labels[i].text << " not under its line at " << x;
            }
        }
    }
}

TEST (TextPlacement, TheTimelinesLabelsClearTheTitleTheTogglesAndEachOther)
{
    const std::array<float, 4> arrivalSets[] = { { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f },
                                                 { 0.0f, 0.01f, 0.02f, 0.03f },
                                                 { 0.0f, 0.98f, 0.99f, 1.0f },
                                                 { 0.0f, 0.5f, 0.51f, 0.52f } };

    for (const auto& size : sizes)
    {
        const auto b = window::EditorLayout::compute (size.width, size.height);
        const auto area = b.timelineArea.withZeroOrigin();
        const auto toggles = b.timelineBar - b.timelineArea.getPosition();

        for (const auto& arrivals : arrivalSets)
            for (float seconds : { 0.5f, 4.0f, 98.0f, 150.0f, 3000.0f })
                for (float returnBlend : { -1.0f, 0.5f })
                {
                    SCOPED_TRACE (juce::String (seconds) + " s, B at " + juce::String (arrivals[1]) + ", width "
                                  + juce::String (size.width));
                    auto labels = Timeline::texts (arrivals, area.getWidth(), seconds);
                    ASSERT_EQ (labels.size(), 9u);
                    labels.push_back (titleOf (window::EditorPainting::timelineTitle (returnBlend), area));
                    expectClearAndInside (labels, area);

                    // The Ping-pong / Loop toggles are drawn over the panel's top right.
                    for (const auto& label : labels)
                        EXPECT_FALSE (label.area.intersects (toggles)) << describe (label) << " under the toggles";
                }
    }
}
