#pragma once

#include <juce_core/juce_core.h>

// The stored state byte for byte: what a new instance writes and what a host keeps.
namespace quorin::test
{
inline const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

inline const char* const defaultStateXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"
    "<PARAM id=\"abyss\" value=\"0.0\"/><PARAM id=\"grime\" value=\"0.0\"/>"
    "<PARAM id=\"inputGain\" value=\"50.0\"/><PARAM id=\"melt\" value=\"0.0\"/>"
    "<PARAM id=\"mix\" value=\"100.0\"/><PARAM id=\"outputGain\" value=\"50.0\"/></Parameters>";

inline void appendLittleEndian (juce::MemoryBlock& block, juce::uint64 value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
    {
        const auto byte = static_cast<char> ((value >> (8 * i)) & 0xff);
        block.append (&byte, 1);
    }
}

// The plug-in's own part: magic number, text length L, the text, a zero byte.
inline juce::MemoryBlock framedXml (const juce::String& xmlText, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    appendLittleEndian (block, magic, 4);
    appendLittleEndian (block, xmlText.getNumBytesAsUTF8(), 4);
    block.append (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    appendLittleEndian (block, 0, 1);
    return block;
}

// The framework's trailer after the plug-in's part: its private tree holds the
// bypass flag alone.
inline juce::MemoryBlock withTrailer (juce::MemoryBlock processorPart, bool bypass)
{
    static const char identifier[] = "JUCEPrivateData";
    const unsigned char tree[] = { 'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0,
                                   0x01, 0x01,
                                   'B', 'y', 'p', 'a', 's', 's', 0,
                                   0x01, 0x01, static_cast<unsigned char> (bypass ? 0x02 : 0x03),
                                   0x00 };

    appendLittleEndian (processorPart, 0, 8);
    processorPart.append (tree, sizeof (tree));
    appendLittleEndian (processorPart, sizeof (tree), 8);
    processorPart.append (identifier, sizeof (identifier) - 1);
    return processorPart;
}

// The XML text of a plug-in part that is well framed (empty otherwise).
inline juce::String xmlTextOf (const juce::MemoryBlock& processorPart)
{
    if (processorPart.getSize() < 9)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (processorPart.getData()) + 4);
    return juce::String::fromUTF8 (static_cast<const char*> (processorPart.getData()) + 8,
                                   static_cast<int> (juce::jmin<size_t> (length, processorPart.getSize() - 8)));
}
} // namespace quorin::test
