#include "HostedPlugin.h"
#include "../common/ReferenceChain.h"
#include "../common/TestSignals.h"

#include <gtest/gtest.h>

using quorin::reference::Settings;
using quorin::signals::firstDifference;

namespace
{
const juce::NormalisableRange<float> knobRange (0.0f, 100.0f, 0.1f, 1.0f, false);

// The plain value the plug-in's parameter tree ends up with when the host
// sends a normalised value: snapped to the 0.1 grid on the way in, and once
// more on its way into the tree's raw value.
float plainValueFor (float normalised)
{
    const auto fromNormalised = [] (float v) { return knobRange.snapToLegalValue (knobRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, v))); };
    const auto toNormalised = [] (float v) { return knobRange.convertTo0to1 (knobRange.snapToLegalValue (v)); };
    return fromNormalised (toNormalised (fromNormalised (normalised)));
}

// Sends the six knob values as a host does and returns what the plug-in sees.
Settings sendKnobs (juce::AudioPluginInstance& plugin, const Settings& wanted)
{
    const float raw[] = { wanted.melt, wanted.grime, wanted.abyss, wanted.mix, wanted.inputGain, wanted.outputGain };
    float seen[6];

    for (int i = 0; i < 6; ++i)
    {
        const float normalised = raw[i] / 100.0f;
        quorin::host::hostedParameter (plugin, i)->setValue (normalised);
        seen[i] = plainValueFor (normalised);
    }

    return { seen[0], seen[1], seen[2], seen[3], seen[4], seen[5] };
}
} // namespace

// What a DAW hears through the bundle is, bit for bit, the plain model of
// the chain run on the same blocks.
TEST (HostedAudio, SameAsPlainModel)
{
    const Settings rows[] = {
        { 0.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f },
        { 50.0f, 95.0f, 60.0f, 90.0f, 50.0f, 50.0f },
        { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f },
        { 33.3f, 47.5f, 71.2f, 62.1f, 12.3f, 88.8f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "melt " << row.melt << " grime " << row.grime << " abyss " << row.abyss);
        auto plugin = quorin::host::loadHostedPlugin (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);

        quorin::reference::Chain model;
        model.prepare (48000.0);
        const auto seen = sendKnobs (*plugin, row);

        juce::MidiBuffer midi;

        for (int block = 0; block < 12; ++block)
        {
            juce::AudioBuffer<float> hosted (2, 512);
            quorin::signals::fill (hosted, block);
            juce::AudioBuffer<float> expected (hosted);

            plugin->processBlock (hosted, midi);
            model.process (expected, seen);
            ASSERT_EQ (firstDifference (hosted, expected), "") << "block " << block;
        }

        plugin->releaseResources();
    }
}

// With the host's bypass switch on, the audio leaves as it came, even at
// settings that change every sample.
TEST (HostedAudio, BypassPassesAudioUntouched)
{
    auto plugin = quorin::host::loadHostedPlugin (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 256);
    sendKnobs (*plugin, { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 0.0f });

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValue (1.0f);

    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        quorin::signals::fill (buffer, block);
        const juce::AudioBuffer<float> input (buffer);
        plugin->processBlock (buffer, midi);
        ASSERT_EQ (firstDifference (buffer, input), "") << "block " << block;
    }

    plugin->releaseResources();
}
