// Processing setups and process calls that the hosted bundle must refuse, and
// the extreme setups it must take without anything escaping the call.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "RawHostCalls.h"
#include "../common/StoredStateBytes.h"
#include "../common/TestSignals.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace quorin::host;
using quorin::test::bytesOf;
using namespace Steinberg;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int32 int32Max = std::numeric_limits<int32>::max();

class SetupRefusals : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadHostedPlugin(); // never prepared: the component is inactive
        ASSERT_NE (plugin, nullptr);
        component = getIComponent (*plugin);
        ASSERT_NE (component, nullptr);
        processor = getIAudioProcessor (*plugin);
        ASSERT_NE (processor, nullptr);

        // As a host does before it plays: the hosting class does it only when preparing.
        for (const auto direction : { Vst::kInput, Vst::kOutput })
            ASSERT_EQ (component->activateBus (Vst::kAudio, direction, 0, true), kResultTrue);
    }

    void TearDown() override
    {
        if (component != nullptr)
            component->setActive (false);

        processor = nullptr;
    }

    tresult setup (int32 mode, int32 sampleSize, int32 maxBlock, double rate)
    {
        Vst::ProcessSetup s { mode, sampleSize, maxBlock, rate };
        tresult result = kInternalError;
        EXPECT_NO_THROW (result = processor->setupProcessing (s));
        return result;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst::IComponent* component = nullptr;
    IPtr<Vst::IAudioProcessor> processor;
};
} // namespace

// A setup no host can mean is refused and the last one stays (the tail, twice
// the rate in samples, shows which rate is in force).
TEST_F (SetupRefusals, SetupsThatCannotBeMeantAreRefused)
{
    struct Case
    {
        const char* label;
        Vst::ProcessSetup setup;
        tresult expected;
    };

    const Case cases[] = {
        { "64-bit samples",          { Vst::kRealtime, Vst::kSample64, 512, 44100.0 }, kResultFalse },
        { "unknown sample size",     { Vst::kRealtime, 7, 512, 44100.0 },              kResultFalse },
        { "unknown processing mode", { 3, Vst::kSample32, 512, 44100.0 },              kInvalidArgument },
        { "negative processing mode", { -1, Vst::kSample32, 512, 44100.0 },            kInvalidArgument },
        { "negative maximum block",  { Vst::kRealtime, Vst::kSample32, -1, 44100.0 },  kInvalidArgument },
        { "rate of zero",            { Vst::kRealtime, Vst::kSample32, 512, 0.0 },     kInvalidArgument },
        { "negative rate",           { Vst::kRealtime, Vst::kSample32, 512, -44100.0 }, kInvalidArgument },
        { "rate not a number",       { Vst::kRealtime, Vst::kSample32, 512, notANumber },     kInvalidArgument },
        { "infinite rate",           { Vst::kRealtime, Vst::kSample32, 512, infinity }, kInvalidArgument },
    };

    ASSERT_EQ (setup (Vst::kRealtime, Vst::kSample32, 512, 48000.0), kResultOk);
    ASSERT_EQ (processor->getTailSamples(), 96000u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (setup (c.setup.processMode, c.setup.symbolicSampleSize, c.setup.maxSamplesPerBlock, c.setup.sampleRate), c.expected);
        EXPECT_EQ (processor->getTailSamples(), 96000u);
    }

    // The buffers a setup sizes are in use while the component is active.
    ASSERT_EQ (component->setActive (true), kResultOk);
    EXPECT_EQ (setup (Vst::kRealtime, Vst::kSample32, 512, 44100.0), kResultFalse);
    EXPECT_EQ (processor->getTailSamples(), 96000u);
    ASSERT_EQ (component->setActive (false), kResultOk);

    // Every mode and a block of none are setups a host means.
    for (const int32 mode : { Vst::kRealtime, Vst::kPrefetch, Vst::kOffline })
        EXPECT_EQ (setup (mode, Vst::kSample32, 0, 44100.0), kResultOk);

    EXPECT_EQ (processor->getTailSamples(), 88200u);
}

// Any maximum block a host announces is taken without anything escaping (the
// client's own buffers for it used to be allocated in full: std::bad_alloc),
// and blocks up to it and past its buffers play.
TEST_F (SetupRefusals, LargestMaximumBlockIsTaken)
{
    for (const int32 maxBlock : { int32Max, int32Max / 4, 1 << 20 })
    {
        SCOPED_TRACE (maxBlock);
        ASSERT_EQ (setup (Vst::kRealtime, Vst::kSample32, maxBlock, 48000.0), kResultOk);
        tresult activated = kInternalError;
        EXPECT_NO_THROW (activated = component->setActive (true));
        ASSERT_EQ (activated, kResultOk);
        processor->setProcessing (true);

        for (const int32 length : { 512, 100000 })
        {
            SCOPED_TRACE (length);
            juce::AudioBuffer<float> input (2, length), output (2, length);
            quorin::signals::fill (input, length);
            output.clear();
            EXPECT_EQ (processRaw (*processor, input, output, length), kResultTrue);
            EXPECT_TRUE (quorin::signals::allFinite (output));
            EXPECT_GT (output.getMagnitude (length - 512, 512), 0.0f);
        }

        processor->setProcessing (false);
        ASSERT_EQ (component->setActive (false), kResultOk);
    }
}

// A process call that announces another sample size than the setup's is
// refused before anything is read, written or applied.
TEST_F (SetupRefusals, ProcessCallWithAnotherSampleSizeIsRefused)
{
    ASSERT_EQ (setup (Vst::kRealtime, Vst::kSample32, 512, 48000.0), kResultOk);
    ASSERT_EQ (component->setActive (true), kResultOk);
    processor->setProcessing (true);

    Vst::ParameterInfo mix {};
    {
        ConnectedController connected (*plugin);
        ASSERT_NE (connected.get(), nullptr);
        ASSERT_EQ (connected.get()->getParameterInfo (3, mix), kResultTrue);
    }

    const auto stateBefore = getComponentState (*plugin);

    for (const int32 sampleSize : { int32 { Vst::kSample64 }, 2, -1, int32Max })
    {
        SCOPED_TRACE (sampleSize);
        juce::AudioBuffer<float> input (2, 512), output (2, 512);
        quorin::signals::fill (input, 5);
        const juce::AudioBuffer<float> inputBefore (input);

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (output.getWritePointer (channel), 1234.5f, 512);

        const juce::AudioBuffer<float> outputBefore (output);

        EXPECT_EQ (processRaw (*processor, input, output, 512, { { mix.id, 0.0 } }, sampleSize), kResultFalse);
        EXPECT_EQ (quorin::signals::firstDifference (output, outputBefore), "");
        EXPECT_EQ (quorin::signals::firstDifference (input, inputBefore), "");
        EXPECT_EQ (bytesOf (getComponentState (*plugin)), bytesOf (stateBefore));
    }

    // The set-up size still plays.
    juce::AudioBuffer<float> input (2, 512), output (2, 512);
    quorin::signals::fill (input, 6);
    output.clear();
    EXPECT_EQ (processRaw (*processor, input, output, 512), kResultTrue);
    EXPECT_GT (output.getMagnitude (0, 512), 0.0f);
    processor->setProcessing (false);
}
