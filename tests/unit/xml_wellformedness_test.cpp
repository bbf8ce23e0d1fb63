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

TEST (XmlWellFormedness, TheGuardPassesExactlyTheWellFormedTextsItHasNoRuleAgainst)
{
    for (const auto& c : wellFormednessCases())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (StateBlobGuards::isSafeXmlText (c.text.data(), c.text.size(), StateBlobGuards::maxXmlDepth),
                   c.wellFormed && ! c.refusedOnPurpose);
    }
}

TEST (XmlWellFormedness, TheReaderBuildsTheOraclesTreeFromEveryPassedText)
{
    for (const auto& c : wellFormednessCases())
    {
        if (! c.wellFormed || c.refusedOnPurpose)
            continue;

        SCOPED_TRACE (c.name);
        const auto oracle = parseWithExpat (c.text);
        const auto framework = parsedByTheFramework (c.text);
        ASSERT_TRUE (oracle.has_value());
        ASSERT_NE (framework, nullptr);
        EXPECT_EQ (treeDifference (*oracle, *framework), "");
    }
}

// The framework reads the text up to the length stored before it or up to a
// zero byte, whichever comes first; the guard judges exactly those bytes.
TEST (XmlWellFormedness, TheGuardJudgesTheBytesTheReaderReads)
{
    const std::string state = "<Parameters><PARAM id=\"melt\" value=\"20.0\"/></Parameters>";

    struct Case
    {
        const char* name;
        std::string bytes;
        size_t numBytes;
        bool accepted;
    };

    const Case cases[] = {
        { "the whole text", state, state.size(), true },
        { "the text, a zero byte, then anything", state + std::string (1, '\0') + "<junk", state.size() + 6, true },
        { "a zero byte before the root's end", state.substr (0, 20) + std::string (1, '\0') + state.substr (20), state.size() + 1, false },
        { "a length that cuts the root's end tag", state, state.size() - 1, false },
        { "a length that leaves junk after the root out", state + "junk", state.size(), true },
        { "no bytes", state, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (StateBlobGuards::isSafeXmlText (c.bytes.data(), c.numBytes, StateBlobGuards::maxXmlDepth), c.accepted);
    }
}
