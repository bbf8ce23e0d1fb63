/*
 * Paints the slider as a ring. A faint full-length track comes first, then the value arc with a
 * wider translucent glow under it, a haloed thumb at the arc's end, the truncated value in the
 * middle and the upper-case caption below. isLarge picks one of two geometry tables. All sizes
 * derive from a square whose side is the smaller of the padded width and the padded height less
 * the label strip, centred horizontally and aligned to the top.
 */
#include "ArcKnob.h"

#include <cmath>

namespace
{
// The ring runs clockwise from lower right (135 degrees from 12 o'clock)
// through 12 o'clock to upper right (405 degrees), in Path::addCentredArc angles.
constexpr float ringStart = 2.3561945f;
// ringSweep must equal ringEnd - ringStart (3π/2, 270 degrees). The value arc uses start + sweep
// while the track uses start..end, so the two meet only if these agree.
constexpr float ringSweep = 4.712389f;
constexpr float ringEnd = 7.0685835f;

// Pixel sizes for one knob variant; glowWidth is the track width plus the glow's extra width.
struct KnobGeometry
{
    float labelHeight;
    float radiusFactor;
    float trackWidth;
    float glowWidth;
    float thumbRadius;
    float valueFontHeight;
    float labelFontHeight;
};

// The large glow is 16.5 px wide over a 4.5 px track, 6 px beyond it on each side; the small glow
// extends 3 px on each side.
constexpr KnobGeometry largeGeometry { 22.0f, 0.38f, 4.5f, 4.5f + 12.0f, 5.0f, 18.0f, 11.0f };
constexpr KnobGeometry smallGeometry { 18.0f, 0.35f, 3.0f, 3.0f + 6.0f, 3.5f, 12.0f, 9.0f };
} // namespace

// The range 0–100 in steps of 0.1 and the initial 0 hold only until an attachment installs the
// parameter's own range and value.
ArcKnob::ArcKnob (const juce::String& label, juce::Colour accent, bool large)
    : accentColour (accent), isLarge (large)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 100.0, 0.1);
    setValue (0.0);
    labelText = label;
}

ArcKnob::~ArcKnob() = default;

void ArcKnob::paint (juce::Graphics& g)
{
    const auto& k = isLarge ? largeGeometry : smallGeometry;

    const auto bounds = getLocalBounds().toFloat().reduced (4.0f);
    // For a large 130 × 130 knob: the bounds shrink to 122 × 122, size = min(122, 122 − 22) = 100,
    // and the radius is 38.
    const float size = juce::jmin (bounds.getWidth(), bounds.getHeight() - k.labelHeight);
    const juce::Rectangle<float> square (bounds.getCentreX() - size * 0.5f, bounds.getY(), size, size);
    const float cx = square.getCentreX();
    const float cy = square.getCentreY();
    const float radius = size * k.radiusFactor;

    // Follows whatever range the slider holds, including one an attachment installs.
    const auto proportion = static_cast<float> ((getValue() - getMinimum()) / (getMaximum() - getMinimum()));
    // For example, 63.4 in 0–100 gives a proportion of 0.634 and an angle of 2.356 + 2.988 = 5.344
    // rad.
    const float angle = ringStart + ringSweep * proportion;

    const juce::PathStrokeType trackStroke (k.trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, ringStart, ringEnd, true);
    g.setColour (juce::Colour (255, 255, 255).withAlpha (0.06f));
    g.strokePath (track, trackStroke);

    // Below the threshold the arc would only be a rounded blob under the thumb.
    if (proportion > 0.005f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (cx, cy, radius, radius, 0.0f, ringStart, angle, true);

        g.setColour (accentColour.withAlpha (0.15f));
        g.strokePath (valueArc, juce::PathStrokeType (k.glowWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (accentColour);
        g.strokePath (valueArc, trackStroke);
    }

    // addCentredArc angles run clockwise from 12 o'clock, so sin gives x and −cos gives y, placing
    // the thumb exactly at the value arc's end.
    const float tx = cx + radius * std::sin (angle);
    const float ty = cy - radius * std::cos (angle);
    const float thumb = k.thumbRadius;
    g.setColour (accentColour.withAlpha (0.3f));
    // The halo has 1.5 times the thumb's radius, drawn under the white dot.
    g.fillEllipse (tx - 1.5f * thumb, ty - 1.5f * thumb, 3.0f * thumb, 3.0f * thumb);
    g.setColour (juce::Colours::white);
    g.fillEllipse (tx - thumb, ty - thumb, 2.0f * thumb, 2.0f * thumb);

    // Whole numbers, truncated: 49.9 reads 49 so the number never runs ahead of the value.
    g.setColour (juce::Colour (0xFFE0E0E8));
    g.setFont (juce::Font ("Verdana", k.valueFontHeight, juce::Font::bold));
    g.drawText (juce::String (static_cast<int> (getValue())), square, juce::Justification::centred, false);

    g.setColour (juce::Colour (0xFF9999AA));
    g.setFont (juce::Font ("Verdana", k.labelFontHeight, juce::Font::bold));
    // The caption box is 100 px wide, centred on the ring, starts 2 px below the square and is
    // labelHeight tall.
    g.drawText (labelText.toUpperCase(),
                static_cast<int> (cx - 50.0f), static_cast<int> (square.getY() + size + 2.0f),
                100, static_cast<int> (k.labelHeight),
                juce::Justification::centred, false);
}
