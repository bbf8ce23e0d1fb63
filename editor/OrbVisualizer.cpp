#include "OrbVisualizer.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
constexpr int particleCount = 60;
constexpr float twoPi = 6.2831855f;

// The particles' orbits and sizes at construction; their lower and upper ends
// also decide the level at which the particles are all out of sight.
constexpr float innerOrbit = 100.0f;
constexpr float orbitSpread = 40.0f;
constexpr float smallestSize = 0.8f;
constexpr float sizeSpread = 2.0f;

// The core glow sits this far above the centre; its radius is
// coreGlowRadius + coreGlowGrowth × level.
constexpr float coreGlowLift = 8.0f;
constexpr float coreGlowRadius = 35.0f;
constexpr float coreGlowGrowth = 25.0f;

// The framework's software renderer colours a radial gradient of two colours
// from a table of at most this many entries.
constexpr float radialTableSize = 256.0f;

float orbRadius (juce::Rectangle<float> bounds) noexcept
{
    return juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.48f;
}

// No pixel of the component lies farther from (x, y) than this.
float farthestCorner (juce::Rectangle<float> bounds, float x, float y) noexcept
{
    const float dx = juce::jmax (x - bounds.getX(), bounds.getRight() - x);
    const float dy = juce::jmax (y - bounds.getY(), bounds.getBottom() - y);
    return std::hypot (dx, dy);
}
} // namespace

OrbVisualizer::OrbVisualizer()
    : OrbVisualizer (BinaryData::quorinengine_jpg, static_cast<std::size_t> (BinaryData::quorinengine_jpgSize))
{
}

OrbVisualizer::OrbVisualizer (const void* imageData, std::size_t imageDataSize)
{
    // Decoded once per orb: every paint scales this one full-size copy.
    orbImage = juce::ImageFileFormat::loadFrom (imageData, imageDataSize);

    for (int i = 0; i < particleCount; ++i)
    {
        // Six draws per particle, in field order, so a seeded Random gives a known layout.
        Particle p;
        p.angle = random.nextFloat() * twoPi;
        p.orbitRadius = innerOrbit + random.nextFloat() * orbitSpread;
        p.speed = random.nextFloat() * 0.008f + 0.003f;
        p.size = smallestSize + sizeSpread * random.nextFloat();
        p.alpha = random.nextFloat() * 0.4f + 0.15f;
        p.phaseOffset = random.nextFloat() * twoPi;
        particles.push_back (p);
    }

    startTimerHz (60);
}

OrbVisualizer::~OrbVisualizer() = default;

void OrbVisualizer::timerCallback()
{
    phase += 0.016f;
    repaint();
}

juce::Colour OrbVisualizer::baseColour (float melt, float grime, float abyss) noexcept
{
    const float total = (melt + grime) + abyss;

    if (total < 0.01f)
        return juce::Colour (140, 60, 200);

    // Truncated toward zero, then kept in range.
    const auto channel = [] (float v) {
        return static_cast<juce::uint8> (juce::jlimit (0, 255, static_cast<int> (juce::jlimit (-1.0f, 256.0f, v))));
    };

    return juce::Colour (channel ((255.0f * melt + 127.0f * abyss) / total),
                         channel ((229.0f * grime) / total),
                         channel ((127.0f * melt + 255.0f * grime + 255.0f * abyss) / total));
}

float OrbVisualizer::glowSettledLevel (juce::Rectangle<float> bounds) noexcept
{
    // The renderer looks a pixel's colour up at the rounded distance × entries
    // / radius, so the glow changes until that index is 0 at every pixel: until
    // its radius exceeds 2 × 256 times the distance from its centre to the
    // farthest corner (at 260 × 260 a level of about 3900). Its centre colour
    // is opaque long before.
    const float reach = farthestCorner (bounds, bounds.getCentreX(), bounds.getCentreY() - coreGlowLift);
    return (2.0f * radialTableSize * reach - coreGlowRadius) / coreGlowGrowth;
}

float OrbVisualizer::shapesGoneLevel (juce::Rectangle<float> bounds) noexcept
{
    // Each moving shape leaves when its nearest edge lies a pixel past the
    // farthest corner (at 260 × 260 the rings below a level of 8, the ripples
    // below 11, the particles below 24).
    const float reach = farthestCorner (bounds, bounds.getCentreX(), bounds.getCentreY()) + 1.0f;
    const float r = orbRadius (bounds);

    // The innermost ring: radius r + 8 L, half its 2-pixel stroke inside.
    const float rings = (reach + 1.0f - r) / 8.0f;

    // A ripple at its smallest: radius 15 L + 40, half its 1.5 L + 1.5 stroke inside.
    const float ripples = (reach + 0.75f - 40.0f) / 14.25f;

    // A particle at its nearest: orbit + 20 L − (12 L + 5) from the centre,
    // less its radius (0.6 + 1.5 L) × size, at the smallest orbit and largest size.
    const float largestSize = smallestSize + sizeSpread;
    const float particles = (reach - (innerOrbit - 5.0f - 0.6f * largestSize)) / (20.0f - 12.0f - 1.5f * largestSize);

    // The outline is opaque from 0.3 L + 0.3 = 1 on; the tint and the
    // vignette have stopped changing before that.
    const float outlineOpaque = 0.7f / 0.3f;

    return juce::jmax (rings, ripples, particles, outlineOpaque);
}

void OrbVisualizer::paint (juce::Graphics& g)
{
    // Garbage from upstream can deliver any level. Beyond the level at which
    // a layer stops changing, a larger one would only make its radii and
    // strokes so large that one paint takes seconds, or overflow the
    // renderer's integer geometry; each layer's level is limited there. The
    // core glow keeps changing far beyond the other layers, so it has its own
    // limit. The lower one for the rest also bounds the particles' step of
    // 0.01 × level per paint: their angles are carried from paint to paint,
    // and a huge step would soon leave them so large that the particles' own
    // speed no longer moves them. A level that is not a number shows as
    // silence.
    const auto bounds = getLocalBounds().toFloat();
    const float level = outputLevel > 0.0f ? outputLevel : 0.0f;
    paintLayers (g, juce::jmin (level, shapesGoneLevel (bounds)), juce::jmin (level, glowSettledLevel (bounds)));
}

void OrbVisualizer::paintLayers (juce::Graphics& g, float level, float glowLevel)
{
    const float p = phase;

    const auto bounds = getLocalBounds().toFloat();
    const float cx = bounds.getCentreX();
    const float cy = bounds.getCentreY();
    const float r = orbRadius (bounds);

    const auto base = baseColour (meltAmount, grimeAmount, abyssAmount);

    // Body: the picture (or a gradient disc without one), clipped to the orb.
    {
        juce::Path disc;
        disc.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (disc);

        if (orbImage.isValid())
        {
            // The picture's short side spans 1.4 orb diameters, so the orb shows its central disc.
            const auto wi = static_cast<float> (orbImage.getWidth());
            const auto hi = static_cast<float> (orbImage.getHeight());
            const float scale = 2.8f * r / juce::jmin (wi, hi);
            const float dw = wi * scale;
            const float dh = hi * scale;

            g.drawImage (orbImage,
                         static_cast<int> (cx - dw * 0.5f), static_cast<int> (cy - dh * 0.5f),
                         static_cast<int> (dw), static_cast<int> (dh),
                         0, 0, orbImage.getWidth(), orbImage.getHeight(), false);

            g.setColour (juce::Colour::fromFloatRGBA (base.getFloatRed(), base.getFloatGreen(), base.getFloatBlue(),
                                                      juce::jlimit (0.0f, 0.3f, level * 0.5f)));
            g.fillRect (bounds);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (base.brighter (0.4f), cx, cy,
                                                     base.darker (0.6f), cx + r, cy + r, true));
            g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        }
    }

    // Glow rings, outermost first.
    for (int n = 3; n >= 0; --n)
    {
        const auto fn = static_cast<float> (n);
        const float ringRadius = (r + 4.0f * fn) + level * 8.0f;
        g.setColour (base.withAlpha ((0.15f - fn * 0.03f) * (0.5f * level + 0.2f)));
        g.drawEllipse (cx - ringRadius, cy - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius, 2.0f);
    }

    g.setColour (base.withAlpha (level * 0.3f + 0.3f));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.5f);

    // Ripples: one at silence, three with signal.
    const int rippleCount = level > 0.01f ? 3 : 1;

    for (int i = 0; i < rippleCount; ++i)
    {
        const auto fi = static_cast<float> (i);
        const float speed = 0.8f + fi * 0.3f;
        const float offset = fi * 2.1f;
        const float progress = std::fmod (p * speed + offset, 3.0f) / 3.0f;
        const float alpha = (0.25f * level + 0.08f) * (1.0f - progress);

        if (alpha > 0.01f)
        {
            const float rippleRadius = level * 15.0f + (progress * r * 0.7f + 40.0f);
            g.setColour (base.withAlpha (alpha));
            g.drawEllipse (cx - rippleRadius, cy - rippleRadius, 2.0f * rippleRadius, 2.0f * rippleRadius,
                           level * 1.5f + 1.5f);
        }
    }

    // Core glow, a little above the centre.
    {
        const float c = coreGlowGrowth * glowLevel + coreGlowRadius;
        const float gy = cy - coreGlowLift;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0, 200, 255).withAlpha ((glowLevel * 0.2f + 0.04f) * 1.5f), cx, gy,
                                                 base.withAlpha (0.0f), cx, gy + c, true));
        g.fillEllipse (cx - c, gy - c, 2.0f * c, 2.0f * c);
    }

    // Particles move once per paint, so extra repaints make them turn faster.
    for (auto& particle : particles)
    {
        particle.angle = (0.01f * level + particle.speed) + particle.angle;
        const float s = std::sin (particle.angle);
        const float k = std::cos (particle.angle);
        const float wobble = std::sin ((p + p) + particle.phaseOffset);
        const float d = ((12.0f * level + 5.0f) * wobble + particle.orbitRadius) + 20.0f * level;
        const float px = cx + k * d;
        const float py = cy + s * d;
        const float q = (0.6f + level * 1.5f) * particle.size;

        g.setColour (base.withAlpha (juce::jlimit (0.0f, 0.7f, (level + level + 0.3f) * particle.alpha)));
        g.fillEllipse (px - q, py - q, 2.0f * q, 2.0f * q);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx, cy,
                                             juce::Colours::black.withAlpha (0.15f - 0.08f * level), cx + r, cy, true));
    g.fillRect (bounds);
}
