// Paint cost of the editor's animated parts, in milliseconds per frame on one
// core. The orb repaints about 62 times a second while the editor is open, so
// its frame cost is the plug-in's idle CPU.

#include "editor/ArcKnob.h"
#include "editor/OrbVisualizer.h"

#include "BinaryData.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::Colour editorBackground (10, 10, 15);

// An orb without a picture, to separate the artwork's cost from the other layers'.
struct OrbWithoutPicture : OrbVisualizer
{
    OrbWithoutPicture() : OrbVisualizer ("", 0) {}
};

template <typename Orb>
void paintOrbFrames (benchmark::State& state, float level = 0.3f)
{
    Orb orb;
    orb.setSize (260, 260);
    orb.outputLevel = level;
    orb.meltAmount = 0.5f;
    orb.grimeAmount = 0.2f;
    orb.abyssAmount = 0.4f;

    juce::Image frame (juce::Image::ARGB, 260, 260, true);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.fillAll (editorBackground);
        orb.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}

void OrbFrame (benchmark::State& state) { paintOrbFrames<OrbVisualizer> (state); }
void OrbFrameWithoutPicture (benchmark::State& state) { paintOrbFrames<OrbWithoutPicture> (state); }

// An ordinary level, a loud one (the core glow covers most of the component)
// and the kind of level that garbage from upstream produces, which must cost
// no more than a loud frame.
void OrbFrameAtLevel (benchmark::State& state, float level) { paintOrbFrames<OrbVisualizer> (state, level); }

// The orb's picture step alone: the full-size artwork scaled into the clipped
// disc, at the given resampling quality (the orb uses the context's default, medium).
void ArtworkScaledIntoDisc (benchmark::State& state)
{
    const auto artwork = juce::ImageFileFormat::loadFrom (BinaryData::quorinengine_jpg,
                                                          static_cast<size_t> (BinaryData::quorinengine_jpgSize));
    const auto quality = static_cast<juce::Graphics::ResamplingQuality> (state.range (0));
    juce::Image frame (juce::Image::ARGB, 260, 260, true);
    juce::Path disc;
    disc.addEllipse (5.2f, 5.2f, 249.6f, 249.6f);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.setImageResamplingQuality (quality);
        g.reduceClipRegion (disc);
        g.drawImage (artwork, -44, -44, 349, 349, 0, 0, 1080, 1080, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}

// The orb's last layer alone: a radial gradient over the whole component.
void VignetteOverFrame (benchmark::State& state)
{
    juce::Image frame (juce::Image::ARGB, 260, 260, true);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 130.0f, 130.0f,
                                                 juce::Colours::black.withAlpha (0.126f), 254.8f, 130.0f, true));
        g.fillRect (frame.getBounds().toFloat());
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}

void KnobFrame (benchmark::State& state)
{
    const bool large = state.range (0) != 0;
    const int side = large ? 130 : 85;
    ArcKnob knob ("Melt", juce::Colour (255, 0, 127), large);
    knob.setSize (side, side);
    knob.setValue (63.4);
    juce::Image frame (juce::Image::ARGB, side, side, true);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.fillAll (editorBackground);
        knob.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
} // namespace

BENCHMARK (OrbFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (OrbFrameWithoutPicture)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (OrbFrameAtLevel, level_0_5, 0.5f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (OrbFrameAtLevel, level_4, 4.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (OrbFrameAtLevel, level_1e12, 1.0e12f)->Unit (benchmark::kMillisecond);
BENCHMARK (ArtworkScaledIntoDisc)
    ->ArgName ("quality")
    ->Arg (juce::Graphics::lowResamplingQuality)
    ->Arg (juce::Graphics::mediumResamplingQuality)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (VignetteOverFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (KnobFrame)->ArgName ("large")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
