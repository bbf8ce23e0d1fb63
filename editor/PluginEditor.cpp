/*
 * Builds the 860 × 660 editor: the orb, three large macro knobs and three small ones, each bound
 * to its processor parameter by an attachment, and a preset bar filled from the processor's
 * factory presets. A 30 Hz timer copies the processor's output level and the three macro knob
 * values into the orb, whose own timer animates it. resized places every child at fixed sizes,
 * centring the rows for the current width.
 */
#include "PluginEditor.h"

#include "../processor/PluginProcessor.h"

QuorinFXAudioProcessorEditor::QuorinFXAudioProcessorEditor (QuorinFXAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (860, 660);

    addAndMakeVisible (orbVisualizer);
    addAndMakeVisible (meltKnob);
    addAndMakeVisible (grimeKnob);
    addAndMakeVisible (abyssKnob);

    // These values show only until the attachments below replace them with the parameters' current
    // values.
    mixKnob.setValue (100.0);
    inputKnob.setValue (50.0);
    outputKnob.setValue (50.0);

    addAndMakeVisible (mixKnob);
    addAndMakeVisible (inputKnob);
    addAndMakeVisible (outputKnob);

    auto& tree = audioProcessor.apvts;
    meltAttachment   = std::make_unique<Attachment> (tree, "melt", meltKnob);
    grimeAttachment  = std::make_unique<Attachment> (tree, "grime", grimeKnob);
    abyssAttachment  = std::make_unique<Attachment> (tree, "abyss", abyssKnob);
    mixAttachment    = std::make_unique<Attachment> (tree, "mix", mixKnob);
    inputAttachment  = std::make_unique<Attachment> (tree, "inputGain", inputKnob);
    outputAttachment = std::make_unique<Attachment> (tree, "outputGain", outputKnob);

    std::vector<juce::String> names;
    const auto& presets = audioProcessor.factoryPresets;

    for (int i = 0; i < presets.getNumPresets(); ++i)
        names.push_back (presets.getPreset (i).name);

    presetBar.setPresets (names);
    // Picking a preset asks the processor to load it; the captured this stays valid because the
    // bar is a member and goes with the editor.
    presetBar.onPresetSelected = [this] (int index) { audioProcessor.setCurrentProgram (index); };
    addAndMakeVisible (presetBar);

    // Started last, so the first tick finds every child and attachment in place.
    startTimerHz (30);
}

QuorinFXAudioProcessorEditor::~QuorinFXAudioProcessorEditor()
{
    // No tick may run while the members go.
    stopTimer();
}

void QuorinFXAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    // Three 130 px knobs at a 160 px pitch span 450 px, and three 85 px knobs at 110 span 305. At
    // 860 px wide the rows start at x 205 and 277.
    const auto bigRow = (w - 450) / 2;
    const auto smallRow = (w - 305) / 2;

    presetBar.setBounds (220, 8, w - 236, 26);
    // Centred horizontally: at 860 px wide the orb starts at x 300.
    orbVisualizer.setBounds ((w - 260) / 2, 52, 260, 260);
    meltKnob.setBounds (bigRow, 322, 130, 130);
    grimeKnob.setBounds (bigRow + 160, 322, 130, 130);
    abyssKnob.setBounds (bigRow + 320, 322, 130, 130);
    mixKnob.setBounds (smallRow, 462, 85, 85);
    inputKnob.setBounds (smallRow + 110, 462, 85, 85);
    outputKnob.setBounds (smallRow + 220, 462, 85, 85);
}

void QuorinFXAudioProcessorEditor::timerCallback()
{
    // The level is read atomically from the processor. The knobs hold 0–100, and the orb expects
    // 0–1.
    orbVisualizer.outputLevel = audioProcessor.outputLevel.load();
    orbVisualizer.meltAmount = static_cast<float> (meltKnob.getValue()) / 100.0f;
    orbVisualizer.grimeAmount = static_cast<float> (grimeKnob.getValue()) / 100.0f;
    orbVisualizer.abyssAmount = static_cast<float> (abyssKnob.getValue()) / 100.0f;
}
