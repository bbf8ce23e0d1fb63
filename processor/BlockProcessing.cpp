#include "PluginProcessor.h"

void QuorinFXAudioProcessor::prepareToPlay (double, int) {}

void QuorinFXAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
}
