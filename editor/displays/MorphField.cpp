/*
 * Draws and edits the small two-dimensional field: the global morph position on most pages, or a
 * source's texture point on the click and grit pads. texts() lays out the title and labels as
 * integer boxes before anything is drawn. paint() then uses the same boxes twice: to cut them out
 * of the grid's clip and to draw the words, so grid lines pass behind the text. paint() reads the
 * point from the owner's snapshot, while the mouse handlers write parameters through the
 * processor's model. A press sets the drag mode that later drags read and the release clears. The
 * static helpers depend only on size and value, so painting and editing share them.
 */
#include "MorphField.h"

#include "EditorDisplays.h"
#include "PanelTitle.h"
#include "PlotMaths.h"
#include "editor/PageModel.h"
#include "engine/ClickLayer.h"
#include "plugin/Processor.h"

#include <cmath>

namespace ombrel::editor::displays
{
namespace
{
    // Compared with the pixel distance from a column, that is |u - column| × width.
    constexpr float snapPixels = 4.0f;
    // Height of the bottom strip where the source letters sit; a point inside it always snaps to a
    // column.
    constexpr int letterStrip = 19;
    // Click-level change per unit of wheel deltaY, applied before clamping to 0…1.
    constexpr float wheelStep = 0.15f;

    // On these pages the point is a source's texture position rather than the global morph, and a
    // press leaves the sweep running.
    bool isPadPage (int page) noexcept
    {
        return page == clickPage || page == gritPage;
    }
} // namespace

// Not opaque because the panel and its title are painted underneath this component.
MorphField::MorphField (EditorDisplays& o) : owner (o)
{
    setOpaque (false);
}

juce::Point<float> MorphField::fractions (juce::Point<int> p, int width, int height) noexcept
{
    return PlotMaths::fractionsIn ({ 0, 0, width, height }, p.toFloat());
}

juce::Point<float> MorphField::clickStyleCentre (float styleX, float styleY, int width, int height) noexcept
{
    // Maps style −1…1 to pixels with y flipped. In a 200×100 pad, style (0.5, 0.5) lands at x =
    // 0.5·0.5·200 + 100 = 150 and y = 50 − 0.5·0.5·100 = 25. Integer halving puts the centre of an
    // odd size half a pixel left or up.
    return { styleX * 0.5f * (float) width + (float) (width / 2), (float) (height / 2) - styleY * 0.5f * (float) height };
}

float MorphField::morphPosition (float u, int y, int width, int height, bool fourSources) noexcept
{
    if (! fourSources)
        return u;

    // Nearest of the columns 0, 1/3, 2/3 and 1: u = 0.4 gives round(1.2)/3 = 1/3.
    const float column = std::round (3.0f * u) / 3.0f;

    // For example, with width 300 and u = 0.34 the point is 0.0067·300 ≈ 2 px from 1/3, so it
    // snaps there.
    if (std::abs (u - column) * (float) width <= snapPixels || y >= height - letterStrip)
        return column;

    return u;
}

MorphField::Texts MorphField::texts (int page, int morphLayout, int w, int h)
{
    // Layout uses the component's own coordinates, so the field starts at the origin.
    const juce::Rectangle<int> field (0, 0, w, h);
    Texts result;

    const auto titleText = morphFieldTitle (page, morphLayout);
    const auto titleFont = panelTitleFont();
    const auto titleArea = panelTitleArea (field);
    // The title is centred vertically in the title area, but its x is the area's left edge rather
    // than a centred position.
    result.title = {
        titleText,
        PlacedText::boxCentredOn (titleText, titleFont, 0.0f, titleArea.toFloat().getCentreY()).withX (titleArea.getX()),
        titleFont
    };

    // Every label placed so far, title first, is what later labels must keep clear of, so the
    // order of the place calls decides which words get moved.
    auto placed = PlacedText::Labels{ result.title };
    auto place = [&] (const juce::String& text, const juce::Font& font, std::vector<juce::Rectangle<int>> candidates)
    {
        // The chosen box is appended both to the clearance list and to the result.
        const auto box = PlacedText::firstClear (candidates, field, placed);
        placed.push_back ({ text, box, font });
        result.labels.push_back (placed.back());
    };

    if (page == clickPage)
    {
        const juce::Font font (11.0f);

        for (const auto& style : ombrel::clickStyles)
        {
            // Below the dot, else above, right or left of it.
            const auto dot = clickStyleCentre (style.x, style.y, w, h);
            const auto box = PlacedText::boxCentredOn (style.name, font, dot.x, dot.y);
            const int dotX = juce::roundToInt (dot.x), dotY = juce::roundToInt (dot.y);
            // Candidates sit 4 px below, 4 px above, 6 px right and 6 px left of the dot's rounded
            // centre.
            place (style.name, font,
                   { box.withY (dotY + 4), box.withY (dotY - 4 - box.getHeight()), box.withX (dotX + 6),
                     box.withX (dotX - 6 - box.getWidth()) });
        }
    }
    else if (page == gritPage)
    {
        const juce::Font font (12.0f);
        // Inner height after 9 px margins at top and bottom, never negative.
        const int hh = std::max (0, h - 18);
        // Bottom row: up to 19 px tall, ending 9 px above the bottom edge. With h = 100, hh = 82,
        // so the row spans y 72…91.
        const juce::Rectangle<int> bottom (9, 9 + hh - std::min (hh, 19), std::max (0, w - 18), std::min (hh, 19));
        // Top row starts at y 24, below the 23 px title area, and shrinks when the field is short.
        const juce::Rectangle<int> top (9, 24, std::max (0, w - 18), std::min (20, std::max (0, hh - 15)));
        // Places a text in a row at a fraction across: 0 puts it at the left edge, 1 flush right,
        // 0.5 centred.
        auto in = [&] (const juce::String& text, juce::Rectangle<int> row, float across)
        {
            auto box = PlacedText::boxCentredOn (text, font, 0.0f, row.toFloat().getCentreY());
            return box.withX (row.getX() + juce::roundToInt ((float) (row.getWidth() - box.getWidth()) * across));
        };

        // Each word has a single candidate; on a narrow field firstClear moves the later ones, so
        // Smooth keeps its spot.
        place ("Smooth", font, { in ("Smooth", bottom, 0.0f) });
        place ("Grain", font, { in ("Grain", bottom, 1.0f) });
        place ("Dark", font, { in ("Dark", bottom, 0.5f) });
        place ("Air", font, { in ("Air", top, 1.0f) });
    }
    else if (morphLayout == (int) ombrel::MorphLayout::fourSources)
    {
        const juce::Font font (12.0f, juce::Font::bold);

        for (int j = 0; j < 4; ++j)
        {
            const auto letter = ombrel::sourceLetter (j);
            // Letter j is centred under column j·w/3, 10.5 px above the bottom, which is inside
            // the letter strip.
            const auto box = PlacedText::boxCentredOn (letter, font, (float) (j * w) / 3.0f, (float) h - 10.5f);
            // Clamped so the edge letters stay inside. With w = 300 and a 10 px box, the first
            // letter's x goes from −5 to 0.
            place (letter, font, { box.withX (juce::jlimit (0, std::max (0, w - box.getWidth()), box.getX())) });
        }
    }

    return result;
}

//==============================================================================
void MorphField::paint (juce::Graphics& g)
{
    const auto& colours = owner.getColours();
    const auto view = owner.getViewState();
    const auto& snapshot = owner.getSnapshot();
    // editSource is clamped to 0…3 before indexing the sources.
    const auto& source = snapshot.sources[(size_t) juce::jlimit (0, 3, view.editSource)];
    const int w = getWidth(), h = getHeight();
    const bool pad = isPadPage (view.page);
    // The texture pads never use the four-source grid, even when the layout has four sources.
    const bool fourSources = ! pad && snapshot.layout == (int) ombrel::MorphLayout::fourSources;

    // Grid, behind the words (the title's too)
    const auto words = texts (view.page, snapshot.layout, w, h);
    // Three columns put lines at 1/3 and 2/3, under the snapping columns; otherwise the lines fall
    // at quarters.
    const int columns = fourSources ? 3 : 4;

    {
        // The save state confines the clip exclusion to the grid; the words and the point drawn
        // afterwards are not clipped.
        juce::Graphics::ScopedSaveState state (g);
        PlacedText::excludeFromClip (g, words.labels);
        PlacedText::excludeFromClip (g, { words.title });
        g.setColour (colours.mix (0.26f));

        for (int i = 1; i < columns; ++i)
            g.drawVerticalLine (juce::roundToInt ((float) (i * w) / (float) columns), 0.0f, (float) h);

        // Three horizontal lines at quarters of the height in every mode.
        for (int j = 1; j <= 3; ++j)
            g.drawHorizontalLine (juce::roundToInt ((float) (j * h) * 0.25f), 0.0f, (float) w);
    }

    g.setColour (view.page == gritPage ? colours.contrast() : colours.mix (0.67f));
    PlacedText::draw (g, words.labels);

    // The point
    float bx = 0.5f, by = 0.5f;

    // Texture values −1…1 become 0…1 fractions. The morph pages take the morph for x, and the
    // low-band morph for y only while split; otherwise y is the middle.
    if (view.page == clickPage)
    {
        bx = source[ombrel::sp::clickTextureX] * 0.5f + 0.5f;
        by = source[ombrel::sp::clickTextureY] * 0.5f + 0.5f;
    }
    else if (view.page == gritPage)
    {
        bx = source[ombrel::sp::gritTextureX] * 0.5f + 0.5f;
        by = source[ombrel::sp::gritTextureY] * 0.5f + 0.5f;
    }
    else
    {
        bx = snapshot.globals[ombrel::gp::morph];
        by = snapshot.globals[ombrel::gp::splitMorph] > 0.5f ? snapshot.globals[ombrel::gp::lowMorph] : 0.5f;
    }

    // A value the host left at NaN draws at the centre instead of poisoning the path.
    const float cx = (float) w * (std::isfinite (bx) ? bx : 0.5f);
    // Flipped so that fraction 1 is the top.
    const float cy = (float) h - (float) h * (std::isfinite (by) ? by : 0.5f);

    if (view.page == clickPage)
    {
        g.setColour (colours.mix (0.67f));

        for (const auto& style : ombrel::clickStyles)
        {
            const auto dot = clickStyleCentre (style.x, style.y, w, h);
            g.fillEllipse (dot.x - 2.0f, dot.y - 2.0f, 4.0f, 4.0f);
        }

        // An 8 px ring at the pad's centre, where style (0, 0) sits.
        g.drawEllipse ((float) w * 0.5f - 4.0f, (float) h * 0.5f - 4.0f, 8.0f, 8.0f, 1.0f);

        const float level = source[ombrel::sp::clickLevel];
        // The ring grows from 5 px at level 0 to 17 px at level 1; a non-finite level shows the 5
        // px ring.
        const float r = (std::isfinite (level) ? level : 0.0f) * 12.0f + 5.0f;
        g.setColour (colours.accent);
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);
    }

    g.setColour (colours.accent);
    g.fillEllipse (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
    g.setColour (colours.contrast());
    g.drawEllipse (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f, 1.0f);
}

//==============================================================================
void MorphField::mouseDown (const juce::MouseEvent& e)
{
    auto& model = owner.getProcessor().model;
    const auto view = owner.getViewState();
    // Opened before any value is set by this press or its drag, including a click-level press that
    // has not changed anything yet.
    model.beginNamedEdit ("Edit graph");

    if (! isPadPage (view.page))
        model.stopSweep();

    if (view.page == clickPage && (e.mods.isShiftDown() || e.mods.isRightButtonDown()))
    {
        drag = Drag::clickLevel; // nothing changes until the mouse moves
        return;
    }

    drag = Drag::point;
    // A plain press moves the point at once, not only once the mouse drags.
    applyDrag (e.getPosition());
}

void MorphField::mouseDrag (const juce::MouseEvent& e)
{
    if (drag == Drag::point)
    {
        applyDrag (e.getPosition());
    }
    else if (drag == Drag::clickLevel)
    {
        const auto view = owner.getViewState();
        // The level follows the pointer's height: the y fraction from fractions(), 0 at the bottom
        // and 1 at the top, already clamped.
        owner.getProcessor().model.setParameterValue (ombrel::ParameterIds::source (view.editSource, ombrel::sp::clickLevel),
                                                      fractions (e.getPosition(), getWidth(), getHeight()).y);
    }
}

void MorphField::mouseUp (const juce::MouseEvent&)
{
    // With the mode cleared, drags do nothing until the next press.
    drag = Drag::none;
}

void MorphField::applyDrag (juce::Point<int> p)
{
    auto& model = owner.getProcessor().model;
    const auto view = owner.getViewState();
    const auto f = fractions (p, getWidth(), getHeight());
    using ombrel::ParameterIds::source;

    if (view.page == clickPage || view.page == gritPage)
    {
        const bool click = view.page == clickPage;
        // Fractions 0…1 become texture values −1…1, so the centre 0.5 gives 0.
        model.setParameterValue (source (view.editSource, click ? ombrel::sp::clickTextureX : ombrel::sp::gritTextureX),
                                 2.0f * f.x - 1.0f);
        model.setParameterValue (source (view.editSource, click ? ombrel::sp::clickTextureY : ombrel::sp::gritTextureY),
                                 2.0f * f.y - 1.0f);
        return;
    }

    // The pad pages have already returned above, so only the layout decides snapping here.
    const bool fourSources = owner.getSnapshot().layout == (int) ombrel::MorphLayout::fourSources;
    model.setParameterValue (ombrel::ParameterIds::global (ombrel::gp::morph),
                             morphPosition (f.x, p.y, getWidth(), getHeight(), fourSources));

    // The split state is read from the model here, not from the snapshot that paint() uses.
    if (model.getParameterValue (ombrel::ParameterIds::global (ombrel::gp::splitMorph)) > 0.5f)
        model.setParameterValue (ombrel::ParameterIds::global (ombrel::gp::lowMorph), f.y);
}

void MorphField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto view = owner.getViewState();

    // Only the click pad has a level to step.
    if (view.page != clickPage)
        return;

    auto& model = owner.getProcessor().model;
    const auto id = ombrel::ParameterIds::source (view.editSource, ombrel::sp::clickLevel);
    model.beginNamedEdit ("Click level");
    // A deltaY of 1 adds 0.15, and the sum is clamped to 0…1. Each wheel event opens its own named
    // edit.
    model.setParameterValue (id, juce::jlimit (0.0f, 1.0f, model.getParameterValue (id) + wheel.deltaY * wheelStep));
}
} // namespace ombrel::editor::displays
