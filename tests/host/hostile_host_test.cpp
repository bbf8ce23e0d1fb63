// What a careless or hostile host can do to the hosted bundle through the
// VST3 interfaces: blocks longer than it announced or with a negative length,
// a state stream that hands out its bytes in pieces, more buses than the
// effect has, non-finite parameter values, and a damaged trailer. The
// AddressSanitizer build (the sanitizer bundle loaded by the sanitizer host)
// shows any read or write outside a buffer.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "PiecewiseStream.h"
#include "RawHostCalls.h"
#include "../common/StoredStateBytes.h"
#include "../common/TestSignals.h"

#include <pluginterfaces/vst/vstspeaker.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace quorin::host;
using namespace quorin::test;
using quorin::signals::allFinite;
using quorin::signals::firstDifference;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;

namespace
{
constexpr int numKnobs = 6;
constexpr int programIndex = 7;
constexpr float demonCore = 5.0f / 7.0f; // the Program value of "Demon Core": all three stages on

Steinberg::Vst::ParamID vst3ParameterId (juce::AudioPluginInstance& plugin, int index)
{
    return static_cast<Steinberg::Vst::ParamID> (hostedParameter (plugin, index)->getParameterID().getLargeIntValue());
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared (double rate, int blockSize)
{
    auto plugin = loadHostedPlugin (rate, blockSize);

    if (plugin != nullptr)
        plugin->prepareToPlay (rate, blockSize);

    return plugin;
}

juce::AudioBuffer<float> filledWith (float value, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        std::fill_n (buffer.getWritePointer (channel), numSamples, value);

    return buffer;
}
} // namespace

// A host that sends more samples in one call than its processing setup
// announced hears exactly what it would have heard from blocks of the
// announced size.
TEST (HostileHost, BlockLongerThanAnnouncedSoundsAsShorterBlocks)
{
    constexpr double rate = 48000.0;
    constexpr int announced = 512;

    struct Case
    {
        const char* label;
        std::vector<int> calls;
    };

    const Case cases[] = {
        { "one call of 4096", { 4096 } },
        { "one call of 1000", { 1000 } },
        { "long calls among short ones", { 300, 1537, 512, 4096, 7 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto whole = loadPrepared (rate, announced);
        auto sliced = loadPrepared (rate, announced);
        ASSERT_NE (whole, nullptr);
        ASSERT_NE (sliced, nullptr);
        whole->getParameters()[programIndex]->setValueNotifyingHost (demonCore);
        sliced->getParameters()[programIndex]->setValueNotifyingHost (demonCore);

        juce::MidiBuffer midi;
        int seed = 0;

        for (const int length : c.calls)
        {
            juce::AudioBuffer<float> block (2, length);
            quorin::signals::fill (block, ++seed);
            juce::AudioBuffer<float> expected (block);

            whole->processBlock (block, midi);

            for (int start = 0; start < length; start += announced)
            {
                juce::AudioBuffer<float> slice (expected.getArrayOfWritePointers(), 2, start, std::min (announced, length - start));
                sliced->processBlock (slice, midi);
            }

            ASSERT_EQ (firstDifference (block, expected), "") << "call of " << length;
        }

        whole->releaseResources();
        sliced->releaseResources();
    }
}

// A negative sample count is refused before any buffer is touched.
TEST (HostileHost, NegativeSampleCountIsRefused)
{
    auto plugin = loadPrepared (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto processor = getIAudioProcessor (*plugin);
    ASSERT_NE (processor, nullptr);

    constexpr float marker = 1234.5f;
    const auto untouched = filledWith (marker, 512);

    for (const Steinberg::int32 count : { -1, -512, std::numeric_limits<Steinberg::int32>::min() })
    {
        SCOPED_TRACE (count);
        juce::AudioBuffer<float> input (2, 512);
        quorin::signals::fill (input, 1);
        const juce::AudioBuffer<float> inputBefore (input);
        auto output = untouched;

        EXPECT_NE (processRaw (*processor, input, output, count), kResultOk); // kResultOk is kResultTrue
        EXPECT_EQ (firstDifference (output, untouched), "");
        EXPECT_EQ (firstDifference (input, inputBefore), "");
    }

    // And the next sound block is processed as usual.
    juce::AudioBuffer<float> input (2, 512);
    quorin::signals::fill (input, 2);
    auto output = untouched;
    EXPECT_EQ (processRaw (*processor, input, output, 512), kResultTrue);
    EXPECT_NE (firstDifference (output, untouched), "");
    EXPECT_TRUE (allFinite (output));

    plugin->releaseResources();
}

// Some hosts' streams report their size and then hand the bytes out a few
// at a time; the state must arrive whole all the same.
TEST (HostileHost, StateFromAStreamThatHandsOutPieces)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[programIndex]->setValueNotifyingHost (demonCore);

    const auto defaultBlob = withTrailer (framedXml (defaultStateXml), false);

    struct Blob
    {
        const char* label;
        juce::MemoryBlock bytes;
    };

    const Blob blobs[] = {
        { "Demon Core", getComponentState (*source) },
        { "Bypass on", withTrailer (framedXml (defaultStateXml), true) },
    };

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& blob : blobs)
    {
        ASSERT_NE (blob.bytes, defaultBlob);

        for (const int piece : { 1, 7, 100, 1 << 16 })
        {
            SCOPED_TRACE (testing::Message() << blob.label << ", at most " << piece << " bytes per read");
            ASSERT_TRUE (setComponentState (*plugin, defaultBlob));

            EXPECT_EQ (setComponentStateInPieces (*plugin, blob.bytes, piece), kResultTrue);
            EXPECT_EQ (bytesOf (getComponentState (*plugin)), bytesOf (blob.bytes));
        }
    }
}

// An arrangement with more buses than the effect has cannot be applied, and
// the host must be told so; what the effect has is still accepted.
TEST (HostileHost, MoreBusesThanTheEffectHasAreRefused)
{
    using namespace Steinberg::Vst::SpeakerArr;
    using Steinberg::Vst::SpeakerArrangement;

    struct Case
    {
        const char* label;
        std::vector<SpeakerArrangement> inputs, outputs;
        Steinberg::tresult expected;
    };

    const Case cases[] = {
        { "two inputs, one output",   { kStereo, kStereo }, { kStereo },          kResultFalse },
        { "one input, two outputs",   { kStereo },          { kStereo, kStereo }, kResultFalse },
        { "two mono in, two mono out", { kMono, kMono },    { kMono, kMono },     kResultFalse },
        { "mono to mono",             { kMono },            { kMono },            kResultTrue },
        { "stereo to stereo",         { kStereo },          { kStereo },          kResultTrue },
    };

    auto plugin = loadHostedPlugin(); // never prepared, so the component is inactive
    ASSERT_NE (plugin, nullptr);
    const auto processor = getIAudioProcessor (*plugin);
    ASSERT_NE (processor, nullptr);

    for (auto c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto current = [&processor] (Steinberg::Vst::BusDirection direction)
        {
            SpeakerArrangement arrangement = 0;
            processor->getBusArrangement (direction, 0, arrangement);
            return arrangement;
        };
        const auto inputBefore = current (Steinberg::Vst::kInput);
        const auto outputBefore = current (Steinberg::Vst::kOutput);

        EXPECT_EQ (processor->setBusArrangements (c.inputs.data(), static_cast<Steinberg::int32> (c.inputs.size()),
                                                  c.outputs.data(), static_cast<Steinberg::int32> (c.outputs.size())),
                   c.expected);

        EXPECT_EQ (current (Steinberg::Vst::kInput), c.expected == kResultTrue ? c.inputs[0] : inputBefore);
        EXPECT_EQ (current (Steinberg::Vst::kOutput), c.expected == kResultTrue ? c.outputs[0] : outputBefore);
    }
}

// A NaN or infinite normalised value, from the edit controller or queued for
// a process call, is ignored: the parameter keeps its value and the audio
// stays finite.
TEST (HostileHost, NonFiniteParameterValuesAreIgnored)
{
    auto plugin = loadPrepared (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto processor = getIAudioProcessor (*plugin);
    ASSERT_NE (processor, nullptr);

    {
        ConnectedController connected (*plugin);
        auto* controller = connected.get();
        ASSERT_NE (controller, nullptr);

        // Every knob away from its default and from both ends of its range,
        // so that a value pushed to 0 or 1 shows as well as a NaN.
        const double start[numKnobs] = { 0.37, 0.42, 0.55, 0.63, 0.44, 0.58 };

        for (int index = 0; index < numKnobs; ++index)
            controller->setParamNormalized (vst3ParameterId (*plugin, index), start[index]);

        const auto startState = getComponentState (*plugin);

        // Back to the start before each case, as a DAW restores: the
        // component's state, then the controller re-reads the processor.
        const auto restoreStart = [&]
        {
            ASSERT_TRUE (setComponentState (*plugin, startState));
            Steinberg::MemoryStream stream (const_cast<void*> (startState.getData()), static_cast<Steinberg::TSize> (startState.getSize()));
            controller->setComponentState (&stream);
        };

        struct Value
        {
            const char* label;
            double value;
        };

        const Value values[] = {
            { "NaN", std::numeric_limits<double>::quiet_NaN() },
            { "+inf", std::numeric_limits<double>::infinity() },
            { "-inf", -std::numeric_limits<double>::infinity() },
        };

        for (int index = 0; index < numKnobs; ++index)
        {
            const auto id = vst3ParameterId (*plugin, index);

            for (const auto& v : values)
            {
                for (const bool throughProcessCall : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << hostedParameter (*plugin, index)->getName (100) << " = " << v.label
                                                     << (throughProcessCall ? " queued for a process call" : " through the edit controller"));
                    restoreStart();
                    const auto before = controller->getParamNormalized (id);
                    ASSERT_FLOAT_EQ (static_cast<float> (before), static_cast<float> (start[index]));

                    juce::AudioBuffer<float> input (2, 512), output (2, 512);
                    quorin::signals::fill (input, index);

                    if (throughProcessCall)
                    {
                        EXPECT_EQ (processRaw (*processor, input, output, 512, { { id, v.value } }), kResultTrue);
                    }
                    else
                    {
                        controller->setParamNormalized (id, v.value);
                        EXPECT_EQ (processRaw (*processor, input, output, 512), kResultTrue);
                    }

                    EXPECT_EQ (controller->getParamNormalized (id), before);
                    EXPECT_TRUE (allFinite (output));
                    // The plug-in's own value, as it stores it.
                    EXPECT_EQ (bytesOf (getComponentState (*plugin)), bytesOf (startState));
                }
            }
        }
    }

    plugin->releaseResources();
}

// Bypass is set from the trailer's private tree as it is read, and off when
// the tree does not say "on". A damaged tree, which is not read, says nothing.
TEST (HostileHost, DamagedPrivateTreeTurnsBypassOff)
{
    const auto part = framedXml (defaultStateXml);
    const auto bypassOn = withTrailer (part, true);

    // One byte of the framework's own tree (Bypass on) changed, at its offset
    // in the tree; the tree ends 23 bytes before the end of the blob.
    const auto damaged = [&bypassOn] (size_t offset, unsigned char byte)
    {
        auto blob = bypassOn;
        blob[blob.getSize() - 23 - 29 + offset] = static_cast<char> (byte);
        return blob;
    };

    struct Case
    {
        const char* label;
        juce::MemoryBlock blob;
    };

    const Case cases[] = {
        { "property count past the bytes", damaged (17, 0x7f) },
        { "value size past the bytes",     damaged (26, 0x7f) },
        { "child count cut off",           damaged (28, 0x01) },
        { "no Bypass property",            damaged (18, 'b') },
    };

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        restoreThroughHost (*plugin, bypassOn);
        ASSERT_EQ (bypass->getValue(), 1.0f);

        restoreThroughHost (*plugin, c.blob);
        EXPECT_EQ (bypass->getValue(), 0.0f);
        EXPECT_EQ (bytesOf (getComponentState (*plugin)), bytesOf (withTrailer (part, false)));
    }
}
