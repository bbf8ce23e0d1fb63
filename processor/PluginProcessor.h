/*
 * Declares the processor, which owns the parameter tree, the Melt, Grime and Abyss stage records,
 * the factory presets and the current program index. All of these are public, so the editor and
 * the processor's other source files reach them directly; only the dry-signal buffer is private.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AbyssState.h"
#include "FactoryPresets.h"
#include "GrimeState.h"
#include "MeltState.h"

#include <atomic>

class QuorinFXAudioProcessor : public juce::AudioProcessor
{
public:
    QuorinFXAudioProcessor();
    ~QuorinFXAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Runs in the constructor's initializer list while apvts is being built, before the stage
    // records and presets declared below exist, so it must not touch them.
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState apvts;
    MeltState meltState;
    GrimeState grimeState;
    AbyssState abyssState;
    FactoryPresets factoryPresets;
    // Index into factoryPresets; setCurrentProgram clamps it to the preset count.
    int currentProgram = 0;
    // Atomic, so one thread may store it while another loads it without a data race.
    std::atomic<float> outputLevel { 0.0f };

private:
    // Room for the dry signal, sized in prepareToPlay so that the audio
    // thread never has to allocate for it.
    juce::AudioBuffer<float> dryBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorinFXAudioProcessor)
};
