#include "editor/OrbVisualizer.h"

#include "component_pixels.h"

#include <cmath>
#include <limits>
#include <vector>

using component_pixels::colourNear;
using component_pixels::overBlack;

namespace
{
// Opens up the orb's clock and particles, and lets a test hand it other image data.
struct TestOrb : OrbVisualizer
{
    TestOrb() = default;
    explicit TestOrb (const juce::MemoryBlock& imageData) : OrbVisualizer (imageData.getData(), imageData.getSize()) {}

    using OrbVisualizer::glowSettledLevel;
    using OrbVisualizer::orbImage;
    using OrbVisualizer::paintLayers;
    using OrbVisualizer::particles;
    using OrbVisualizer::phase;
    using OrbVisualizer::shapesGoneLevel;
    using OrbVisualizer::timerCallback;

    void feed (float level, float melt, float grime, float abyss)
    {
        outputLevel = level;
        meltAmount = melt;
        grimeAmount = grime;
        abyssAmount = abyss;
    }
};

juce::MemoryBlock asPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::Image blackPicture (int side)
{
    juce::Image image (juce::Image::RGB, side, side, false);
    image.clear (image.getBounds(), juce::Colours::black);
    return image;
}

// Square cells of 9 source pixels: at a third of the size, a shift of a fraction
// of a pixel changes many pixels of the rendering.
juce::Image checkerPicture()
{
    juce::Image image (juce::Image::RGB, 1080, 1080, false);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1080; ++x)
            image.setPixelAt (x, y, ((x / 9 + y / 9) % 2 == 0) ? juce::Colours::white : juce::Colour (40, 40, 40));
    return image;
}

constexpr int orbSide = 260;
constexpr float centre = 130.0f;
constexpr float orbRadius = 124.8f;

juce::Image renderOrb (TestOrb& orb)
{
    orb.setSize (orbSide, orbSide);
    return component_pixels::render (orb, juce::Colours::black);
}

// One orb drawn again and again from the same particle layout and clock, at
// levels as its owner delivers them (through paint, which limits them) or
// taken as they are by every layer. The particles are the ones that reach
// farthest out at a loud level: on the smallest orbit, at the largest size,
// drawn in by their wobble, and spread all round so that some head for the
// corners.
struct LevelRenders
{
    LevelRenders()
    {
        orb.feed (0.0f, 0.5f, 0.2f, 0.4f);
        orb.phase = 0.7f;
        orb.setSize (orbSide, orbSide);

        const float inwardWobble = 4.712389f - (orb.phase + orb.phase);  // sin = -1
        for (size_t i = 0; i < orb.particles.size(); ++i)
            orb.particles[i] = { static_cast<float> (i) * (6.2831855f / 60.0f), 100.0f, 0.003f + 0.0001f * static_cast<float> (i),
                                 2.79f, 0.5f, inwardWobble };

        layout = orb.particles;
    }

    juce::Image delivered (float level)
    {
        orb.particles = layout;
        orb.outputLevel = level;
        return renderOrb (orb);
    }

    juce::Image unlimited (float level)
    {
        orb.particles = layout;
        juce::Image image (juce::Image::ARGB, orbSide, orbSide, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        orb.paintLayers (g, level, level);
        return image;
    }

    float glowSettled() const { return TestOrb::glowSettledLevel (orb.getLocalBounds().toFloat()); }
    float shapesGone() const { return TestOrb::shapesGoneLevel (orb.getLocalBounds().toFloat()); }

    TestOrb orb;
    std::vector<OrbVisualizer::Particle> layout;
};
} // namespace

TEST (OrbVisualizer, BaseColourMixesTheStageColoursByAmount)
{
    struct Case
    {
        float melt, grime, abyss;
        juce::Colour expected;
    };

    const float justBelow = std::nextafter (0.01f, 0.0f);
    const std::vector<Case> cases {
        { 0.0f, 0.0f, 0.0f, { 140, 60, 200 } },
        { 0.5f, 0.0f, 0.0f, { 255, 0, 127 } },
        { 0.0f, 0.5f, 0.0f, { 0, 229, 255 } },
        { 0.0f, 0.0f, 0.5f, { 127, 0, 255 } },
        { 0.5f, 0.0f, 0.5f, { 191, 0, 191 } },
        { 0.5f, 0.5f, 0.5f, { 127, 76, 212 } },
        { 1.0f, 1.0f, 1.0f, { 127, 76, 212 } },
        { 0.014f, 0.0f, 0.0f, { 255, 0, 126 } },  // truncated, one below the exact mean
        { 0.01f, 0.0f, 0.0f, { 255, 0, 127 } },
        { justBelow, 0.0f, 0.0f, { 140, 60, 200 } },
    };

    for (const auto& c : cases)
    {
        const auto colour = OrbVisualizer::baseColour (c.melt, c.grime, c.abyss);
        EXPECT_EQ (colour, c.expected) << c.melt << ", " << c.grime << ", " << c.abyss << ": got "
                                       << colour.toDisplayString (false);
    }
}

// With a black picture and a loud level the orb's body shows nothing but its
// tint, so the tint's colour and strength can be read off one pixel: 90 pixels
// below the centre lies outside the core glow, between the ripples and inside
// the particles' orbits, and the vignette is gone at this level.
TEST (OrbVisualizer, TintShowsTheBaseColourAndStopsAtThirtyPercent)
{
    struct Case
    {
        float level, melt, grime, abyss;
        juce::Colour base;
        float tint;
    };

    const std::vector<Case> cases {
        { 2.0f, 0.0f, 0.0f, 0.0f, { 140, 60, 200 }, 0.3f },
        { 2.0f, 0.5f, 0.0f, 0.0f, { 255, 0, 127 }, 0.3f },
        { 2.0f, 0.0f, 0.5f, 0.0f, { 0, 229, 255 }, 0.3f },
        { 2.0f, 0.0f, 0.0f, 0.5f, { 127, 0, 255 }, 0.3f },
        { 2.0f, 0.5f, 0.0f, 0.5f, { 191, 0, 191 }, 0.3f },
        { 2.0f, 0.5f, 0.5f, 0.5f, { 127, 76, 212 }, 0.3f },
        { 1.875f, 0.5f, 0.0f, 0.0f, { 255, 0, 127 }, 0.3f },
        { 0.0f, 0.5f, 0.0f, 0.0f, { 255, 0, 127 }, 0.0f },  // silent: the picture untinted
    };

    const auto picture = asPng (blackPicture (64));

    for (const auto& c : cases)
    {
        TestOrb orb (picture);
        orb.feed (c.level, c.melt, c.grime, c.abyss);
        const auto image = renderOrb (orb);

        EXPECT_TRUE (colourNear (image.getPixelAt (130, 220), overBlack (c.base, c.tint), 2))
            << "level " << c.level << ", amounts " << c.melt << ", " << c.grime << ", " << c.abyss;
    }
}

// At phase 0 the third ripple stands 40% out, 75 pixels from the centre; it
// and the second appear only once the level passes 0.01.
TEST (OrbVisualizer, ThreeRipplesOnlyAboveOnePercentLevel)
{
    const auto picture = asPng (blackPicture (64));

    const auto rippleAt75 = [&picture] (float level) {
        TestOrb orb (picture);
        orb.feed (level, 0.5f, 0.0f, 0.0f);
        return static_cast<int> (renderOrb (orb).getPixelAt (130, 204).getRed());
    };

    EXPECT_LE (rippleAt75 (0.01f), 1);
    EXPECT_GE (rippleAt75 (0.011f), 4);
}

// The picture is scaled to 1.4 orb diameters around the centre: for the
// 260-pixel orb that is the integer rectangle (-44, -44, 349, 349). Compared
// with the checker drawn there directly, in a ring of the body that only the
// vignette darkens (0.15 at the rim, in proportion to the distance).
TEST (OrbVisualizer, PictureFillsThe349PixelSquareAroundTheCentre)
{
    const auto checker = checkerPicture();
    TestOrb orb (asPng (checker));
    ASSERT_EQ (orb.orbImage.getWidth(), 1080);
    const auto image = renderOrb (orb);
    component_pixels::savePng (image, "orb_checker_picture");

    juce::Image reference (juce::Image::ARGB, orbSide, orbSide, true);
    {
        juce::Graphics g (reference);
        g.fillAll (juce::Colours::black);
        g.drawImage (checker, -44, -44, 349, 349, 0, 0, 1080, 1080, false);
    }

    int compared = 0;
    for (int y = 0; y < orbSide; ++y)
        for (int x = 0; x < orbSide; ++x)
        {
            const float px = static_cast<float> (x) + 0.5f, py = static_cast<float> (y) + 0.5f;
            const float d = std::hypot (px - centre, py - centre);
            const float fromGlow = std::hypot (px - centre, py - (centre - 8.0f));

            if (d < 50.0f || d > 85.0f || fromGlow < 37.0f)
                continue;

            const float keep = 1.0f - 0.15f * d / orbRadius;
            const auto ref = reference.getPixelAt (x, y);
            const auto expected = juce::Colour::fromFloatRGBA (ref.getFloatRed() * keep, ref.getFloatGreen() * keep,
                                                               ref.getFloatBlue() * keep, 1.0f);
            ASSERT_TRUE (colourNear (image.getPixelAt (x, y), expected, 5)) << "at " << x << ", " << y;
            ++compared;
        }

    EXPECT_GT (compared, 10000);
}

// Without a picture the body is a disc from the base colour brightened at the
// centre to the base colour darkened at (r, r) from it, with no tint at any level.
TEST (OrbVisualizer, UndecodableArtworkGivesAGradientDisc)
{
    const char junk[] = "not a picture";
    TestOrb orb (juce::MemoryBlock (junk, sizeof (junk)));
    EXPECT_FALSE (orb.orbImage.isValid());

    const auto pink = OrbVisualizer::baseColour (0.5f, 0.0f, 0.0f);
    const juce::ColourGradient disc (pink.brighter (0.4f), centre, centre,
                                     pink.darker (0.6f), centre + orbRadius, centre + orbRadius, true);

    orb.feed (2.0f, 0.5f, 0.0f, 0.0f);
    const auto loud = renderOrb (orb);
    component_pixels::savePng (loud, "orb_without_picture_loud");
    const double at90 = 90.0 / (orbRadius * std::sqrt (2.0));
    EXPECT_TRUE (colourNear (loud.getPixelAt (130, 220), disc.getColourAtPosition (at90), 3));

    orb.feed (0.0f, 0.5f, 0.0f, 0.0f);
    const auto silent = renderOrb (orb);
    component_pixels::savePng (silent, "orb_without_picture_silent");
    const auto brightness = [&silent] (int x) { return silent.getPixelAt (x, 130).getPerceivedBrightness(); };
    EXPECT_GT (brightness (130 - 45), brightness (130 - 80));
    EXPECT_GT (brightness (130 - 80), brightness (130 - 115));
}

TEST (OrbVisualizer, StartsWithTheArtworkAndSixtyParticlesInTheirRanges)
{
    TestOrb orb;
    EXPECT_EQ (orb.orbImage.getWidth(), 1080);
    EXPECT_EQ (orb.orbImage.getHeight(), 1080);
    EXPECT_EQ (orb.phase, 0.0f);
    EXPECT_EQ (orb.outputLevel, 0.0f);
    EXPECT_EQ (orb.meltAmount, 0.0f);
    EXPECT_EQ (orb.grimeAmount, 0.0f);
    EXPECT_EQ (orb.abyssAmount, 0.0f);

    ASSERT_EQ (orb.particles.size(), 60u);
    for (const auto& p : orb.particles)
    {
        EXPECT_TRUE (p.angle >= 0.0f && p.angle < 6.2831855f) << p.angle;
        EXPECT_TRUE (p.orbitRadius >= 100.0f && p.orbitRadius < 140.0f) << p.orbitRadius;
        EXPECT_TRUE (p.speed >= 0.003f && p.speed < 0.011f) << p.speed;
        EXPECT_TRUE (p.size >= 0.8f && p.size < 2.8f) << p.size;
        EXPECT_TRUE (p.alpha >= 0.15f && p.alpha < 0.55f) << p.alpha;
        EXPECT_TRUE (p.phaseOffset >= 0.0f && p.phaseOffset < 6.2831855f) << p.phaseOffset;
    }

    // Every orb draws its own layout.
    TestOrb other;
    EXPECT_NE (orb.particles.front().angle, other.particles.front().angle);
}

TEST (OrbVisualizer, TicksAdvanceTheClockAndPaintsAdvanceTheParticles)
{
    TestOrb orb;
    orb.setSize (orbSide, orbSide);
    auto& repaints = component_pixels::countRepaints (orb);

    orb.timerCallback();
    orb.timerCallback();
    EXPECT_EQ (orb.phase, 0.016f + 0.016f);
    EXPECT_EQ (repaints.count, 2);

    // Each paint turns every particle by its own step plus a little more with level;
    // extra paints between ticks turn them further while the clock stands.
    orb.outputLevel = 0.5f;
    std::vector<float> before;
    for (const auto& p : orb.particles)
        before.push_back (p.angle);

    for (int paint = 0; paint < 2; ++paint)
        renderOrb (orb);

    for (size_t i = 0; i < before.size(); ++i)
    {
        const float step = 0.01f * 0.5f + orb.particles[i].speed;
        EXPECT_EQ (orb.particles[i].angle, step + (step + before[i])) << i;
    }
    EXPECT_EQ (orb.phase, 0.032f);
}

// Renderings of the real artwork for a person to look at; they also check that
// a loud, coloured frame stays inside the component and keeps it opaque where the body is.
TEST (OrbVisualizer, RendersTheArtwork)
{
    struct Frame
    {
        const char* name;
        float level, melt, grime, abyss, phase;
    };

    const std::vector<Frame> frames {
        { "orb_idle", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "orb_melt", 0.3f, 0.6f, 0.0f, 0.0f, 1.3f },
        { "orb_grime_abyss", 0.5f, 0.0f, 0.7f, 0.4f, 2.2f },
        { "orb_all_loud", 1.2f, 0.5f, 0.5f, 0.5f, 0.7f },
    };

    for (const auto& f : frames)
    {
        TestOrb orb;
        orb.feed (f.level, f.melt, f.grime, f.abyss);
        orb.phase = f.phase;
        orb.setSize (orbSide, orbSide);

        juce::Image image (juce::Image::ARGB, orbSide, orbSide, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (10, 10, 15));
            orb.paintEntireComponent (g, false);
        }
        component_pixels::savePng (image, f.name);

        // The picture covers the centre: something brighter than the editor's background.
        EXPECT_GT (image.getPixelAt (130, 130).getPerceivedBrightness(), 0.2f) << f.name;
    }
}

// The orb limits the level each layer draws with to where a larger one
// changes no pixel of that layer any more: at every ordinary level, around
// both limits and well above them the drawing is the one that the level
// itself gives.
TEST (OrbVisualizer, LimitingTheLevelChangesNoPixel)
{
    LevelRenders renders;
    const float settled = renders.glowSettled();
    const float gone = renders.shapesGone();

    const float levels[] = { 0.0f, 0.005f, 0.3f, 1.0f, 2.5f, 7.0f, 20.0f,
                             0.9f * gone, 1.5f * gone, 1000.0f, settled, 1.5f * settled, 4.0f * settled };

    for (const float level : levels)
        EXPECT_TRUE (component_pixels::sameImage (renders.delivered (level), renders.unlimited (level))) << "level " << level;

    // The core glow still changes pixels far beyond every other layer, which
    // is why its limit lies so high.
    EXPECT_FALSE (component_pixels::sameImage (renders.unlimited (0.5f * settled), renders.unlimited (settled)));
}

// Whatever the level, a paint draws what the limit draws: a level beyond it,
// even an infinite one, looks like the limit, and one that is not a number
// or is negative like silence.
TEST (OrbVisualizer, AnyLevelDrawsAsALevelWithinTheLimit)
{
    LevelRenders renders;
    const float settled = renders.glowSettled();
    const auto atLimit = renders.delivered (settled);
    const auto silent = renders.delivered (0.0f);
    component_pixels::savePng (atLimit, "orb_level_limit");

    struct Case
    {
        const char* name;
        float level;
        const juce::Image& expected;
    };

    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "ten_times_limit", 10.0f * settled, atLimit },
        { "1e12", 1.0e12f, atLimit },
        { "float_max", std::numeric_limits<float>::max(), atLimit },
        { "infinite", inf, atLimit },
        { "nan", std::numeric_limits<float>::quiet_NaN(), silent },
        { "negative", -1.0f, silent },
        { "minus_infinite", -inf, silent },
    };

    for (const auto& c : cases)
    {
        const auto image = renders.delivered (c.level);
        component_pixels::savePng (image, juce::String ("orb_level_") + c.name);
        EXPECT_TRUE (component_pixels::sameImage (image, c.expected)) << c.name;

        for (const auto& particle : renders.orb.particles)
            ASSERT_TRUE (std::isfinite (particle.angle)) << c.name;
    }
}

// A huge level held for long (the host bypasses after a block of garbage)
// must not run the particles' angles up so far that their own speed no
// longer moves them: beyond the level at which they are all out of sight a
// paint turns them no further.
TEST (OrbVisualizer, AHugeLevelTurnsTheParticlesNoFurtherThanOutOfSight)
{
    LevelRenders renders;
    const float gone = renders.shapesGone();

    for (const float level : { 1.0e12f, std::numeric_limits<float>::infinity() })
    {
        renders.delivered (level);

        for (size_t i = 0; i < renders.layout.size(); ++i)
        {
            const auto& before = renders.layout[i];
            EXPECT_EQ (renders.orb.particles[i].angle, (0.01f * gone + before.speed) + before.angle) << level << ", " << i;
        }
    }
}
