#pragma once

#include "ModuleFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <vector>

// Calls on a hosted instance's VST3 objects that the framework's hosting class
// never makes itself, the way a careless or hostile host makes them.
namespace quorin::host
{
    // The raw audio processor of the hosted instance's component; empty (and
    // the current test failed) when there is none.
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> getIAudioProcessor (juce::AudioPluginInstance& instance);

    // A parameter value that a host queues for one process call, at offset 0.
    struct QueuedValue
    {
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
    };

    // One process call on the main buses with the caller's 32-bit buffers (one
    // channel pointer per buffer channel) and numSamples exactly as given, with
    // each queued value in its own one-point queue of the input parameter
    // changes, announced with the given sample size. The processor's answer as
    // it gave it.
    Steinberg::tresult processRaw (Steinberg::Vst::IAudioProcessor& processor,
                                   juce::AudioBuffer<float>& input,
                                   juce::AudioBuffer<float>& output,
                                   Steinberg::int32 numSamples,
                                   const std::vector<QueuedValue>& queued = {},
                                   Steinberg::int32 symbolicSampleSize = Steinberg::Vst::kSample32);

    // An edit controller of the module, created from its factory and connected
    // to the hosted instance's component as a DAW connects its controller, so
    // that it shares the instance's processor. The hosting class keeps its own
    // controller to itself; this one reaches the same processor. It must go
    // before the instance does.
    class ConnectedController
    {
    public:
        explicit ConnectedController (juce::AudioPluginInstance& instance);
        ~ConnectedController();

        ConnectedController (const ConnectedController&) = delete;
        ConnectedController& operator= (const ConnectedController&) = delete;

        // nullptr (and the current test failed) when it could not be made.
        Steinberg::Vst::IEditController* get() const { return controller.get(); }

    private:
        ModuleFactory factory;
        Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
        Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerPoint, componentPoint;
    };
} // namespace quorin::host
