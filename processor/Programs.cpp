#include "PluginProcessor.h"

int QuorinFXAudioProcessor::getNumPrograms() { return factoryPresets.getNumPresets(); }

int QuorinFXAudioProcessor::getCurrentProgram() { return currentProgram; }

void QuorinFXAudioProcessor::setCurrentProgram (int index)
{
    // Stored first so that parameter listeners already see the new program.
    currentProgram = juce::jlimit (0, factoryPresets.getNumPresets() - 1, index);
    const auto& preset = factoryPresets.getPreset (currentProgram);

    const std::pair<const char*, float> values[] = {
        { "melt", preset.melt },          { "grime", preset.grime },         { "abyss", preset.abyss },
        { "mix", preset.mix },            { "inputGain", preset.inputGain }, { "outputGain", preset.outputGain },
    };

    // No gestures and no updateHostDisplay: the host sees six plain edits and
    // its program parameter stays where it was.
    for (const auto& [id, value] : values)
        apvts.getParameter (id)->setValueNotifyingHost (value / 100.0f);
}

const juce::String QuorinFXAudioProcessor::getProgramName (int index)
{
    return factoryPresets.getPreset (index).name;
}

void QuorinFXAudioProcessor::changeProgramName (int, const juce::String&) {}
