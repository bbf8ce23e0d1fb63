#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The state bytes exactly as a DAW stores and hands them back: straight
// through the hosted instance's VST3 audio component, not wrapped by the
// hosting class.
namespace quorin::host
{
    // IComponent::getState; fails the current test and returns nothing when the
    // component refuses.
    juce::MemoryBlock getComponentState (juce::AudioPluginInstance& instance);

    // IComponent::setState with a stream that holds exactly these bytes; true
    // when the component accepted them.
    bool setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& blob);

    // A DAW's restore from its own saved form: the component's state (exactly
    // these bytes), then the controller re-reads the processor, and the host's
    // parameters show the values the plug-in took.
    void restoreThroughHost (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState);
} // namespace quorin::host
