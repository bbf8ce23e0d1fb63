// The guard against a conforming XML parser: it passes exactly the texts that
// are well-formed and not refused by one of its own rules, and for each text it
// passes, the framework's reader builds the tree the text really holds.
#include "processor/StateBlobGuards.h"
#include "../common/XmlOracle.h"
#include "../common/XmlWellFormednessCases.h"

#include <gtest/gtest.h>

using namespace quorin::test;

namespace
{
std::unique_ptr<juce::XmlElement> parsedByTheFramework (const std::string& text)
{
    return juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}
} // namespace

// The table's own claims, so that the checks below rest on what XML says.
TEST (XmlWellFormedness, TheOracleAgreesWithTheTable)
{
    for (const auto& c : wellFormednessCases())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseWithExpat (c.text).has_value(), c.wellFormed);
    }
}

TEST (XmlWellFormedness, TheOracleComparesWholeTrees)
{
    const std::string text = "<a x=\"1\" y=\"&lt;&#233;\"><b/>text<c z=\"2\"><d/></c></a>";
    const auto oracle = parseWithExpat (text);
    ASSERT_TRUE (oracle.has_value());

    const auto same = parsedByTheFramework (text);
    ASSERT_NE (same, nullptr);
    EXPECT_EQ (treeDifference (*oracle, *same), "");

    for (const char* other : { "<a y=\"&lt;&#233;\" x=\"1\"><b/><c z=\"2\"><d/></c></a>",
                               "<a x=\"1\" y=\"&lt;\"><b/><c z=\"2\"><d/></c></a>",
                               "<a x=\"1\" y=\"&lt;&#233;\"><b/><c z=\"2\"><e/></c></a>",
                               "<a x=\"1\" y=\"&lt;&#233;\"><b/><c z=\"2\"/></a>",
                               "<a x=\"1\" y=\"&lt;&#233;\"><b/><c z=\"2\"><d/></c><f/></a>" })
    {
        SCOPED_TRACE (other);
        const auto different = parsedByTheFramework (other);
        ASSERT_NE (different, nullptr);
        EXPECT_FALSE (sameTree (*oracle, *different));
    }
}
