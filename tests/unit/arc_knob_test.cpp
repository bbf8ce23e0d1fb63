#include "editor/ArcKnob.h"

#include "component_pixels.h"

#include <cmath>

using component_pixels::colourNear;
using component_pixels::overBlack;
using component_pixels::pixelAt;
using component_pixels::sameImage;

namespace
{
const juce::Colour pink (255, 0, 127);
const juce::Colour grey (136, 136, 153);

// The two layouts the editor uses, with the ring each should produce.
struct KnobSize
{
    const char* name;
    bool large;
    int side;
    float cx, cy, radius;
    float trackWidth, glowWidth, thumbRadius;
    juce::Colour accent;
};

const KnobSize largeKnob { "large", true, 130, 65.0f, 54.0f, 38.0f, 4.5f, 16.5f, 5.0f, pink };
const KnobSize smallKnob { "small", false, 85, 42.5f, 33.5f, 20.65f, 3.0f, 9.0f, 3.5f, grey };

constexpr float ringStart = 2.3561945f;  // lower right, 135 degrees clockwise from 12 o'clock
constexpr float ringEnd = 7.0685835f;    // upper right, 405 degrees

juce::Point<float> onRing (const KnobSize& k, float angle, float radius)
{
    return { k.cx + radius * std::sin (angle), k.cy - radius * std::cos (angle) };
}

juce::Image renderKnob (const KnobSize& k, double value, const juce::String& label = "Melt")
{
    ArcKnob knob (label, k.accent, k.large);
    knob.setSize (k.side, k.side);
    knob.setValue (value);
    return component_pixels::render (knob, juce::Colours::black);
}

struct ValueCase
{
    double value;
    bool arcShown;
};

class ArcKnobRing : public ::testing::TestWithParam<std::tuple<KnobSize, ValueCase>>
{
};
} // namespace

// Probes where the ring's geometry puts each layer: the thumb, the arc (or bare
// track) half-way to the thumb, the track beyond the thumb, the glow just
// outside the arc, and the thumb's halo where no glow lies under it.
TEST_P (ArcKnobRing, LayersSitWhereTheValuePutsThem)
{
    const auto& [k, c] = GetParam();
    const auto image = renderKnob (k, c.value);
    component_pixels::savePng (image, juce::String ("arc_knob_") + k.name + "_" + juce::String (c.value));

    const float angle = ringStart + 4.712389f * static_cast<float> (c.value / 100.0);
    const auto track = overBlack (juce::Colours::white, 15.0f / 255.0f);

    const auto thumb = onRing (k, angle, k.radius);
    EXPECT_TRUE (colourNear (pixelAt (image, thumb.x, thumb.y), juce::Colours::white, 3)) << "thumb";

    const auto midArc = onRing (k, 0.5f * (ringStart + angle), k.radius);
    const auto glowPoint = onRing (k, 0.5f * (ringStart + angle), k.radius + 0.25f * (k.trackWidth + k.glowWidth));

    if (c.arcShown)
    {
        EXPECT_TRUE (colourNear (pixelAt (image, midArc.x, midArc.y), k.accent, 6)) << "value arc";
        EXPECT_TRUE (colourNear (pixelAt (image, glowPoint.x, glowPoint.y), overBlack (k.accent, 0.15f), 4)) << "glow";
    }
    else
    {
        // With no arc, the far side of the ring is bare track and nothing glows outside it.
        const auto farTrack = onRing (k, 4.0f, k.radius);
        EXPECT_TRUE (colourNear (pixelAt (image, farTrack.x, farTrack.y), track, 3)) << "bare track";
        const auto outside = onRing (k, 4.0f, k.radius + 0.25f * (k.trackWidth + k.glowWidth));
        EXPECT_TRUE (colourNear (pixelAt (image, outside.x, outside.y), juce::Colours::black, 1)) << "no glow";

        const auto halo = onRing (k, angle, k.radius + 1.25f * k.thumbRadius);
        EXPECT_TRUE (colourNear (pixelAt (image, halo.x, halo.y), overBlack (k.accent, 0.3f), 4)) << "halo";
    }

    if (ringEnd - angle > 1.0f)
    {
        const auto beyond = onRing (k, 0.5f * (angle + ringEnd), k.radius);
        EXPECT_TRUE (colourNear (pixelAt (image, beyond.x, beyond.y), track, 3)) << "track beyond the thumb";
    }

    // The gap faces right: nothing is drawn at 3 o'clock.
    const auto gap = onRing (k, 1.5707964f, k.radius);
    EXPECT_TRUE (colourNear (pixelAt (image, gap.x, gap.y), juce::Colours::black, 1)) << "gap";
}

INSTANTIATE_TEST_SUITE_P (BothSizes, ArcKnobRing,
                          ::testing::Combine (::testing::Values (largeKnob, smallKnob),
                                              ::testing::Values (ValueCase { 0.0, false }, ValueCase { 0.4, false },
                                                                 ValueCase { 50.0, true }, ValueCase { 100.0, true })),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param).name) + "_"
                                   + std::to_string (static_cast<int> (std::get<1> (testInfo.param).value * 10.0));
                          });

// Text checks compare renderings with each other, so they hold whatever font stands in for Verdana.
TEST (ArcKnobText, ValueIsTruncatedNotRounded)
{
    for (const auto* k : { &largeKnob, &smallKnob })
    {
        // A square inside the ring's glow holds nothing but the number.
        const auto inner = juce::Rectangle<float> (k->cx, k->cy, 0.0f, 0.0f)
                               .expanded ((k->radius - 0.5f * k->glowWidth - 2.0f) * 0.7f)
                               .getSmallestIntegerContainer();
        const auto centre = [&] (double value) { return renderKnob (*k, value).getClippedImage (inner).createCopy(); };

        EXPECT_TRUE (sameImage (centre (49.9), centre (49.0))) << k->name;
        EXPECT_TRUE (sameImage (centre (99.9), centre (99.0))) << k->name;

        if (sameImage (centre (49.0), centre (50.0)))
            GTEST_SKIP() << "no font to draw text with; only the absence of rounding was checked";
    }
}

TEST (ArcKnobText, LabelIsDrawnUpperCase)
{
    for (const auto* k : { &largeKnob, &smallKnob })
    {
        const auto asGiven = renderKnob (*k, 30.0, "Melt");
        component_pixels::savePng (asGiven, juce::String ("arc_knob_") + k->name + "_label");
        EXPECT_TRUE (sameImage (asGiven, renderKnob (*k, 30.0, "MELT"))) << k->name;
    }
}

TEST (ArcKnob, FollowsTheRangeTheSliderHolds)
{
    // An attachment may install its own range; the arc is drawn from the slider's proportion.
    ArcKnob knob ("Mix", grey, false);
    knob.setSize (85, 85);
    knob.setRange (-50.0, 50.0, 0.1);
    knob.setValue (0.0);
    const auto image = component_pixels::render (knob, juce::Colours::black);

    const auto thumb = onRing (smallKnob, ringStart + 0.5f * 4.712389f, smallKnob.radius);
    EXPECT_TRUE (colourNear (pixelAt (image, thumb.x, thumb.y), juce::Colours::white, 3));
}
