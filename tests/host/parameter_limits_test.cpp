// Normalised values outside 0 to 1, from the edit controller or queued for a
// process call, on every parameter the host sees (the six knobs, "Bypass" and
// "Program"): each acts as the nearest end of the range, and what the
// controller answers and converts stays within it.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "RawHostCalls.h"
#include "../common/StoredStateBytes.h"
#include "../common/TestSignals.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace quorin::host;
using quorin::test::bytesOf;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

namespace
{
constexpr int numParameters = 8; // six knobs, then "Bypass" and "Program"

const double outOfRange[] = { 2.0, -1.0, 1.0 + 1e-12, -std::numeric_limits<double>::denorm_min(),
                              1e300, -1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() };

double limited (double value)
{
    return juce::jlimit (0.0, 1.0, value);
}

class ParameterLimits : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadHostedPlugin (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        processor = getIAudioProcessor (*plugin);
        ASSERT_NE (processor, nullptr);
        connected = std::make_unique<ConnectedController> (*plugin);
        controller = connected->get();
        ASSERT_NE (controller, nullptr);
        ASSERT_EQ (controller->getParameterCount(), numParameters);

        // Every knob away from its ends, so that a value pushed to either shows.
        const double start[] = { 0.37, 0.42, 0.55, 0.63, 0.44, 0.58 };

        for (int index = 0; index < 6; ++index)
            controller->setParamNormalized (id (index), start[index]);

        controller->setParamNormalized (id (7), 3.0 / 7.0);
        startState = getComponentState (*plugin);
    }

    void TearDown() override
    {
        connected.reset();
        processor = nullptr;

        if (plugin != nullptr)
            plugin->releaseResources();
    }

    Steinberg::Vst::ParamID id (int index)
    {
        Steinberg::Vst::ParameterInfo info {};
        controller->getParameterInfo (index, info);
        return info.id;
    }

    // As a DAW restores: the component's state, then the controller re-reads it.
    // A restore leaves the current program as it is, so that goes back first.
    void restoreStart()
    {
        controller->setParamNormalized (id (7), 3.0 / 7.0);
        ASSERT_TRUE (setComponentState (*plugin, startState));
        Steinberg::MemoryStream stream (const_cast<void*> (startState.getData()), static_cast<Steinberg::TSize> (startState.getSize()));
        controller->setComponentState (&stream);
    }

    struct Outcome
    {
        double controllerValue;
        std::string state;
    };

    // The value set on a parameter from the start state, then one block.
    Outcome apply (int index, double value, bool throughProcessCall)
    {
        restoreStart();
        juce::AudioBuffer<float> input (2, 512), output (2, 512);
        quorin::signals::fill (input, index);

        if (throughProcessCall)
        {
            EXPECT_EQ (processRaw (*processor, input, output, 512, { { id (index), value } }), kResultTrue);
        }
        else
        {
            EXPECT_EQ (controller->setParamNormalized (id (index), value), kResultTrue);
            EXPECT_EQ (processRaw (*processor, input, output, 512), kResultTrue);
        }

        EXPECT_TRUE (quorin::signals::allFinite (output));
        return { controller->getParamNormalized (id (index)), bytesOf (getComponentState (*plugin)) };
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    std::unique_ptr<ConnectedController> connected;
    Steinberg::Vst::IEditController* controller = nullptr;
    juce::MemoryBlock startState;
};
} // namespace

// A value past either end does what that end does, and the controller reads
// back the end, not the value as given.
TEST_F (ParameterLimits, ValuesOutsideTheRangeActAsItsEnds)
{
    for (int index = 0; index < numParameters; ++index)
    {
        for (const double value : outOfRange)
        {
            for (const bool throughProcessCall : { false, true })
            {
                SCOPED_TRACE (testing::Message() << hostedParameter (*plugin, index)->getName (100) << " = " << value
                                                 << (throughProcessCall ? " queued for a process call" : " through the edit controller"));
                const auto given = apply (index, value, throughProcessCall);
                const auto atEnd = apply (index, limited (value), throughProcessCall);

                EXPECT_EQ (given.controllerValue, atEnd.controllerValue);
                EXPECT_GE (given.controllerValue, 0.0);
                EXPECT_LE (given.controllerValue, 1.0);
                EXPECT_EQ (given.state, atEnd.state);
            }
        }
    }
}

// What the controller converts for the host: a value outside the range is
// shown and converted as the nearest end, one that is not a number is
// refused, and a text never reads as a value outside the range.
TEST_F (ParameterLimits, ConversionsStayInTheRange)
{
    const double notNumbers[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity() };
    const char* const texts[] = { "1e300", "-1e300", "1000", "-1000", "nan", "inf", "-inf", "Clean", "" };

    for (int index = 0; index < numParameters; ++index)
    {
        SCOPED_TRACE (hostedParameter (*plugin, index)->getName (100));
        const auto parameterId = id (index);

        for (const double value : outOfRange)
        {
            SCOPED_TRACE (value);
            Steinberg::Vst::String128 shown {}, shownAtEnd {};
            ASSERT_EQ (controller->getParamStringByValue (parameterId, value, shown), kResultTrue);
            ASSERT_EQ (controller->getParamStringByValue (parameterId, limited (value), shownAtEnd), kResultTrue);
            EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (shown))),
                       juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (shownAtEnd))));

            EXPECT_EQ (controller->normalizedParamToPlain (parameterId, value),
                       controller->normalizedParamToPlain (parameterId, limited (value)));

            const auto normalised = controller->plainParamToNormalized (parameterId, value * 1000.0);
            EXPECT_GE (normalised, 0.0);
            EXPECT_LE (normalised, 1.0);
        }

        for (const double value : notNumbers)
        {
            SCOPED_TRACE (value);
            Steinberg::Vst::String128 shown {};
            EXPECT_NE (controller->getParamStringByValue (parameterId, value, shown), kResultTrue);
        }

        for (const char* text : texts)
        {
            SCOPED_TRACE (text);
            Steinberg::Vst::String128 typed {};
            juce::String (text).copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (typed), sizeof (typed));
            double value = -42.0;

            if (controller->getParamValueByString (parameterId, typed, value) == kResultTrue)
            {
                EXPECT_GE (value, 0.0);
                EXPECT_LE (value, 1.0);
            }
        }
    }
}
