#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuorinFXAudioProcessor;

class QuorinFXAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuorinFXAudioProcessorEditor (QuorinFXAudioProcessor&);
    ~QuorinFXAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    QuorinFXAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorinFXAudioProcessorEditor)
};
