/*
 * Declares the plug-in's editor: an orb visualizer, a preset bar and six arc knobs, each knob with
 * its own slider attachment slot, plus a private timer whose callback the editor overrides. The
 * editor holds its processor by reference, so the processor must outlive it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ArcKnob.h"
#include "OrbVisualizer.h"
#include "PresetBar.h"

#include <memory>

// Only a forward declaration is needed here, because the editor stores the processor as a
// reference and never as a value.
class QuorinFXAudioProcessor;

class QuorinFXAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     private juce::Timer
{
public:
    explicit QuorinFXAudioProcessorEditor (QuorinFXAudioProcessor&);
    ~QuorinFXAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    QuorinFXAudioProcessor& audioProcessor;

    OrbVisualizer orbVisualizer;
    PresetBar presetBar;

    ArcKnob meltKnob   { "Melt",   juce::Colour (255, 0, 127), true };
    ArcKnob grimeKnob  { "Grime",  juce::Colour (0, 229, 255), true };
    ArcKnob abyssKnob  { "Abyss",  juce::Colour (127, 0, 255), true };
    ArcKnob mixKnob    { "Mix",    juce::Colour (136, 136, 153), false };
    ArcKnob inputKnob  { "Input",  juce::Colour (136, 136, 153), false };
    ArcKnob outputKnob { "Output", juce::Colour (136, 136, 153), false };

    // Declared after the knobs so that each binding ends before its knob goes.
    std::unique_ptr<Attachment> meltAttachment, grimeAttachment, abyssAttachment,
                                mixAttachment, inputAttachment, outputAttachment;

    // Gives that test struct access to the private knobs, attachments and child components.
    friend struct EditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorinFXAudioProcessorEditor)
};
