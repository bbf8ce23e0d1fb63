#pragma once

// Drives the plug-in's own processor the way the framework does: knob values
// through the parameter tree, blocks through processBlock.

#include "processor/PluginProcessor.h"
#include "ReferenceChain.h"

#include <vector>

namespace quorin::testing
{
inline void setKnob (QuorinFXAudioProcessor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

inline void setKnobs (QuorinFXAudioProcessor& processor, const reference::Settings& settings)
{
    setKnob (processor, "melt", settings.melt);
    setKnob (processor, "grime", settings.grime);
    setKnob (processor, "abyss", settings.abyss);
    setKnob (processor, "mix", settings.mix);
    setKnob (processor, "inputGain", settings.inputGain);
    setKnob (processor, "outputGain", settings.outputGain);
}

// The raw values the processor will read, exactly (the tree snaps to 0.1).
inline reference::Settings knobs (const QuorinFXAudioProcessor& processor)
{
    const auto raw = [&] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    return { raw ("melt"), raw ("grime"), raw ("abyss"), raw ("mix"), raw ("inputGain"), raw ("outputGain") };
}

inline float runBlock (QuorinFXAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return processor.outputLevel.load();
}

// Rows shared by the tests and the allocation count: the factory's "Clean"
// and "Demon Core", everything at 100, and a few settings off the grid's
// round numbers that reach every branch of the stages.
inline const std::vector<reference::Settings>& settingRows()
{
    static const std::vector<reference::Settings> rows {
        { 0.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f },
        { 50.0f, 95.0f, 60.0f, 90.0f, 50.0f, 50.0f },
        { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f },
        { 33.3f, 47.5f, 71.2f, 62.1f, 12.3f, 88.8f },
        { 100.0f, 0.0f, 100.0f, 0.0f, 0.0f, 100.0f },
        { 0.0f, 29.9f, 0.0f, 50.0f, 100.0f, 0.0f },
        { 12.5f, 0.9f, 3.7f, 99.9f, 75.0f, 25.0f },
        { 87.4f, 70.0f, 50.0f, 100.0f, 61.1f, 43.3f },
    };
    return rows;
}
} // namespace quorin::testing
