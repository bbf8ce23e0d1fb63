/*
 * Builds a tree from XML text with expat and compares it with a juce::XmlElement. The result is a
 * sentence naming the first difference, or an empty string when the trees agree. TreeBuilder keeps
 * a stack of open elements: a start tag pushes one, and an end tag pops it onto its parent or,
 * once the stack is empty, makes it the root. The comparison checks names, attributes in order,
 * and element children recursively, and ignores text content.
 */
#include "XmlOracle.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace quorin::test
{
namespace
{
struct TreeBuilder
{
    std::vector<OracleElement> open; // the path from the root to the element being read
    std::optional<OracleElement> root;

    static void start (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = *static_cast<TreeBuilder*> (userData);
        OracleElement element;
        element.name = name;

        // Expat passes attributes as a null-terminated array of alternating names and values.
        for (auto** a = attributes; *a != nullptr; a += 2)
            element.attributes.emplace_back (a[0], a[1]);

        builder.open.push_back (std::move (element));
    }

    static void end (void* userData, const XML_Char*)
    {
        auto& builder = *static_cast<TreeBuilder*> (userData);
        auto element = std::move (builder.open.back());
        builder.open.pop_back();

        // An empty stack means the element just closed was the outermost one.
        if (builder.open.empty())
            builder.root = std::move (element);
        else
            builder.open.back().children.push_back (std::move (element));
    }
};

std::string quoted (const std::string& s)
{
    return "\"" + s + "\"";
}
} // namespace

std::optional<OracleElement> parseWithExpat (std::string_view text)
{
    // One-byte characters let names and values go straight into std::string.
    static_assert (sizeof (XML_Char) == 1, "expat built for UTF-8 names and values");

    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate (nullptr), XML_ParserFree);

    if (parser == nullptr)
        return std::nullopt;

    TreeBuilder builder;
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), TreeBuilder::start, TreeBuilder::end);

    // XML_Parse takes an int length: longer texts go in pieces.
    do
    {
        const auto piece = std::min<size_t> (text.size(), INT_MAX);
        // Only the last piece is marked final; an empty text is still passed once, as final.
        const auto isFinal = piece == text.size();

        if (XML_Parse (parser.get(), text.data(), static_cast<int> (piece), isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            return std::nullopt;

        text.remove_prefix (piece);
    }
    while (! text.empty());

    return std::move (builder.root);
}

std::string treeDifference (const OracleElement& expected, const juce::XmlElement& actual)
{
    const auto actualName = actual.getTagName().toStdString();

    // A text element never matches an element of the tree built from the parse.
    if (actual.isTextElement() || actualName != expected.name)
        return "element " + quoted (actualName) + " where the oracle has " + quoted (expected.name);

    const auto where = " in " + quoted (expected.name);

    if (actual.getNumAttributes() != static_cast<int> (expected.attributes.size()))
        return std::to_string (actual.getNumAttributes()) + " attributes where the oracle has "
             + std::to_string (expected.attributes.size()) + where;

    // Attributes must match by position, not just by set; the count check above keeps the index in
    // range.
    for (int i = 0; i < actual.getNumAttributes(); ++i)
    {
        const auto& [name, value] = expected.attributes[static_cast<size_t> (i)];
        const auto actualAttribute = actual.getAttributeName (i).toStdString();
        const auto actualValue = actual.getAttributeValue (i).toStdString();

        if (actualAttribute != name)
            return "attribute " + std::to_string (i) + " is " + quoted (actualAttribute) + " where the oracle has " + quoted (name) + where;

        if (actualValue != value)
            return "attribute " + quoted (name) + " is " + quoted (actualValue) + " where the oracle has " + quoted (value) + where;
    }

    std::vector<const juce::XmlElement*> children;

    // Text children, whitespace included, are left out of the comparison.
    for (const auto* child : actual.getChildIterator())
        if (! child->isTextElement())
            children.push_back (child);

    if (children.size() != expected.children.size())
        return std::to_string (children.size()) + " child elements where the oracle has "
             + std::to_string (expected.children.size()) + where;

    // The first differing child decides, searched depth first.
    for (size_t i = 0; i < children.size(); ++i)
        if (auto difference = treeDifference (expected.children[i], *children[i]); ! difference.empty())
            return difference;

    return {};
}
} // namespace quorin::test
