/*
 * Loads the built bundle through JUCE's VST3 hosting. describeBundle scans the bundle, and
 * loadHostedPlugin creates an instance from that description. The two accessors reach past the
 * wrapper, to the raw VST3 component and to a hosted parameter. Failures are reported to the
 * current gtest test rather than thrown.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace quorin::host
{
juce::File bundleFile()
{
    return juce::File (QUORIN_VST3_BUNDLE);
}

juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundleFile().getFullPathName());

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << bundleFile().getFullPathName();
        return {};
    }

    // When the bundle holds several types, only the first found is used.
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate, int blockSize)
{
    const auto description = describeBundle();

    // An empty identifier means describeBundle has already failed and reported it, so no second
    // failure is added.
    if (description.fileOrIdentifier.isEmpty())
        return nullptr;

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;

    return instance;
}

Steinberg::Vst::IComponent* getIComponent (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        // Only a VST3 client sets the pointer; any other format leaves it nullptr.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

juce::HostedAudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& instance, int index)
{
    // An index out of range, or a parameter that is not a hosted one, gives nullptr.
    return dynamic_cast<juce::HostedAudioProcessorParameter*> (instance.getParameters()[index]);
}
} // namespace quorin::host
