#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A row of clickable preset cells: the selected cell violet, the one under the
// mouse lighter than the rest. A press reports the cell's index through
// onPresetSelected; the bar knows nothing of what a preset does.
class PresetBar : public juce::Component
{
public:
    PresetBar();
    ~PresetBar() override;

    // Replaces the cells; a non-empty list selects the first.
    void setPresets (const std::vector<juce::String>& names);

    std::function<void (int)> onPresetSelected;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    // Cells share the width equally with 5-pixel gaps; what the division leaves stays empty on the right.
    int cellWidth() const;
    int indexAt (int x, int y) const;

    std::vector<juce::String> presetNames;
    int selectedIndex = -1;
    int hoveredIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
