// Cost of a frame of the whole editor window, in milliseconds on one core.
// No child is opaque, so whenever the orb repaints (about 62 times a second)
// the framework paints the window's background under it first.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

struct EditorTestAccess
{
    static void tick (QuorinFXAudioProcessorEditor& editor) { editor.timerCallback(); }
    static juce::Rectangle<int> orbBounds (QuorinFXAudioProcessorEditor& editor) { return editor.orbVisualizer.getBounds(); }
};

namespace
{
// An editor showing "Demon Core" with a signal playing, fed by one tick.
struct PlayingEditor
{
    PlayingEditor()
    {
        processor.setCurrentProgram (5);
        processor.outputLevel.store (0.3f);
        editor = std::make_unique<QuorinFXAudioProcessorEditor> (processor);
        EditorTestAccess::tick (*editor);
    }

    QuorinFXAudioProcessor processor;
    std::unique_ptr<QuorinFXAudioProcessorEditor> editor;
    juce::Image frame { juce::Image::ARGB, 860, 660, true };
};

// Background and all eight children over the whole window.
void FullEditorFrame (benchmark::State& state)
{
    PlayingEditor playing;

    for (auto _ : state)
    {
        juce::Graphics g (playing.frame);
        playing.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (playing.frame.getPixelData());
    }
}

// What one orb tick costs: the background clipped to the orb's square, then the orb.
void OrbTickRepaint (benchmark::State& state)
{
    PlayingEditor playing;
    const auto orbArea = EditorTestAccess::orbBounds (*playing.editor);

    for (auto _ : state)
    {
        juce::Graphics g (playing.frame);
        g.reduceClipRegion (orbArea);
        playing.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (playing.frame.getPixelData());
    }
}

// The window's own paint alone: fill, glow, grid, border and the three texts.
void BackgroundOnly (benchmark::State& state)
{
    PlayingEditor playing;

    for (auto _ : state)
    {
        juce::Graphics g (playing.frame);
        playing.editor->paint (g);
        benchmark::DoNotOptimize (playing.frame.getPixelData());
    }
}
} // namespace

BENCHMARK (FullEditorFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (OrbTickRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BackgroundOnly)->Unit (benchmark::kMillisecond);
