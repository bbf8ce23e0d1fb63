// The XML check must see every text the way the framework's reader does: where
// the two disagree on where a tag or a value ends, a text can nest deeper in the
// reader than the check counted, and the reader's recursion overflows the stack.
// Every text the check accepts is therefore also parsed here, and its depth measured.
#include "processor/StateBlobGuards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using StateBlobGuards::maxXmlDepth;

std::string repeated (const std::string& piece, int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += piece;

    return text;
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Levels below the root: 200 of them pass any limit.
const std::string deepTail = repeated ("<b>", 200);

// The deepest level of elements (not text) in the tree.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));

    return deepest + 1;
}

bool accepts (const std::string& text)
{
    return StateBlobGuards::isSafeXmlText (text.data(), text.size(), maxXmlDepth);
}

struct GuardCase
{
    const char* label;
    std::string text;
    bool accepted;
};

std::vector<GuardCase> guardCases()
{
    const auto params = declaration + "<Parameters><PARAM id=\"melt\" value=\"45.0\"/>";

    return {
        // Where the reader ends an element early, its parent reads what follows as
        // its own children: the depth goes on from the parent's level.
        { "a stray quote in a tag, then many open tags", params + "<a \">" + deepTail, false },
        { "a stray apostrophe in a tag, then many open tags", params + "<a '>" + deepTail, false },
        { "an unquoted value, then many open tags", params + "<a x=y>" + deepTail, false },
        { "an attribute without '=', then many open tags", params + "<a x y>" + deepTail, false },
        // Not well-formed, so refused however shallow; the reader would build a tree
        // that the text does not hold.
        { "a stray quote in a shallow document", params + "<a \"></Parameters>", false },
        { "an unquoted value in a shallow document", params + "<a x=y></Parameters>", false },
        // The reader takes '<' inside a quoted value as text; XML does not allow it.
        { "tags inside a quoted value", params + "<a x=\"" + deepTail + "\"/></Parameters>", false },
        { "a gap between '<' and the name", declaration + "< Parameters>< PARAM id=\"melt\"/></Parameters>", false },
        { "a '<' with no name ends the children", params + "< ></Parameters>", false },
        { "a close tag without '>'", params + "<a></a" , false },
        { "processing instructions between elements", params + "<?pi x?><a/><?pi?></Parameters>", true },
        // The reader would loop for ever: a host loading the project hangs.
        { "a processing instruction, then text", params + "<?pi?>x</Parameters>", false },
        { "a processing instruction, then an entity", params + " <?pi?> &amp;</Parameters>", false },

        // Entities: only those the framework's writer produces. Any other name is
        // expanded, and an expansion starting with '<' is read as elements.
        { "the five named entities and character references", params + "<a v=\"&amp;&lt;&gt;&quot;&apos;&#233;&#x2603;\">&amp;&#10;</a></Parameters>", true },
        { "an unknown entity whose name is markup", params + "&" + deepTail + ";</Parameters>", false },
        { "an unknown named entity", params + "<a v=\"&foo;\"/></Parameters>", false },
        { "a character reference past U+10FFFF", params + "<a v=\"&#x110000;\"/></Parameters>", false },
        { "a character reference to zero", params + "&#0;</Parameters>", false },
        { "a character reference without ';'", params + "&#x41 <b/></Parameters>", false },

        // UTF-8 the reader would decode into other characters.
        { "an overlong '<'", params + "\xC0\xBC" + "a>" + deepTail, false },
        { "an overlong '/'", params + "<a\xC0\xAF>" + "</Parameters>", false },
        { "a surrogate", params + "<a v=\"\xED\xA0\x80\"/></Parameters>", false },
        { "non-ASCII in values and text", params + "<a v=\"caf\xC3\xA9 \xE2\x98\x83\">\xF0\x9F\x8E\xB5</a></Parameters>", true },
        // Whether the reader takes these for white space or a letter is the locale's choice.
        { "a no-break space inside a tag", params + "<a\xC2\xA0v=\"1\"/></Parameters>", false },
        { "a non-ASCII letter in a name", params + "<\xC3\xA9t\xC3\xA9/></Parameters>", false },
        { "a control character inside a tag", params + "<a\x1cv=\"1\"/></Parameters>", false },

        { "a comment inside a quoted value", params + "<a v=\"<!-- x -->\"/></Parameters>", false },
        { "the limit exactly", declaration + repeated ("<a>", maxXmlDepth) + repeated ("</a>", maxXmlDepth), true },
        { "one level past the limit", declaration + repeated ("<a>", maxXmlDepth + 1) + repeated ("</a>", maxXmlDepth + 1), false },
        { "one level past the limit, never closed", declaration + repeated ("<a>", maxXmlDepth + 1), false },
        { "self-closed tags do not nest", declaration + "<Parameters>" + repeated ("<a/>", 1000) + "</Parameters>", true },
        // The reader never reads past the root, but XML allows nothing there but
        // white space and instructions.
        { "tags after the root", declaration + "<Parameters/>" + deepTail, false },
    };
}
} // namespace

TEST (StateBlobGuard, AgreesWithTheReaderOnNesting)
{
    for (const auto& c : guardCases())
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (accepts (c.text), c.accepted);

        if (! accepts (c.text))
            continue;

        if (const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size())))
        {
            EXPECT_LE (depthOf (*xml), maxXmlDepth);
        }
    }
}

// Whatever the framework's writer makes of a state holding unusual characters,
// the check accepts: a state saved by the plug-in always restores.
TEST (StateBlobGuard, AcceptsWhatTheFrameworkWrites)
{
    juce::XmlElement root ("Parameters");
    const juce::String unusual = juce::String::fromUTF8 ("<&>\"' caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x8E\xB5 \t\r\n");

    for (int level = 0; level < 3; ++level)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", unusual);
        child->setAttribute ("value", unusual + juce::String (level));
        child->addTextElement (unusual);
    }

    for (const auto& options : { juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat() })
    {
        const auto text = root.toString (options).toStdString();
        EXPECT_TRUE (accepts (text)) << text;
    }
}

// The writer turns a control character into a reference ("&#1;") that XML 1.0
// does not allow, so such a save would not restore. None can reach the state:
// every stored text that holds one, raw or as a reference, is refused, and the
// plug-in's own values are numbers.
TEST (StateBlobGuard, RefusesControlCharactersEvenAsTheWriterEscapesThem)
{
    juce::XmlElement root ("Parameters");
    root.createNewChildElement ("PARAM")->setAttribute ("id", juce::String::fromUTF8 ("a\x01"));
    EXPECT_FALSE (accepts (root.toString().toStdString()));
}
