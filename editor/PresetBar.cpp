/*
 * Lays out, draws and hit-tests a row of equal-width preset cells, and tracks the selected cell
 * and the hovered cell. cellWidth and indexAt share one layout, so paint and the mouse handlers
 * agree on where each cell lies. A press updates the selection, repaints and then calls
 * onPresetSelected with the cell's index.
 */
#include "PresetBar.h"

namespace
{
constexpr int cellGap = 5;
} // namespace

PresetBar::PresetBar() = default;

PresetBar::~PresetBar() = default;

// Filling the list never calls onPresetSelected. An empty list keeps the old selection index,
// which paint never reads while the list is empty.
void PresetBar::setPresets (const std::vector<juce::String>& names)
{
    presetNames = names;

    if (! presetNames.empty())
        selectedIndex = 0;

    repaint();
}

// This divides by the cell count, so every caller checks for an empty list first. Example: a width
// of 300 with four names gives (300 - 15) / 4 = 71, so cells start at 0, 76, 152 and 228.
int PresetBar::cellWidth() const
{
    const auto n = static_cast<int> (presetNames.size());
    return (getWidth() - cellGap * (n - 1)) / n;
}

// Returns -1 for an empty list, a point above or below the bar, a gap pixel or the leftover strip
// on the right. When the width is zero or negative, no x lies inside any cell.
int PresetBar::indexAt (int x, int y) const
{
    if (presetNames.empty() || y < 0 || y >= getHeight())
        return -1;

    const int w = cellWidth();

    for (int i = 0; i < static_cast<int> (presetNames.size()); ++i)
    {
        const int left = i * (w + cellGap);

        if (x >= left && x < left + w)
            return i;
    }

    return -1;
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    // Any button selects, and pressing the selected cell again re-applies its preset.
    const int index = indexAt (e.x, e.y);

    if (index < 0)
        return;

    selectedIndex = index;
    repaint();

    if (onPresetSelected)
        onPresetSelected (index);
}

void PresetBar::mouseMove (const juce::MouseEvent& e)
{
    const int index = indexAt (e.x, e.y);

    if (index != hoveredIndex)
    {
        hoveredIndex = index;
        repaint();
    }
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex != -1)
    {
        hoveredIndex = -1;
        repaint();
    }
}

void PresetBar::paint (juce::Graphics& g)
{
    if (presetNames.empty())
        return;

    const int w = cellWidth();

    // Too narrow for its names: no cell has any area to show (nor to hit).
    if (w <= 0)
        return;

    const int height = getHeight();
    const juce::Font font ("Verdana", 10.0f, juce::Font::bold);

    for (int i = 0; i < static_cast<int> (presetNames.size()); ++i)
    {
        const int left = i * (w + cellGap);
        const bool selected = i == selectedIndex;

        const auto fill = selected ? juce::Colour (0xFF7F00FF)
                                   : (i == hoveredIndex ? juce::Colour (0xFF383850) : juce::Colour (0xFF2A2A3E));
        g.setColour (fill);
        g.fillRoundedRectangle (juce::Rectangle<float> (static_cast<float> (left), 0.0f,
                                                        static_cast<float> (w), static_cast<float> (height)),
                                4.0f);

        g.setColour (juce::Colour (0xFF444455));
        // The half-pixel inset and the size reduced by one pixel keep the one-pixel outline inside
        // the filled cell.
        g.drawRoundedRectangle (static_cast<float> (left) + 0.5f, 0.5f,
                                static_cast<float> (juce::jmax (0, w - 1)), static_cast<float> (juce::jmax (0, height - 1)),
                                4.0f, 1.0f);

        g.setColour (selected ? juce::Colours::white : juce::Colour (0xFFCCCCDD));
        g.setFont (font);
        g.drawText (presetNames[static_cast<size_t> (i)], left + 3, 0, juce::jmax (0, w - 6), height,
                    juce::Justification::centred, false);
    }
}
