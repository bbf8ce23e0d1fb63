#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorin::host;
using namespace quorin::test;

namespace
{
constexpr int outputGainIndex = 5;
constexpr int bypassIndex = 6;
constexpr int programIndex = 7;
constexpr int blockSize = 256;

// The default state with Mix at 0: what leaves the plug-in is then its input
// times the output gain, which shows that gain's value without a save.
const juce::String dryOnly = juce::String (defaultStateXml).replace ("<PARAM id=\"mix\" value=\"100.0\"/>", "<PARAM id=\"mix\" value=\"0.0\"/>");

struct RestoreCase
{
    const char* label;
    float outputGainBefore; // set by the host and saved before the restore; below 0: left at its default
    juce::String restored;  // the XML text handed back
    juce::String nextSave;  // the XML text saved after it
    float outputGainAfter;
};

// Processes one block of a constant signal and returns the gain it went through.
float heardGain (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, blockSize);

    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    return buffer.getSample (1, blockSize - 1) / 0.5f;
}
} // namespace

TEST (HostedState, NewInstanceGivesTheDefaultBytes)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto expected = withTrailer (framedXml (defaultStateXml), false);
    ASSERT_EQ (expected.getSize(), 329u);
    EXPECT_EQ (getComponentState (*plugin), expected);
}

// A DAW reopening a project: the stored bytes come back into a new instance,
// which then saves exactly what it was given.
TEST (HostedState, RestoreThenSaveGivesTheSameBytes)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[programIndex]->setValueNotifyingHost (5.0f / 7.0f); // "Demon Core"
    const auto stored = getComponentState (*source);
    ASSERT_NE (xmlTextOf (stored), xmlTextOf (framedXml (defaultStateXml)));

    auto restored = loadHostedPlugin();
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (setComponentState (*restored, stored));
    EXPECT_EQ (getComponentState (*restored), stored);
}

TEST (HostedState, BypassTravelsInTheTrailer)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[bypassIndex]->setValueNotifyingHost (1.0f);
    const auto stored = getComponentState (*source);
    EXPECT_EQ (stored, withTrailer (framedXml (defaultStateXml), true));

    auto restored = loadHostedPlugin();
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (setComponentState (*restored, stored));
    EXPECT_EQ (getComponentState (*restored), stored);

    // And off again from a blob saved without it.
    EXPECT_TRUE (setComponentState (*restored, withTrailer (framedXml (defaultStateXml), false)));
    EXPECT_EQ (getComponentState (*restored), withTrailer (framedXml (defaultStateXml), false));
}

TEST (HostedState, RestoreRules)
{
    const auto withoutOutputGain = dryOnly.replace ("<PARAM id=\"outputGain\" value=\"50.0\"/>", "");
    const RestoreCase cases[] = {
        { "a parameter the state leaves out keeps its value and saves as its id alone", 0.0f, withoutOutputGain,
          withoutOutputGain.replace ("</Parameters>", "<PARAM id=\"outputGain\"/></Parameters>"), 0.0f },
        { "a text that reads as the value within rounding is kept as written", -1.0f,
          dryOnly.replace ("<PARAM id=\"melt\" value=\"0.0\"/>", "<PARAM id=\"melt\" value=\"7.7\"/>"),
          dryOnly.replace ("<PARAM id=\"melt\" value=\"0.0\"/>", "<PARAM id=\"melt\" value=\"7.7\"/>"), 50.0f },
        { "a child without a value sets the default", 0.0f,
          dryOnly.replace ("<PARAM id=\"outputGain\" value=\"50.0\"/>", "<PARAM id=\"outputGain\"/>"), dryOnly, 50.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto plugin = loadHostedPlugin (44100.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, blockSize);

        if (c.outputGainBefore >= 0.0f)
        {
            hostedParameter (*plugin, outputGainIndex)->setValueNotifyingHost (c.outputGainBefore / 100.0f);
            heardGain (*plugin); // the host delivers its change with this block, and never again
            getComponentState (*plugin);
        }

        EXPECT_TRUE (setComponentState (*plugin, withTrailer (framedXml (c.restored), false)));
        EXPECT_EQ (xmlTextOf (getComponentState (*plugin)), c.nextSave);

        const auto decibels = (c.outputGainAfter - 50.0f) / 50.0f * 12.0f;
        EXPECT_NEAR (heardGain (*plugin), std::pow (10.0f, decibels / 20.0f), 1.0e-5f);

        plugin->releaseResources();
    }
}
