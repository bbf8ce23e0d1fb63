/*
 * Checks what a freshly constructed QuorinFXAudioProcessor reports before any preparation or
 * processing. This covers its fixed identity answers, its single stereo input and output bus, the
 * layouts it accepts, and that a refused layout leaves the buses unchanged. Each test builds its
 * own processor, so no state carries between them. BusLayoutRule takes its layouts and expected
 * answers from the shared layout table.
 */
#include "processor/PluginProcessor.h"
#include "../common/LayoutCases.h"

#include <gtest/gtest.h>

// What a new instance tells the framework before anything else happens.
TEST (ProcessorIdentity, FixedAnswers)
{
    QuorinFXAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Quorin FX");
    EXPECT_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ProcessorIdentity, OneStereoBusEachWay)
{
    QuorinFXAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
}

TEST (ProcessorIdentity, BusLayoutRule)
{
    QuorinFXAudioProcessor processor;

    for (const auto& c : quorin::test::layoutCases)
    {
        SCOPED_TRACE (c.label);
        // toLayout turns a table row into a BusesLayout, and the trace label names any failing
        // row.
        EXPECT_EQ (processor.checkBusesLayoutSupported (quorin::test::toLayout (c)), c.accepted);
    }
}

// Refused layouts never reach the processor's buses.
TEST (ProcessorIdentity, RefusedLayoutLeavesBusesUnchanged)
{
    QuorinFXAudioProcessor processor;

    juce::AudioProcessor::BusesLayout surround;
    surround.inputBuses.add (juce::AudioChannelSet::create5point1());
    surround.outputBuses.add (juce::AudioChannelSet::create5point1());
    // A 5.1 layout on both sides is refused, so the main buses must still report two channels each
    // afterwards.
    EXPECT_FALSE (processor.setBusesLayout (surround));

    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}
