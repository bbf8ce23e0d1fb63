#include "HostedPlugin.h"
#include "../common/LayoutCases.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
std::uint32_t vst3ParameterId (const juce::HostedAudioProcessorParameter& parameter)
{
    return static_cast<std::uint32_t> (parameter.getParameterID().getLargeIntValue());
}

// The tail as the VST3 component reports it, in samples, before the hosting
// class turns it back into seconds.
std::uint32_t tailSamples (juce::AudioPluginInstance& plugin)
{
    auto* component = quorin::host::getIComponent (plugin);

    if (component == nullptr)
        return 0;

    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk
        || processor == nullptr)
        return 0;

    const auto samples = processor->getTailSamples();
    processor->release();
    return samples;
}
} // namespace

// The parameter list a DAW builds: the six parameters under stable VST3 IDs,
// then the framework's own.
TEST (HostedProcessor, ParameterListInOrderWithStableIds)
{
    auto plugin = quorin::host::loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Expected
    {
        const char* name;
        std::uint32_t id;
        float defaultValue;
    };

    const Expected expected[] = {
        { "Melt",        0x00331520u, 0.0f },
        { "Grime",       0x05E0DEF6u, 0.0f },
        { "Abyss",       0x058548D8u, 0.0f },
        { "Mix",         0x0001A65Cu, 1.0f },
        { "Input Gain",  0x65B82269u, 0.5f },
        { "Output Gain", 0x340C7020u, 0.5f },
        { "Bypass",      0x62797073u, 0.0f },
    };

    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), static_cast<int> (std::size (expected)));

    for (int i = 0; i < static_cast<int> (std::size (expected)); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* parameter = quorin::host::hostedParameter (*plugin, i);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), expected[i].name);
        EXPECT_EQ (vst3ParameterId (*parameter), expected[i].id);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected[i].defaultValue);
        EXPECT_FLOAT_EQ (parameter->getValue(), expected[i].defaultValue);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    EXPECT_EQ (plugin->getBypassParameter(), parameters[6]);

    // The framework adds "Program" only to a processor with several programs.
    if (parameters.size() > 7)
    {
        ASSERT_EQ (parameters.size(), 8);
        auto* program = quorin::host::hostedParameter (*plugin, 7);
        ASSERT_NE (program, nullptr);
        EXPECT_EQ (program->getName (100), "Program");
        EXPECT_EQ (vst3ParameterId (*program), 0x70727374u);
    }
}

TEST (HostedProcessor, AcceptsOnlyMatchingMonoOrStereo)
{
    auto plugin = quorin::host::loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : quorin::test::layoutCases)
    {
        // Switching a bus off is bus activation, which the framework's VST3
        // client always grants: it keeps the processor's buses on and feeds
        // silence instead. Only speaker arrangements reach the layout rule.
        if (c.in.isDisabled() || c.out.isDisabled())
            continue;

        SCOPED_TRACE (c.label);
        EXPECT_EQ (plugin->setBusesLayout (quorin::test::toLayout (c)), c.accepted);

        // A refused arrangement leaves the last accepted one in place.
        const auto current = plugin->getBusesLayout();
        EXPECT_EQ (current.getMainInputChannelSet(), current.getMainOutputChannelSet());
        if (c.accepted)
        {
            EXPECT_EQ (current.getMainOutputChannelSet(), c.out);
        }
    }
}

// An effect without MIDI shows the host no event bus at all.
TEST (HostedProcessor, AudioBusesOnly)
{
    auto plugin = quorin::host::loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* component = quorin::host::getIComponent (*plugin);
    ASSERT_NE (component, nullptr);

    using namespace Steinberg::Vst;
    EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
    EXPECT_EQ (component->getBusCount (kAudio, kOutput), 1);
    EXPECT_EQ (component->getBusCount (kEvent, kInput), 0);
    EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);
}

TEST (HostedProcessor, NoLatencyAndATwoSecondTail)
{
    for (const auto& [rate, samples] : { std::pair { 44100.0, 88200u }, std::pair { 48000.0, 96000u } })
    {
        SCOPED_TRACE (rate);
        auto plugin = quorin::host::loadHostedPlugin (rate, 512);
        ASSERT_NE (plugin, nullptr);

        plugin->prepareToPlay (rate, 512);
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        EXPECT_EQ (tailSamples (*plugin), samples);
        EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 2.0);
        plugin->releaseResources();
    }
}

// Text typed into the host's parameter field, and the text it shows back.
TEST (HostedProcessor, ParameterTextBothWays)
{
    auto plugin = quorin::host::loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* mix = plugin->getParameters()[3];

    struct Case
    {
        const char* text;
        float normalised;
    };

    const Case cases[] = { { "150", 1.0f }, { "-3", 0.0f }, { "abc", 0.0f }, { "45.7", 0.457f }, { "nan", 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto value = mix->getValueForText (c.text);
        EXPECT_TRUE (std::isfinite (value));
        EXPECT_FLOAT_EQ (value, c.normalised);
    }

    EXPECT_EQ (mix->getText (0.4567f, 1024), "45.7");
    EXPECT_EQ (mix->getText (0.0f, 1024), "0.0");
    EXPECT_EQ (mix->getText (1.0f, 1024), "100.0");
}
