/*
 * Tests the preset bar's layout, drawing and mouse handling by rendering it over a fixed
 * background and reading each cell's state back from the colour of one pixel. Every test builds a
 * bar, mostly through Fixture, which sets the size and names, records each index passed to
 * onPresetSelected and counts repaints. The tests then call mouseDown, mouseMove and mouseExit
 * directly with events made by mouseAt. Cells are (width - 35) / 8 wide with five-pixel gaps, so
 * columns in a gap or past the last cell belong to no cell and must ignore the mouse.
 */
#include "editor/PresetBar.h"

#include "component_pixels.h"

#include <vector>

using component_pixels::colourNear;

namespace
{
// Eight names, one for each of the eight cells that the geometry and mouse tables expect.
const std::vector<juce::String> eightNames { "Clean", "Dark Tape", "Broken Radio", "Cosmic Void",
                                             "VHS Memories", "Demon Core", "Ghost Freq", "Midnight Haze" };

// Drawn behind the bar by render, so a pixel still this colour belongs to no cell.
const juce::Colour background (10, 10, 15);
const juce::Colour selectedFill (0xFF7F00FF);
const juce::Colour hoveredFill (0xFF383850);
const juce::Colour plainFill (0xFF2A2A3E);

enum class CellLook { selected, hovered, plain };

// Reads a cell's state back from its fill, two pixels inside its left edge
// (past the outline, before the text box).
CellLook lookOf (const juce::Image& image, int cellLeft)
{
    const auto c = image.getPixelAt (cellLeft + 2, image.getHeight() / 2);
    if (colourNear (c, selectedFill, 2)) return CellLook::selected;
    if (colourNear (c, hoveredFill, 2)) return CellLook::hovered;
    // A pixel matching neither the selected nor the hovered fill must be the plain one; if it is
    // not, the test fails but this still returns plain.
    EXPECT_TRUE (colourNear (c, plainFill, 2)) << "cell at " << cellLeft;
    return CellLook::plain;
}

// Builds a single-click event at (x, y) with the bar as both event and originating component, the
// main mouse source, default pen values and the current time as both event and press time.
juce::MouseEvent mouseAt (PresetBar& bar, int x, int y, juce::ModifierKeys mods = {})
{
    const juce::Point<float> pos (static_cast<float> (x), static_cast<float> (y));
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &bar, &bar, juce::Time::getCurrentTime(), pos,
             juce::Time::getCurrentTime(), 1, false };
}

// A bar with the names, a recording callback and a repaint counter.
struct Fixture
{
    explicit Fixture (int width, const std::vector<juce::String>& names = eightNames)
    {
        // Height 26 is the bar's full height, so y = 26 in the mouse cases lies just below it.
        bar.setSize (width, 26);
        bar.setPresets (names);
        bar.onPresetSelected = [this] (int index) { calls.push_back (index); };
        // The counter is attached after the size and names are set, so each test's expected count
        // covers only its own actions.
        repaints = &component_pixels::countRepaints (bar);
    }

    PresetBar bar;
    std::vector<int> calls;
    component_pixels::RepaintCounter* repaints = nullptr;
};

enum class Action { down, rightDown, move, exit };

struct Step
{
    Action action;
    int x, y;
};

struct MouseCase
{
    const char* what;
    int width;
    std::vector<Step> steps;
    int selected;  // the violet cell afterwards
    int hovered;   // the lighter cell afterwards, -1 for none
    // Indices passed to onPresetSelected, in call order.
    std::vector<int> calls;
    // Repaints expected after all steps.
    int repaints;
};
} // namespace

TEST (PresetBar, CellGeometry)
{
    struct Case
    {
        int width;
        int cellWidth;
        std::vector<int> lefts;
        std::vector<int> emptyColumns;  // belong to no cell
    };

    // At width 624 each cell is 73 wide and starts 78 after the previous one, so cell 7 ends at
    // 618 and columns 619 to 623 are empty. At width 100 the cells are 8 wide every 13 pixels,
    // which leaves column 99 empty.
    const std::vector<Case> cases {
        { 624, 73, { 0, 78, 156, 234, 312, 390, 468, 546 }, { 73, 75, 77, 619, 620, 623 } },
        { 100, 8, { 0, 13, 26, 39, 52, 65, 78, 91 }, { 8, 12, 99 } },
    };

    for (const auto& c : cases)
    {
        Fixture f (c.width);
        const auto image = component_pixels::render (f.bar, background);
        component_pixels::savePng (image, "preset_bar_" + juce::String (c.width));

        for (size_t i = 0; i < c.lefts.size(); ++i)
        {
            const int left = c.lefts[i];
            // A new bar has cell 0 selected and every other cell plain.
            EXPECT_EQ (lookOf (image, left), i == 0 ? CellLook::selected : CellLook::plain) << c.width << " cell " << i;
            // The outline's columns at both ends belong to the cell.
            const int mid = image.getHeight() / 2;
            EXPECT_FALSE (colourNear (image.getPixelAt (left, mid), background, 2)) << c.width << " cell " << i;
            EXPECT_FALSE (colourNear (image.getPixelAt (left + c.cellWidth - 1, mid), background, 2)) << c.width << " cell " << i;
        }

        for (int x : c.emptyColumns)
        {
            // Empty columns must match the background exactly, with a tolerance of 0.
            EXPECT_TRUE (colourNear (image.getPixelAt (x, image.getHeight() / 2), background, 0)) << c.width << " column " << x;

            // Nothing there to press or hover either.
            f.bar.mouseDown (mouseAt (f.bar, x, 10));
            f.bar.mouseMove (mouseAt (f.bar, x, 10));
        }
        // A press or move on an empty column must neither fire the callback nor repaint.
        EXPECT_TRUE (f.calls.empty());
        EXPECT_EQ (f.repaints->count, 0);
    }
}

TEST (PresetBar, MouseCases)
{
    // Each press selects, fires and repaints once, even on the already selected cell. Moves
    // repaint only when the hovered cell changes: x = 2 and x = 60 both fall in cell 0 (0 to 72),
    // so they give one repaint. y = 26 equals the bar's height and lies outside it.
    const std::vector<MouseCase> cases {
        { "press on cell 1", 624, { { Action::down, 80, 10 } }, 1, -1, { 1 }, 1 },
        { "press on the selected cell again", 624, { { Action::down, 80, 10 }, { Action::down, 80, 10 } }, 1, -1, { 1, 1 }, 2 },
        { "right button selects alike", 624, { { Action::rightDown, 400, 20 } }, 5, -1, { 5 }, 1 },
        { "press in a gap", 624, { { Action::down, 75, 10 } }, 0, -1, {}, 0 },
        { "press past the last cell", 624, { { Action::down, 620, 10 } }, 0, -1, {}, 0 },
        { "press below the bar", 624, { { Action::down, 80, 26 } }, 0, -1, {}, 0 },
        { "two moves inside one cell repaint once", 624, { { Action::move, 2, 5 }, { Action::move, 60, 20 } }, 0, 0, {}, 1 },
        { "hover follows into the next cell", 624, { { Action::move, 100, 5 }, { Action::move, 160, 5 } }, 0, 2, {}, 2 },
        { "moving into a gap clears the hover", 624, { { Action::move, 100, 5 }, { Action::move, 75, 5 } }, 0, -1, {}, 2 },
        { "moving past the last cell clears it", 624, { { Action::move, 100, 5 }, { Action::move, 621, 5 } }, 0, -1, {}, 2 },
        { "exit clears the hover", 624, { { Action::move, 100, 5 }, { Action::exit, 700, 5 } }, 0, -1, {}, 2 },
        { "exit with no hover does nothing", 624, { { Action::exit, 700, 5 } }, 0, -1, {}, 0 },
        { "a press keeps the hover", 624, { { Action::move, 240, 5 }, { Action::down, 240, 5 } }, 3, 3, { 3 }, 2 },
        { "narrow bar: cell 7 starts at 91", 100, { { Action::down, 91, 3 } }, 7, -1, { 7 }, 1 },
        { "narrow bar: column 99 is no cell", 100, { { Action::down, 99, 3 }, { Action::move, 99, 3 } }, 0, -1, {}, 0 },
        { "narrow bar: gap after cell 0", 100, { { Action::move, 8, 3 } }, 0, -1, {}, 0 },
    };

    for (const auto& c : cases)
    {
        Fixture f (c.width);

        for (const auto& step : c.steps)
        {
            // Only rightDown carries the right-button modifier; every other step has none.
            const auto e = mouseAt (f.bar, step.x, step.y,
                                    step.action == Action::rightDown ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                                                     : juce::ModifierKeys());
            switch (step.action)
            {
                case Action::down:
                case Action::rightDown: f.bar.mouseDown (e); break;
                case Action::move: f.bar.mouseMove (e); break;
                case Action::exit: f.bar.mouseExit (e); break;
            }
        }

        EXPECT_EQ (f.calls, c.calls) << c.what;
        EXPECT_EQ (f.repaints->count, c.repaints) << c.what;

        const auto image = component_pixels::render (f.bar, background);
        // The same rule as the geometry table: (624 - 35) / 8 = 73, with a cell every 78 pixels,
        // because 35 is the seven 5-pixel gaps.
        const int cellWidth = (c.width - 35) / 8;

        for (int i = 0; i < 8; ++i)
        {
            // Selection wins over hover when one cell is both.
            const auto expected = i == c.selected ? CellLook::selected : (i == c.hovered ? CellLook::hovered : CellLook::plain);
            EXPECT_EQ (lookOf (image, i * (cellWidth + 5)), expected) << c.what << ", cell " << i;
        }
    }
}

TEST (PresetBar, WithoutNames)
{
    // Without setPresets there are no cells, so the middle row stays background and neither a
    // press nor a move fires or repaints.
    PresetBar bar;
    bar.setSize (624, 26);
    std::vector<int> calls;
    bar.onPresetSelected = [&calls] (int index) { calls.push_back (index); };
    auto& repaints = component_pixels::countRepaints (bar);

    bar.mouseDown (mouseAt (bar, 10, 10));
    bar.mouseMove (mouseAt (bar, 10, 10));
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (repaints.count, 0);

    const auto image = component_pixels::render (bar, background);
    // Row 13 is the middle of the 26-pixel height, the same row lookOf samples.
    for (int x = 0; x < image.getWidth(); ++x)
        ASSERT_EQ (image.getPixelAt (x, 13), background) << x;
}

TEST (PresetBar, SetPresetsSelectsTheFirstCellAgain)
{
    Fixture f (624);
    // x = 400 lies in cell 5 (390 to 462) and selects it with one repaint; setPresets accounts for
    // the second.
    f.bar.mouseDown (mouseAt (f.bar, 400, 10));
    f.bar.setPresets (eightNames);
    EXPECT_EQ (f.repaints->count, 2);

    const auto image = component_pixels::render (f.bar, background);
    EXPECT_EQ (lookOf (image, 0), CellLook::selected);
    EXPECT_EQ (lookOf (image, 390), CellLook::plain);
}

TEST (PresetBar, SelectedAndHoveredCellIsDrawnSelected)
{
    Fixture f (624);
    // x = 10 hovers cell 0, which is also the selected cell.
    f.bar.mouseMove (mouseAt (f.bar, 10, 10));
    const auto image = component_pixels::render (f.bar, background);
    component_pixels::savePng (image, "preset_bar_selected_and_hovered");
    EXPECT_EQ (lookOf (image, 0), CellLook::selected);

    // x = 160 moves the hover into cell 2 (156 to 228), while cell 0 keeps the selection.
    f.bar.mouseMove (mouseAt (f.bar, 160, 10));
    const auto hovered = component_pixels::render (f.bar, background);
    component_pixels::savePng (hovered, "preset_bar_hovered");
    EXPECT_EQ (lookOf (hovered, 0), CellLook::selected);
    EXPECT_EQ (lookOf (hovered, 156), CellLook::hovered);
}
