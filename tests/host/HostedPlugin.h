#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading the built Quorin FX bundle the way a DAW does: through the
// framework's own VST3 hosting, with no access to the plug-in's code.
namespace quorin::host
{
    // The bundle folder that this build produced ("Quorin FX.vst3").
    juce::File bundleFile();

    // What the host's plug-in scan reports for the bundle. Fails the current
    // test and returns an empty description when the scan finds nothing.
    juce::PluginDescription describeBundle();

    // A new hosted instance, created at the given rate and block size (not yet
    // prepared). Fails the current test and returns nullptr if loading fails.
    std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate = 44100.0,
                                                                 int blockSize = 512);

    // The raw VST3 audio component behind a hosted instance, for what the
    // framework's wrapper hides (exact state bytes, tail in samples). Owned by
    // the instance; nullptr if the instance is not a VST3 one.
    Steinberg::Vst::IComponent* getIComponent (juce::AudioPluginInstance& instance);

    // The host-side parameter at an index, with its VST3 parameter ID.
    juce::HostedAudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& instance, int index);
} // namespace quorin::host
