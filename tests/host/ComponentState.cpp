#include "ComponentState.h"
#include "HostedPlugin.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <vector>

namespace quorin::host
{
juce::MemoryBlock getComponentState (juce::AudioPluginInstance& instance)
{
    auto* component = getIComponent (instance);
    Steinberg::MemoryStream stream;

    if (component == nullptr || component->getState (&stream) != Steinberg::kResultOk)
    {
        ADD_FAILURE() << "the component gave no state";
        return {};
    }

    return { stream.getData(), static_cast<size_t> (stream.getSize()) };
}

bool setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& blob)
{
    auto* component = getIComponent (instance);

    if (component == nullptr)
    {
        ADD_FAILURE() << "no VST3 component";
        return false;
    }

    // A heap copy of exactly the blob's size, so that a read past its end is
    // a read past an allocation, which AddressSanitizer reports.
    std::vector<char> bytes (static_cast<const char*> (blob.getData()),
                             static_cast<const char*> (blob.getData()) + blob.getSize());
    Steinberg::MemoryStream stream (bytes.data(), static_cast<Steinberg::TSize> (bytes.size()));
    return component->setState (&stream) == Steinberg::kResultTrue;
}

// The hosting class does all of that from this form.
void restoreThroughHost (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (state, data);
    instance.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
}
} // namespace quorin::host
