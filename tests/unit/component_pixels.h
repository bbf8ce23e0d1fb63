#pragma once

// Rendering components headless and looking at their pixels.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

namespace component_pixels
{
// Paints the component over an opaque background, as its parent would show through.
inline juce::Image render (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

// Keeps a rendering in the build's test-output folder for a person to look at.
inline void savePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (QUORIN_TEST_OUTPUT_DIR);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// The pixel that contains the point (x, y).
inline juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (static_cast<int> (std::floor (x)), static_cast<int> (std::floor (y)));
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto off = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) > tolerance; };

    if (off (actual.getRed(), expected.getRed()) || off (actual.getGreen(), expected.getGreen())
        || off (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (false)
                                             << ", expected " << expected.toDisplayString (false)
                                             << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// An opaque colour over black at the given opacity.
inline juce::Colour overBlack (juce::Colour colour, float alpha)
{
    return juce::Colour::fromFloatRGBA (colour.getFloatRed() * alpha, colour.getFloatGreen() * alpha,
                                        colour.getFloatBlue() * alpha, 1.0f);
}

// Counts a component's repaints: the framework tells a component's cached image
// about every repaint of a visible component, even with no window behind it.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}

    int count = 0;
};

// Installs a counter on a visible component; the component owns it.
inline RepaintCounter& countRepaints (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setVisible (true);
    component.setCachedComponentImage (counter);
    counter->count = 0;  // installing it repaints once
    return *counter;
}
} // namespace component_pixels
