#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A conforming XML 1.0 parser (expat) as the judge of what a text is: it knows
// nothing of the plug-in's own refusals, so tests can tell a text that is not
// well-formed from one that the plug-in turns down on purpose, and compare the
// tree the framework's reader builds with the one the text really holds.
namespace quorin::test
{
struct OracleElement
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // in document order, values decoded (UTF-8)
    std::vector<OracleElement> children;                         // elements only: text, comments and instructions are left out
};

// The root element of the text when it is a well-formed XML 1.0 document, read
// in the encoding that its own declaration names (UTF-8 without one); nothing
// when it is not well-formed.
std::optional<OracleElement> parseWithExpat (std::string_view text);

// Where the framework's element differs from the oracle's: name, attributes
// (names, order, values), then child elements in order (its text elements
// skipped), all the way down. Empty when the two are the same tree.
std::string treeDifference (const OracleElement& expected, const juce::XmlElement& actual);

inline bool sameTree (const OracleElement& expected, const juce::XmlElement& actual)
{
    return treeDifference (expected, actual).empty();
}
} // namespace quorin::test
