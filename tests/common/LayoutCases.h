/*
 * Lists main-bus layouts a host may request, each with the verdict the effect is expected to give.
 * toLayout turns one case into the one-input-bus, one-output-bus layout that is put to the
 * processor.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin::test
{
// Main-bus arrangements a host may ask for, and whether the effect takes them:
// only matching mono or matching stereo.
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet in, out;
    // True only for matching mono and matching stereo; disabled, mismatched and multichannel sets
    // are all expected to be refused.
    bool accepted;
};

inline const LayoutCase layoutCases[] = {
    { "mono to mono",        juce::AudioChannelSet::mono(),          juce::AudioChannelSet::mono(),          true },
    { "stereo to stereo",    juce::AudioChannelSet::stereo(),        juce::AudioChannelSet::stereo(),        true },
    { "mono to stereo",      juce::AudioChannelSet::mono(),          juce::AudioChannelSet::stereo(),        false },
    { "stereo to mono",      juce::AudioChannelSet::stereo(),        juce::AudioChannelSet::mono(),          false },
    { "no input to stereo",  juce::AudioChannelSet::disabled(),      juce::AudioChannelSet::stereo(),        false },
    { "no input to mono",    juce::AudioChannelSet::disabled(),      juce::AudioChannelSet::mono(),          false },
    { "5.1 to 5.1",          juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    { "quad to quad",        juce::AudioChannelSet::quadraphonic(),  juce::AudioChannelSet::quadraphonic(),  false },
    { "stereo to no output", juce::AudioChannelSet::stereo(),        juce::AudioChannelSet::disabled(),      false },
    { "nothing at all",      juce::AudioChannelSet::disabled(),      juce::AudioChannelSet::disabled(),      false },
};

// Always one input and one output bus; a disabled set still fills its bus slot rather than
// removing the bus.
inline juce::AudioProcessor::BusesLayout toLayout (const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.in);
    layout.outputBuses.add (c.out);
    return layout;
}
} // namespace quorin::test
