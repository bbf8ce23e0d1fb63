#include "PluginProcessor.h"

#include <cmath>

juce::AudioProcessorValueTreeState::ParameterLayout QuorinFXAudioProcessor::createParameterLayout()
{
    struct Row
    {
        const char* id;
        const char* name;
        float defaultValue;
    };

    // IDs and version hints are frozen: hosts store automation and projects by them.
    static constexpr Row rows[] = {
        { "melt",       "Melt",          0.0f },
        { "grime",      "Grime",         0.0f },
        { "abyss",      "Abyss",         0.0f },
        { "mix",        "Mix",         100.0f },
        { "inputGain",  "Input Gain",   50.0f },
        { "outputGain", "Output Gain",  50.0f },
    };

    // The framework's number reader turns "nan" into a NaN, which no range
    // limit catches; such a text counts as no number at all, like "abc".
    // Every other text reads exactly as the framework reads it.
    const auto attributes = juce::AudioParameterFloatAttributes().withValueFromStringFunction (
        [] (const juce::String& text)
        {
            const auto value = text.getFloatValue();
            return std::isnan (value) ? 0.0f : value;
        });

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    for (const auto& row : rows)
        params.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { row.id, 1 },
                                                                       row.name,
                                                                       juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f, 1.0f, false),
                                                                       row.defaultValue,
                                                                       attributes));

    return { params.begin(), params.end() };
}
