/*
 * Paints the editor window's own layers back to front: a near-black fill, a faint violet radial
 * glow, a 40-pixel grid of almost invisible lines, a rounded border, the gradient title, the
 * PRESETS caption and the footer. Children paint over all of it. Text positions are fixed pixels
 * that match the layout in resized; for example, the caption at y 36 sits just under the preset
 * bar, which ends at y 34.
 */
#include "PluginEditor.h"

void QuorinFXAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto fw = static_cast<float> (w);
    const auto fh = static_cast<float> (h);

    g.fillAll (juce::Colour (10, 10, 15));

    // The glow is centred at 30% of the height with a radius reaching the bottom edge (0.7 h): at
    // 660 px high, centre y 198 and radius 462.
    g.setGradientFill (juce::ColourGradient (juce::Colour (127, 0, 255).withAlpha (0.04f), 0.5f * fw, 0.3f * fh,
                                             juce::Colours::transparentBlack, 0.5f * fw, fh,
                                             true));
    g.fillRect (getLocalBounds());

    g.setColour (juce::Colours::white.withAlpha (0.015f));

    // With 860 × 660 this draws 22 vertical and 17 horizontal lines, starting at the window edges.
    for (int x = 0; x < w; x += 40)
        g.drawVerticalLine (x, 0.0f, fh);

    for (int y = 0; y < h; y += 40)
        g.drawHorizontalLine (y, 0.0f, fw);

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // Reduced by one pixel so the 1-pixel stroke lies wholly inside the bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 12.0f, 1.0f);

    g.setFont (juce::Font ("Verdana", 22.0f, juce::Font::bold));
    // The gradient spans x 20–200, matching the title's box, so the letters sweep across it.
    g.setGradientFill (juce::ColourGradient (juce::Colour (255, 0, 127), 20.0f, 22.0f,
                                             juce::Colour (0, 255, 255), 200.0f, 22.0f,
                                             false));
    g.drawText ("Q u o r i n", 20, 12, 200, 30, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (102, 102, 119));
    g.setFont (juce::Font ("Verdana", 9.0f, juce::Font::bold));
    g.drawText ("PRESETS", 220, 36, 60, 12, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (68, 68, 79));
    g.setFont (juce::Font ("Verdana", 10.0f, juce::Font::plain));
    // The text holds non-ASCII characters written as UTF-8 bytes, hence CharPointer_UTF8. It is
    // centred in the bottom 25-pixel strip.
    g.drawText (juce::String (juce::CharPointer_UTF8 ("Quorin FX \xc2\xb7 \xc2\xa9 Quorin \xe2\x80\x94 melt, grime, abyss")),
                getLocalBounds().removeFromBottom (25), juce::Justification::centred, false);
}
