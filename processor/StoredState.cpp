#include "PluginProcessor.h"

#include "StateBlobGuards.h"

namespace
{
// The framing that AudioProcessor::copyXmlToBinary writes and getXmlFromBinary reads.
constexpr juce::uint32 xmlBlobMagic = 0x21324356;

// The text that getXmlFromBinary would parse must be safe for the framework's
// XML reader; a part that it would not parse at all is harmless.
bool isSafeForXmlReader (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (textLength <= 0)
        return true;

    return StateBlobGuards::isSafeXmlText (bytes + 8, static_cast<size_t> (juce::jmin (sizeInBytes - 8, textLength)), StateBlobGuards::maxXmlDepth);
}
} // namespace

void QuorinFXAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorinFXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isSafeForXmlReader (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // No parameter may become non-finite, whatever a project file says. Only the
    // texts that the framework would read as NaN or past the float range are
    // replaced; every other text stays as it was stored.
    for (auto child : restored)
    {
        const auto* parameter = apvts.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr || ! child.hasProperty ("value"))
            continue;

        if (const auto replacement = StateBlobGuards::replacementForValueText (child.getProperty ("value").toString(),
                                                                               parameter->getNormalisableRange().getRange()))
            child.setProperty ("value", *replacement, nullptr);
    }

    apvts.replaceState (restored);
}
