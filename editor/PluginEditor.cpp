#include "PluginEditor.h"

#include "../processor/PluginProcessor.h"

QuorinFXAudioProcessorEditor::QuorinFXAudioProcessorEditor (QuorinFXAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (860, 660);
}

QuorinFXAudioProcessorEditor::~QuorinFXAudioProcessorEditor() = default;

void QuorinFXAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (10, 10, 15));
}
