#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's rotary control: a 270-degree ring whose gap faces right, a value
// arc with a soft glow in the accent colour, a thumb dot, the value as a whole
// number in the middle and an upper-case caption underneath. Dragging, value
// storage and parameter binding are the slider's; this class only paints.
class ArcKnob : public juce::Slider
{
public:
    // isLarge picks the big macro geometry over the compact one.
    ArcKnob (const juce::String& label, juce::Colour accent, bool isLarge);
    ~ArcKnob() override;

    void paint (juce::Graphics& g) override;

private:
    juce::Colour accentColour;
    bool isLarge;
    juce::String labelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArcKnob)
};
