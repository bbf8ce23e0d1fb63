#include "PluginProcessor.h"

#include "StateBlobGuards.h"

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

    // A typed text goes through the same checks as a stored value: "nan"
    // counts as no number at all, like "abc", and an exponent too long for the
    // framework's number reader is limited before it gets there. Every other
    // text reads exactly as the framework reads it.
    const auto attributes = juce::AudioParameterFloatAttributes().withValueFromStringFunction (
        [] (const juce::String& text)
        {
            if (const auto replacement = StateBlobGuards::replacementForValueText (text, { 0.0f, 100.0f }))
                return static_cast<float> (*replacement);

            return text.getFloatValue();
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
