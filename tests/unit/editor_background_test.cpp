#include "editor_access.h"

#include "component_pixels.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using component_pixels::colourNear;

namespace
{
using Editor = QuorinFXAudioProcessorEditor;

const juce::Colour background (10, 10, 15);

// The editor's own paint alone, into an image that may be larger than the
// window so that anything drawn past its right or bottom edge shows.
juce::Image paintBackground (Editor& editor, int imageWidth, int imageHeight)
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    editor.paint (g);
    return image;
}

int green (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getGreen(); }

// The brightest pixel of a box: the one a glyph covers most nearly.
juce::Point<int> brightestPixel (const juce::Image& image, juce::Rectangle<int> box)
{
    auto best = box.getPosition();

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness()
                > image.getPixelAt (best.x, best.y).getPerceivedBrightness())
                best = { x, y };

    return best;
}

juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> box)
{
    const auto p = brightestPixel (image, box);
    return image.getPixelAt (p.x, p.y);
}

// Where drawn text lies inside a box: pixels clearly brighter than anything
// the background's lines and glow add.
juce::Rectangle<int> textArea (const juce::Image& image, juce::Rectangle<int> box)
{
    juce::Rectangle<int> area;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) >= 40)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        }

    return area;
}

// Whether a pixel is the text colour laid over the background at some coverage:
// thin glyphs rarely cover a whole pixel, but the mix keeps the colour's hue.
// Channels where the text hardly differs from the background say nothing of it.
::testing::AssertionResult showsTextColour (juce::Colour pixel, juce::Colour text)
{
    std::vector<float> coverages;

    for (auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
    {
        const auto span = (text.*channel)() - (background.*channel)();

        if (std::abs (span) >= 40)
            coverages.push_back (float ((pixel.*channel)() - (background.*channel)()) / float (span));
    }

    const auto [lowest, highest] = std::minmax_element (coverages.begin(), coverages.end());

    if (! coverages.empty() && *lowest > 0.5f && *highest < 1.05f && *highest - *lowest < 0.08f)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << pixel.toDisplayString (false) << " is not "
                                         << text.toDisplayString (false) << " over the background";
}

// A few blocks of a loud sine, so that the processor has a level to show.
void processASignal (QuorinFXAudioProcessor& processor)
{
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.0627f * static_cast<float> (block * 512 + i)));

        processor.processBlock (buffer, midi);
    }
}
} // namespace

// An editor whose own paint the tests look at, at whatever size they give it.
class EditorBackground : public ::testing::Test
{
protected:
    juce::Image paintAt (int width, int height, int margin = 0)
    {
        editor.setSize (width, height);
        return paintBackground (editor, width + margin, height + margin);
    }

    QuorinFXAudioProcessor processor;
    Editor editor { processor };
};

// Text tests need a font; without one the framework silently draws no text.
class EditorBackgroundText : public EditorBackground
{
protected:
    void SetUp() override
    {
        if (juce::Font::findAllTypefaceNames().isEmpty())
            GTEST_SKIP() << "no font to draw text with";
    }
};

TEST_F (EditorBackground, PlainColourFarFromTheGlowAndFaintVioletNearIt)
{
    const auto image = paintAt (860, 660);

    // More than 0.7 x 660 = 462 pixels from the glow's centre (430, 198), off
    // every grid line; the two corners also lie outside the border's rounding.
    for (const auto& p : { juce::Point<int> (20, 620), juce::Point<int> (850, 615), juce::Point<int> (1, 1),
                           juce::Point<int> (858, 658) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), background) << p.toString();

    const auto nearCentre = image.getPixelAt (450, 218);
    EXPECT_GT (nearCentre.getRed(), background.getRed());
    EXPECT_GE (nearCentre.getBlue(), background.getBlue() + 5);
    EXPECT_LE (nearCentre.getGreen(), background.getGreen());
}

// The grid starts on the left and top edges and stops short of the right and
// bottom ones, also at sizes that are multiples of 40; nothing is drawn past the window.
TEST_F (EditorBackground, GridLinesAndNothingPastTheWindow)
{
    struct Size
    {
        int width, height;
        int verticalLines, horizontalLines;
    };

    for (const auto size : { Size { 860, 660, 22, 17 }, Size { 880, 640, 22, 16 } })
    {
        const auto image = paintAt (size.width, size.height, 40);
        const auto what = juce::String (size.width) + "x" + juce::String (size.height);

        int strayPixels = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((x >= size.width || y >= size.height) && image.getPixelAt (x, y) != background)
                    ++strayPixels;

        EXPECT_EQ (strayPixels, 0) << what;

        // A line lifts its pixels above both neighbours by a few levels; the
        // glow changes by at most one level from pixel to pixel.
        const auto isLine = [] (int here, int before, int after) { return here - before >= 2 && here - after >= 2; };

        std::set<int> columns, rows, expectedColumns, expectedRows;
        const int probeRow = size.height - 30;
        const int probeColumn = 20;

        for (int x = 0; x < size.width; ++x)
            if (isLine (green (image, x, probeRow), x > 0 ? green (image, x - 1, probeRow) : 0,
                        green (image, x + 1, probeRow)))
                columns.insert (x);

        for (int y = 0; y < size.height; ++y)
            if (isLine (green (image, probeColumn, y), y > 0 ? green (image, probeColumn, y - 1) : 0,
                        green (image, probeColumn, y + 1)))
                rows.insert (y);

        for (int i = 0; i < size.verticalLines; ++i)
            expectedColumns.insert (i * 40);

        for (int i = 0; i < size.horizontalLines; ++i)
            expectedRows.insert (i * 40);

        EXPECT_EQ (columns, expectedColumns) << what;
        EXPECT_EQ (rows, expectedRows) << what;
    }
}

// A one-pixel line centred one pixel inside each edge half covers the two
// outermost pixels of every side.
TEST_F (EditorBackground, RoundedBorderOnePixelInside)
{
    const auto image = paintAt (860, 660);

    struct Edge
    {
        const char* where;
        juce::Point<int> outer, onLine, inside;
    };

    const Edge edges[] = {
        { "left",   { 0, 330 },   { 1, 330 },   { 2, 330 } },
        { "right",  { 859, 330 }, { 858, 330 }, { 857, 330 } },
        { "top",    { 100, 0 },   { 100, 1 },   { 100, 2 } },
        { "bottom", { 100, 659 }, { 100, 658 }, { 100, 657 } },
    };

    for (const auto& e : edges)
    {
        const auto inside = green (image, e.inside.x, e.inside.y);
        EXPECT_GE (green (image, e.onLine.x, e.onLine.y), inside + 4) << e.where;
        EXPECT_GE (green (image, e.outer.x, e.outer.y), inside + 4) << e.where;
    }

    // The right and bottom edges carry no grid line, so both their pixels show the border alone.
    EXPECT_EQ (image.getPixelAt (859, 330), image.getPixelAt (858, 330));
    EXPECT_EQ (image.getPixelAt (100, 659), image.getPixelAt (100, 658));
}

// The title runs from pink at its left end towards cyan, whatever the glyphs' shapes.
TEST_F (EditorBackgroundText, TitleGradientRunsFromPinkToCyan)
{
    const auto image = paintAt (860, 660);

    // The caption starts where the title's box ends, at x = 220.
    const auto title = textArea (image, { 0, 0, 220, 50 });
    ASSERT_FALSE (title.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (18, 10, 202, 34).contains (title)) << title.toString();
    EXPECT_GE (title.getWidth(), 80) << "the spaced title is wide";

    // The gradient's colour where a glyph pixel stands: pink at x = 20, cyan from x = 200 on.
    const auto gradientAt = [] (int x)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (static_cast<float> (x) + 0.5f - 20.0f) / 180.0f);
        return juce::Colour::fromFloatRGBA (1.0f - t, t, (127.0f + 128.0f * t) / 255.0f, 1.0f);
    };

    const auto leftPixel = brightestPixel (image, title.withWidth (6));
    const auto rightPixel = brightestPixel (image, title.withTrimmedLeft (title.getWidth() - 6));
    const auto left = image.getPixelAt (leftPixel.x, leftPixel.y);
    const auto right = image.getPixelAt (rightPixel.x, rightPixel.y);

    EXPECT_TRUE (showsTextColour (left, gradientAt (leftPixel.x))) << leftPixel.toString();
    EXPECT_TRUE (showsTextColour (right, gradientAt (rightPixel.x))) << rightPixel.toString();
    EXPECT_GT (left.getRed(), 3 * left.getGreen()) << "pink at the left end";
    EXPECT_GE (right.getGreen(), left.getGreen() + 60) << "towards cyan at the right end";
    EXPECT_LE (right.getRed() + 60, left.getRed()) << "towards cyan at the right end";
}

TEST_F (EditorBackgroundText, PresetsCaptionSitsUnderTheBarsLeftEnd)
{
    const auto image = paintAt (860, 660);

    const juce::Rectangle<int> around (210, 30, 100, 25);
    const auto caption = textArea (image, around);
    ASSERT_FALSE (caption.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (220, 36, 60, 12).contains (caption)) << caption.toString();
    EXPECT_LE (caption.getX(), 222);

    const auto brightest = brightestIn (image, around);
    EXPECT_TRUE (showsTextColour (brightest, juce::Colour (102, 102, 119)));
}

// One line centred in the bottom 25 pixels, whatever the height.
TEST_F (EditorBackgroundText, FooterNoticeCentredInTheBottomStrip)
{
    for (const int height : { 660, 500 })
    {
        const auto image = paintAt (860, height);

        const juce::Rectangle<int> strip (0, height - 25, 860, 25);
        const auto text = textArea (image, strip);

        // Above the strip only the grid, border and glow are drawn, too faint to count as text.
        EXPECT_TRUE (textArea (image, { 0, height - 60, 860, 35 }).isEmpty()) << height;
        ASSERT_FALSE (text.isEmpty()) << height;
        EXPECT_NEAR (text.getCentreX(), 430, 3) << height;
        EXPECT_NEAR (text.getCentreY(), height - 12, 3) << height;
        EXPECT_GE (text.getWidth(), 100) << height;

        const auto brightest = brightestIn (image, strip);
        EXPECT_TRUE (showsTextColour (brightest, juce::Colour (68, 68, 79))) << height;
    }
}

// The whole window as the framework draws it, children over the background,
// kept as pictures for a person to look at.
TEST_F (EditorBackground, WholeEditorRenders)
{
    const auto atRest = editor.createComponentSnapshot (editor.getLocalBounds());
    component_pixels::savePng (atRest, "editor-at-rest");

    // Children paint nowhere near the plain corner, and the bar's first cell is selected.
    EXPECT_EQ (atRest.getPixelAt (20, 620), background);
    EXPECT_TRUE (colourNear (atRest.getPixelAt (222, 21), juce::Colour (0xFF7F00FF), 2));

    processor.setCurrentProgram (5);
    processASignal (processor);
    ASSERT_GT (processor.outputLevel.load(), 0.0f);

    EditorTestAccess::tick (editor);
    EXPECT_EQ (EditorTestAccess::orb (editor).outputLevel, processor.outputLevel.load());

    const auto demonCore = editor.createComponentSnapshot (editor.getLocalBounds());
    component_pixels::savePng (demonCore, "editor-demon-core");

    EXPECT_FALSE (component_pixels::sameImage (atRest, demonCore));
}
