// A trailer whose size field claims more bytes than lie in front of it is not
// one the client wrote: the client hands the blob on whole, and the plug-in's
// part still restores, since its stored text length ends the text before the
// trailer's bytes. Only the trailer is ignored, so Bypass stays as it was.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

using namespace quorin::host;
using namespace quorin::test;

TEST (HostedTrailer, ASizeFieldThatDoesNotFitLeavesBypassAndRestoresThePart)
{
    const auto melted = juce::String (defaultStateXml).replace ("<PARAM id=\"melt\" value=\"0.0\"/>", "<PARAM id=\"melt\" value=\"20.0\"/>");
    const auto valid = withTrailer (framedXml (melted), false);
    constexpr size_t trailerBytes = 15 + 2 * 8; // identifier and both size fields
    const auto largestThatFits = valid.getSize() - trailerBytes;

    for (const juce::uint64 size : { juce::uint64 { largestThatFits + 1 }, juce::uint64 { valid.getSize() },
                                     juce::uint64 { 1 } << 40, ~juce::uint64 {} })
    {
        SCOPED_TRACE (juce::String (size));
        auto plugin = loadHostedPlugin();
        ASSERT_NE (plugin, nullptr);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        restoreThroughHost (*plugin, withTrailer (framedXml (defaultStateXml), true));
        ASSERT_EQ (bypass->getValue(), 1.0f);

        restoreThroughHost (*plugin, withSizeField (valid, size));
        EXPECT_EQ (bypass->getValue(), 1.0f);
        EXPECT_NEAR (hostedParameter (*plugin, 0)->getValue(), 0.2f, 1.0e-6f);
        EXPECT_EQ (bytesOf (getComponentState (*plugin)), bytesOf (withTrailer (framedXml (melted), true)));
    }
}
