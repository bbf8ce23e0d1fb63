#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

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
// The text's bytes go in as they are, whether or not they are valid UTF-8.
inline juce::MemoryBlock framedBytes (std::string_view text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    appendLittleEndian (block, magic, 4);
    appendLittleEndian (block, text.size(), 4);
    block.append (text.data(), text.size());
    appendLittleEndian (block, 0, 1);
    return block;
}

inline juce::MemoryBlock framedXml (const juce::String& xmlText, juce::uint32 magic = 0x21324356)
{
    return framedBytes ({ xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8() }, magic);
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

// The blob with another size in the trailer's size field, which sits in its
// last 23 bytes (the private tree's size, 8 bytes, then the identifier).
inline juce::MemoryBlock withSizeField (juce::MemoryBlock blob, juce::uint64 size)
{
    const auto at = blob.getSize() - 23;

    for (size_t i = 0; i < 8; ++i)
        blob[at + i] = static_cast<char> ((size >> (8 * i)) & 0xff);

    return blob;
}

// The bytes as a string, which a failed comparison prints byte for byte.
inline std::string bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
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
