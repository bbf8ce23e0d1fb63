/*
 * Gives the host the processor's fixed answers: default-enabled stereo main buses, a parameter
 * tree from createParameterLayout, an editor, no MIDI, a two-second tail, and a layout check that
 * takes only mono or stereo with matching input and output.
 */
#include "PluginProcessor.h"

#include "../editor/PluginEditor.h"

QuorinFXAudioProcessor::QuorinFXAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
}

QuorinFXAudioProcessor::~QuorinFXAudioProcessor() = default;

const juce::String QuorinFXAudioProcessor::getName() const { return "Quorin FX"; }

void QuorinFXAudioProcessor::releaseResources() {}

// The reverb can ring longer than this at Abyss 100; two seconds is what hosts
// have always been told, and they key render tails on it.
double QuorinFXAudioProcessor::getTailLengthSeconds() const { return 2.0; }

bool QuorinFXAudioProcessor::acceptsMidi() const { return false; }
bool QuorinFXAudioProcessor::producesMidi() const { return false; }
bool QuorinFXAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QuorinFXAudioProcessor::createEditor()
{
    return new QuorinFXAudioProcessorEditor (*this);
}

bool QuorinFXAudioProcessor::hasEditor() const { return true; }

bool QuorinFXAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // With no output bus the default-constructed set stands in, which is neither mono nor stereo,
    // so the layout is refused.
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.outputBuses.getReference (0);

    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.inputBuses.getReference (0);
    // Input must equal output exactly: mono in with stereo out, or a missing input, fails.
    return mainIn == mainOut;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorinFXAudioProcessor();
}
