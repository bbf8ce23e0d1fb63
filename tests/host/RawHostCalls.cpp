/*
 * Drives a hosted instance's VST3 objects directly, the way a host would, instead of going through
 * the framework's hosting class. getIAudioProcessor queries the instance's component for its audio
 * processor. processRaw wraps the caller's buffers and queued values into a ProcessData and hands
 * it to that processor in one call. ConnectedController makes a second edit controller from the
 * module's factory, initialises it and connects it to the component, and undoes this when it is
 * destroyed. Failures are reported to the running gtest test rather than thrown.
 */
#include "RawHostCalls.h"
#include "HostedPlugin.h"
#include "../common/Vst3HostObject.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <gtest/gtest.h>

using namespace Steinberg;

namespace
{
using quorin::test::Vst3HostObject;

// Host objects that live on the caller's stack for the one call that uses them.
class OnePointQueue : public Vst3HostObject<Vst::IParamValueQueue>
{
public:
    explicit OnePointQueue (const quorin::host::QueuedValue& pointIn) : point (pointIn) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return point.id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        // Only index 0 exists, as getPointCount says. The point sits at sample offset 0, so its
        // value holds from the start of the block.
        if (index != 0)
            return kInvalidArgument;

        sampleOffset = 0;
        value = point.value;
        return kResultTrue;
    }

    // The queue is read-only: a plug-in that tries to add a point gets kResultFalse, and the index
    // it passed is left as it was.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    quorin::host::QueuedValue point;
};

class QueuedChanges : public Vst3HostObject<Vst::IParameterChanges>
{
public:
    // Makes one queue per value, in order. Two values with the same id become two separate queues.
    explicit QueuedChanges (const std::vector<quorin::host::QueuedValue>& values)
        : queues (values.begin(), values.end())
    {
    }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        // Any index outside the range, negatives included, gives nullptr instead of reaching the
        // vector. For example, with two values, index 2 returns nullptr.
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<OnePointQueue> queues;
};
} // namespace

namespace quorin::host
{
IPtr<Vst::IAudioProcessor> getIAudioProcessor (juce::AudioPluginInstance& instance)
{
    IPtr<Vst::IAudioProcessor> processor;

    // FUnknownPtr queries the component for IAudioProcessor. If the component does not have one,
    // processor stays empty.
    if (auto* component = getIComponent (instance))
        processor = FUnknownPtr<Vst::IAudioProcessor> (component);

    if (processor == nullptr)
        ADD_FAILURE() << "no VST3 audio processor";

    return processor;
}

tresult processRaw (Vst::IAudioProcessor& processor,
                    juce::AudioBuffer<float>& input,
                    juce::AudioBuffer<float>& output,
                    int32 numSamples,
                    const std::vector<QueuedValue>& queued,
                    int32 symbolicSampleSize)
{
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = input.getNumChannels();
    // The cast only drops the const of the pointer array. The channel data stays the caller's own
    // buffers.
    inputBus.channelBuffers32 = const_cast<float**> (input.getArrayOfWritePointers());
    outputBus.numChannels = output.getNumChannels();
    outputBus.channelBuffers32 = const_cast<float**> (output.getArrayOfWritePointers());

    // Lives on this stack frame, which lasts until process returns.
    QueuedChanges changes (queued);

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    // Passed on unchecked, so a caller can announce 64-bit samples while only channelBuffers32 is
    // filled.
    data.symbolicSampleSize = symbolicSampleSize;
    data.numSamples = numSamples;
    // One bus each way. Every field not set here keeps the value from ProcessData's constructor.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &changes;
    return processor.process (data);
}

ConnectedController::ConnectedController (juce::AudioPluginInstance& instance)
    : factory (instance)
{
    auto* component = getIComponent (instance);
    // Comes from the factory, so it is separate from the controller that the hosting class keeps.
    controller = factory.createController();

    if (component == nullptr || controller == nullptr)
    {
        ADD_FAILURE() << "the module made no edit controller";
        // Cleared so that get() reports the failure and the destructor leaves the points alone.
        controller = nullptr;
        return;
    }

    controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller.get());
    componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);

    // The || chain short-circuits. initialize runs first, and connect is tried only when both
    // connection points exist. Only the controller side connects; the component is not connected
    // back to it.
    if (controller->initialize (nullptr) != kResultTrue || controllerPoint == nullptr || componentPoint == nullptr
        || controllerPoint->connect (componentPoint) != kResultTrue)
    {
        ADD_FAILURE() << "the edit controller did not connect";
        controller = nullptr;
    }
}

ConnectedController::~ConnectedController()
{
    if (controller != nullptr)
    {
        // Disconnects first, then terminates, the reverse of the constructor, which initialises
        // before it connects.
        controllerPoint->disconnect (componentPoint);
        controller->terminate();
    }

    controllerPoint = nullptr;
    componentPoint = nullptr;
    controller = nullptr;
}
} // namespace quorin::host
