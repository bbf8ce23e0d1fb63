// A host hands back whatever its project file holds: damaged, truncated or
// hand-made. Every such blob goes straight to the hosted component; none may
// crash it, make it read outside the blob (the AddressSanitizer build checks
// that) or leave a parameter non-finite.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace quorin::host;
using namespace quorin::test;

namespace
{
const juce::StringArray parameterIds { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };

juce::MemoryBlock withLength (juce::MemoryBlock blob, juce::uint32 length)
{
    for (size_t i = 0; i < 4; ++i)
        blob[4 + i] = static_cast<char> ((length >> (8 * i)) & 0xff);

    return blob;
}

juce::MemoryBlock cut (const juce::MemoryBlock& blob, size_t size)
{
    return { blob.getData(), juce::jmin (size, blob.getSize()) };
}

juce::MemoryBlock joined (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

juce::MemoryBlock text (const char* s, size_t size)
{
    return { s, size };
}

// A private tree whose counts claim far more than the bytes hold.
juce::MemoryBlock withPrivateTree (const juce::MemoryBlock& processorPart, std::initializer_list<unsigned char> tree)
{
    juce::MemoryBlock blob (processorPart);
    appendLittleEndian (blob, 0, 8);
    const std::vector<unsigned char> bytes (tree);
    blob.append (bytes.data(), bytes.size());
    appendLittleEndian (blob, bytes.size(), 8);
    blob.append ("JUCEPrivateData", 15);
    return blob;
}

std::vector<juce::MemoryBlock> craftedBlobs (const juce::MemoryBlock& valid)
{
    const auto part = framedXml (defaultStateXml);
    const auto size = valid.getSize();
    std::string deep (xmlDeclaration);
    deep += "<Parameters>";

    for (int i = 0; i < 50000; ++i)
        deep += "<PARAM>";

    // The reader ends a tag at a stray quote, and its parent then reads every tag
    // after it as nested children: deep enough to overflow the host's stack.
    std::string strayQuote (xmlDeclaration);
    strayQuote += "<Parameters><PARAM \">";

    for (int i = 0; i < 500000; ++i)
        strayQuote += "<b>";

    std::vector<juce::MemoryBlock> blobs {
        {},
        text ("\x56", 1),
        text ("JUCEPrivateData", 15),
        joined (juce::MemoryBlock (8, true), text ("JUCEPrivateData", 15)),
        withSizeField (joined (juce::MemoryBlock (8, true), text ("JUCEPrivateData", 15)), 1),
        withSizeField (valid, 1ull << 40),
        withSizeField (valid, 0x1dull | (0x80ull << 56)), // only the top byte changed
        withSizeField (valid, ~0ull),
        withSizeField (valid, size),
        withSizeField (valid, 0x7fffffff),
        withLength (valid, 0x7fffff00),
        withLength (valid, 0xffffffff),
        withPrivateTree (part, { 'J', 'U', 'C', 'E', 0, 0x04, 0x01, 0x42, 0x79, 0x70 }),                        // 1.9e9 properties
        withPrivateTree (part, { 'J', 'U', 'C', 'E', 0, 0x00, 0x04, 0xff, 0xff, 0xff, 0x7f }),                  // 2^31 children
        withPrivateTree (part, { 'J', 0, 0x01, 0x01, 'B', 0, 0x04, 0xff, 0xff, 0xff, 0x7f, 0x08 }),             // a 2 GB binary value
        withPrivateTree (part, { 'J', 0, 0x01, 0x01, 'B', 0, 0x01, 0x08, 0x07, 0x04, 0xff, 0xff, 0xff, 0x7f }), // an array of 2^31
        withPrivateTree (part, { 'J', 0, 0x01, 0x01, 'B', 0, 0x01, 0x02, 0x05, 0xF0, 0x00 }),                   // a string cut in a character
        framedXml (deep),
        withTrailer (framedXml (deep), true),
        withTrailer (framedXml (strayQuote), false),
        text ("\x56\x43\x32\x21\x02\x00\x00\x00<\xF0", 10),
        joined (part, text ("\xF0", 1)),
    };

    // Cut at every byte of the valid blob, with and without a trailer after the cut part.
    for (size_t n = 0; n < size; ++n)
    {
        blobs.push_back (cut (valid, n));

        if (n < part.getSize())
            blobs.push_back (withTrailer (cut (part, n), (n & 1) != 0));
    }

    // A trailer size a few bytes larger (or smaller) than the bytes in front of it.
    for (int delta = -40; delta <= 40; ++delta)
        blobs.push_back (withSizeField (valid, static_cast<juce::uint64> (29 + delta)));

    return blobs;
}

juce::MemoryBlock mutated (const juce::MemoryBlock& seed, std::mt19937& random)
{
    std::vector<unsigned char> bytes (static_cast<const unsigned char*> (seed.getData()),
                                      static_cast<const unsigned char*> (seed.getData()) + seed.getSize());
    const unsigned char interesting[] = { 0x00, 0x01, 0x7f, 0x80, 0xff, 0xc3, 0xe2, 0xf0, '<', '>', '/', '"', '&', '!', '?', 'e', '9', '-' };
    const auto pick = [&random] (size_t n) { return static_cast<size_t> (random() % juce::jmax<size_t> (n, 1)); };
    const auto numEdits = 1 + pick (4);

    for (size_t e = 0; e < numEdits && ! bytes.empty(); ++e)
    {
        switch (pick (7))
        {
            case 0: bytes[pick (bytes.size())] ^= static_cast<unsigned char> (1u << pick (8)); break;
            case 1: bytes[pick (bytes.size())] = static_cast<unsigned char> (random()); break;
            case 2: bytes[pick (bytes.size())] = interesting[pick (sizeof (interesting))]; break;
            case 3: bytes.resize (pick (bytes.size())); break;
            case 4: bytes.insert (bytes.begin() + (std::ptrdiff_t) pick (bytes.size()), interesting[pick (sizeof (interesting))]); break;
            case 5: // somewhere in the trailer's size field or the text length L
            {
                const auto at = pick (2) == 0 || bytes.size() < 23 ? 4 + pick (4) : bytes.size() - 23 + pick (8);

                if (at < bytes.size())
                    bytes[at] = static_cast<unsigned char> (random());

                break;
            }
            default: // a run copied over another place
            {
                const auto from = pick (bytes.size()), to = pick (bytes.size());
                const auto length = juce::jmin (pick (32), bytes.size() - from, bytes.size() - to);
                std::copy (bytes.begin() + (std::ptrdiff_t) from, bytes.begin() + (std::ptrdiff_t) (from + length),
                           bytes.begin() + (std::ptrdiff_t) to);
                break;
            }
        }
    }

    return { bytes.data(), bytes.size() };
}

// The values that the component saves after a restore: the tree writes a
// parameter that changed back into its child, so a non-finite parameter
// would show here as a non-finite text.
void expectFiniteSavedValues (juce::AudioPluginInstance& plugin, const juce::String& label)
{
    const auto saved = getComponentState (plugin);
    const auto xml = juce::parseXML (xmlTextOf (saved));
    ASSERT_NE (xml, nullptr) << label;

    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");

        if (! parameterIds.contains (id) || ! child->hasAttribute ("value"))
            continue;

        const auto value = std::strtod (child->getStringAttribute ("value").toRawUTF8(), nullptr);
        EXPECT_TRUE (std::isfinite (value)) << label << ": " << id << " = " << child->getStringAttribute ("value");
    }
}
} // namespace

TEST (HostileBlobs, NeitherCrashNorReadOutsideNorGoNonFinite)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto valid = getComponentState (*plugin);
    ASSERT_EQ (valid.getSize(), 329u);

    const auto crafted = craftedBlobs (valid);

    for (size_t i = 0; i < crafted.size(); ++i)
    {
        setComponentState (*plugin, crafted[i]);
        expectFiniteSavedValues (*plugin, "crafted blob " + juce::String ((int) i));
    }

    // Seeds with every parameter away from its default and "Bypass" on, so
    // that mutations reach every child and the private tree's true marker.
    const std::vector<juce::MemoryBlock> seeds {
        valid,
        withTrailer (framedXml (juce::String (xmlDeclaration)
                                + "<Parameters><PARAM id=\"abyss\" value=\"45.70000076293945\"/><PARAM id=\"grime\" value=\"7.700000286102295\"/>"
                                  "<PARAM id=\"inputGain\" value=\"50.5\"/><PARAM id=\"melt\" value=\"0.1000000014901161\"/>"
                                  "<PARAM id=\"mix\" value=\"99.90000152587891\"/><PARAM id=\"outputGain\" value=\"1e2\"/></Parameters>"),
                     true),
    };

    std::mt19937 random (0x51a7e);

    for (int i = 0; i < 10000; ++i)
    {
        const auto blob = mutated (seeds[(size_t) i % seeds.size()], random);
        setComponentState (*plugin, blob);

        if (i % 8 == 0)
            expectFiniteSavedValues (*plugin, "mutation " + juce::String (i));
    }

    // Still whole afterwards: the default blob restores and saves as itself.
    EXPECT_TRUE (setComponentState (*plugin, valid));
    EXPECT_EQ (getComponentState (*plugin), valid);
}
