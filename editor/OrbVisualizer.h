#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <vector>

// The editor's animated centre-piece: the artwork inside a circle, glow rings,
// ripples, a core glow and orbiting particles, all in one colour mixed from the
// three macro amounts, swelling and brightening with the output level. The
// owner writes the four inputs; the orb's own 60 Hz timer animates and repaints.
class OrbVisualizer : public juce::Component,
                      private juce::Timer
{
public:
    OrbVisualizer();
    ~OrbVisualizer() override;

    void paint (juce::Graphics& g) override;

    struct Particle
    {
        float angle;        // radians, 0 pointing right, growing clockwise on screen
        float orbitRadius;  // pixels from the orb centre before wobble and level
        float speed;        // radians added per paint
        float size;         // base radius in pixels
        float alpha;        // base opacity
        float phaseOffset;  // radians, offset of the radial wobble
    };

    // The weighted mean of the Melt, Grime and Abyss colours by their amounts;
    // a neutral violet while all three are (nearly) off.
    static juce::Colour baseColour (float melt, float grime, float abyss) noexcept;

protected:
    // Decodes the given image data instead of the embedded artwork; data that
    // does not decode leaves the orb without a picture.
    OrbVisualizer (const void* imageData, std::size_t imageDataSize);

    void timerCallback() override;

    // Draws every layer at the given levels exactly as given: the core glow at
    // glowLevel, everything else at level. paint passes the owner's level
    // limited to what can still change each layer's pixels.
    void paintLayers (juce::Graphics& g, float level, float glowLevel);

    // For the given bounds: the level beyond which the core glow changes no
    // pixel, and the far lower one beyond which no other layer does.
    static float glowSettledLevel (juce::Rectangle<float> bounds) noexcept;
    static float shapesGoneLevel (juce::Rectangle<float> bounds) noexcept;

    juce::Image orbImage;
    std::vector<Particle> particles;

private:
    juce::Random random;

protected:
    float phase = 0.0f;  // the animation clock, about one unit per second

public:
    // Written by the owner at any time on the message thread; the next tick shows them.
    float outputLevel = 0.0f;  // the processor's output RMS, may exceed 1
    float meltAmount = 0.0f;   // 0 to 1
    float grimeAmount = 0.0f;  // 0 to 1
    float abyssAmount = 0.0f;  // 0 to 1

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbVisualizer)
};
