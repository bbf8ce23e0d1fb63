/*
 * Builds a table of stored-state texts for judging the plug-in's state guard and the framework's
 * XML reader. Each text is spliced from a few shared fragments: a declaration, a "melt" and a
 * "mix" PARAM element, and an opening and closing half of the root. Each entry carries two flags
 * that are set separately. Most entries show that separation: a text can be well-formed yet
 * refused by the guard. One entry, the unterminated comment, is marked both not well-formed and
 * refused. The entries fall into three groups: well-formed and applied, well-formed but refused by
 * the guard's own rules, and not well-formed.
 */
#pragma once

#include <string>
#include <vector>

// Stored-state texts, each marked with what XML 1.0 says of it and with
// whether the plug-in's state guard turns it down by a rule of its own. The
// guard passes a text exactly when it is well-formed and not refused on
// purpose; the framework's reader is then trusted to build the text's tree.
// Most texts name "melt" at 20 and "mix" at 60, so that an applied text shows
// in the values.
namespace quorin::test
{
// One test text with its expected verdicts. The two flags are independent, so a consumer must read
// both rather than infer one from the other.
struct WellFormednessCase
{
    // Always a string literal in the table below, so the pointer needs no owner and stays valid
    // for the whole run.
    const char* name;
    // Raw bytes exactly as a host would hand them back. A text may be empty, may start with a byte
    // order mark, or may hold cut or overlong UTF-8 sequences and raw control bytes, so nothing
    // here is known to be valid text.
    std::string text;
    bool wellFormed;       // by XML 1.0 alone
    bool refusedOnPurpose; // by one of the guard's own rules (see StateBlobGuards.h)
};

// Rebuilds every string on each call and returns the vector by value, so callers may keep or
// change their copy freely.
inline std::vector<WellFormednessCase> wellFormednessCases()
{
    // Ends with a space, so every text that starts with it has white space between the declaration
    // and the root, which XML allows. The case "an XML declaration after white space" shows the
    // reverse order is not allowed.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    // A self-closing child element; together with the "mix" element it gives an applied text
    // visible values.
    const std::string melt = "<PARAM id=\"melt\" value=\"20.0\"/>";
    const std::string mix = "<PARAM id=\"mix\" value=\"60.0\"/>";
    // With close, open + X + close puts X between the two PARAM children, still inside the root.
    // Cases that must change the "mix" element itself write their own PARAM and end tag in place
    // of close.
    const std::string open = declaration + "<Parameters>" + melt;
    // Holds the root's end tag, so any case that ends in close is closed properly unless the
    // inserted X leaves something open.
    const std::string close = mix + "</Parameters>";
    // The complete two-child document. Cases that test bytes before the root (a byte order mark,
    // text, white space) or after it (junk, comments, another element) prefix or append to this.
    const std::string state = open + close;

    // Makes a text whose deepest element sits at depth levels, counting the root as 1. It does
    // this by nesting levels minus one "a" elements inside the root after the two PARAM children.
    // For example, levels 3 gives <a><a></a></a>, and the inner "a" is at depth 3. nested (32) and
    // nested (33) are the cases at the limit and one past it.
    const auto nested = [&] (int levels)
    {
        // Writes melt and mix here rather than using close, because the nested elements must come
        // before the root's end tag.
        std::string text = declaration + "<Parameters>" + melt + mix;

        // Starts at 1 so that the root itself is one of the levels. A value of 1 or less adds no
        // "a" element and leaves a depth of 2 from the PARAM children.
        for (int i = 1; i < levels; ++i)
            text += "<a>";

        // Closes exactly as many as were opened, so the text stays well-formed for any levels.
        for (int i = 1; i < levels; ++i)
            text += "</a>";

        // The root's end tag comes last, after all the "a" elements are closed.
        return text + "</Parameters>";
    };

    // Several entries come in pairs at the character-reference digit boundary. A hexadecimal
    // reference with eight digits (x00000036) is applied, while one with nine (x000000036) is
    // refused. A decimal reference with twelve digits (000000000048) is applied, while one with
    // thirteen (0000000000054) is refused. A thirteen-digit reference in text is refused as well.
    return {
        // Well-formed, and applied.
        { "the framework's own default state",
          declaration + "<Parameters><PARAM id=\"abyss\" value=\"0.0\"/><PARAM id=\"grime\" value=\"0.0\"/>"
                        "<PARAM id=\"inputGain\" value=\"50.0\"/><PARAM id=\"melt\" value=\"0.0\"/>"
                        "<PARAM id=\"mix\" value=\"100.0\"/><PARAM id=\"outputGain\" value=\"50.0\"/></Parameters>",
          true, false },
        { "two children", state, true, false },
        { "no XML declaration", "<Parameters>" + melt + close, true, false },
        { "a declaration with single quotes, lower-case encoding and standalone",
          "<?xml version='1.0' encoding='utf-8' standalone='yes'?><Parameters>" + melt + close, true, false },
        { "a declaration without encoding", "<?xml version=\"1.0\"?>\n<Parameters>" + melt + close, true, false },
        { "the five named entities in a value", open + "<Extra note=\"&amp;&lt;&gt;&quot;&apos;\"/>" + close, true, false },
        { "character references in the id and the value",
          open + "<PARAM id=\"&#x6D;i&#120;\" value=\"&#54;0.0\"/></Parameters>", true, false },
        { "character references with as many digits as the reader takes",
          open + "<PARAM id=\"mix\" value=\"&#x00000036;&#000000000048;.0\"/></Parameters>", true, false },
        { "character references to tab, line feed and carriage return in a value",
          open + "<Extra note=\"a&#9;b&#10;c&#13;d\"/>" + close, true, false },
        { "white space after the root", state + " \n\t\r\n ", true, false },
        { "processing instructions before, inside and after the root",
          declaration + "<?before x?><Parameters><?pi?>" + melt + "<?pi data?> \n" + close + "<?after?>\n", true, false },
        { "line breaks and tabs between attributes (the writer's wrapped form)",
          open + "<PARAM\n      id=\"mix\"\tvalue=\"60.0\"\r\n/></Parameters>", true, false },
        { "single-quoted values holding double quotes, '>' inside a value",
          open + "<PARAM id='mix' value='60.0' note='say \"a > b\"'/></Parameters>", true, false },
        { "non-ASCII in values and text", open + "<Extra note=\"caf\xC3\xA9 \xE2\x98\x83\">\xF0\x9F\x8E\xB5</Extra>" + close, true, false },
        { "CR LF between elements", declaration + "<Parameters>\r\n" + melt + "\r\n" + mix + "\r\n</Parameters>\r\n", true, false },
        { "text between elements", open + "some text &amp; more" + close, true, false },
        { "unknown elements and attributes", open + "<Extra a=\"1\" b=\"2\"><Deep c=\"3\"/></Extra>" + close, true, false },
        { "names with ':', '.', '-' and '_'", open + "<x:a-b_c.d e:f-g_h.i=\"1\"/>" + close, true, false },
        { "an end tag with white space before '>'", open + mix + "</Parameters \n>", true, false },
        { "an empty root", declaration + "<Parameters/>", true, false },
        { "an empty root with an end tag", declaration + "<Parameters></Parameters>", true, false },
        { "a root with another name", declaration + "<Other><PARAM id=\"melt\" value=\"20.0\"/></Other>", true, false },
        { "a root name in other letter case", declaration + "<parameters>" + melt + mix + "</parameters>", true, false },
        { "nesting exactly at the limit", nested (32), true, false },

        // Well-formed, refused by the guard's own rules.
        { "a comment", open + "<!-- note -->" + close, true, true },
        { "a comment after the root", state + "<!-- note -->", true, true },
        { "a CDATA section", open + "<![CDATA[x]]>" + close, true, true },
        { "a document type declaration", "<!DOCTYPE Parameters>" + std::string ("<Parameters>") + melt + close, true, true },
        { "an encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Parameters>" + melt + close, true, true },
        { "a byte order mark", "\xEF\xBB\xBF" + state, true, true },
        { "a non-ASCII element name", open + "<caf\xC3\xA9/>" + close, true, true },
        { "a non-ASCII attribute name", open + "<Extra caf\xC3\xA9=\"1\"/>" + close, true, true },
        { "a raw tab in a value", open + "<PARAM id=\"mix\" value=\"\t60.0\"/></Parameters>", true, true },
        { "a raw line feed in a value", open + "<Extra note=\"a\nb\"/>" + close, true, true },
        { "a raw carriage return in a value", open + "<Extra note=\"a\rb\"/>" + close, true, true },
        { "a hexadecimal character reference longer than the reader takes",
          open + "<PARAM id=\"mix\" value=\"&#x000000036;0.0\"/></Parameters>", true, true },
        { "a decimal character reference longer than the reader takes",
          open + "<PARAM id=\"mix\" value=\"&#0000000000054;0.0\"/></Parameters>", true, true },
        { "a long character reference in text", open + "&#0000000000065;" + close, true, true },
        { "one level past the nesting limit", nested (33), true, true },
        // The framework's reader loops for ever on these.
        { "a processing instruction, then text", open + "<?pi?>x" + close, true, true },
        { "a processing instruction, then an entity", open + " <?pi?> &amp;" + close, true, true },
        { "a processing instruction, then a reference to a space", open + "<?pi?>&#32;" + close, true, true },

        // Not well-formed.
        { "an unquoted value", declaration + "<Parameters><PARAM id=melt value=\"20.0\"/>" + close, false, false },
        { "a duplicate attribute", declaration + "<Parameters><PARAM id=\"melt\" value=\"20.0\" value=\"30.0\"/>" + close, false, false },
        { "the root's end tag cut after '</'", open + mix + "</", false, false },
        { "the root's end tag cut inside its name", open + mix + "</Param", false, false },
        { "the root's end tag cut before '>'", open + mix + "</Parameters", false, false },
        { "no end tag for the root", open + mix, false, false },
        { "the root closed by another name", open + mix + "</Other>", false, false },
        { "a child closed by another name", open + "<Extra></WRONG>" + close, false, false },
        { "a child left open", open + "<Extra>" + close, false, false },
        { "an end tag with an attribute", open + mix + "</Parameters x=\"1\">", false, false },
        { "text after the root", state + "junk", false, false },
        { "an element after the root", state + "<Parameters/>", false, false },
        { "text before the root", "junk" + state, false, false },
        { "'<' inside a value", open + "<PARAM id=\"mix\" value=\"6<0.0\"/></Parameters>", false, false },
        { "a control byte inside a value", open + "<PARAM id=\"mix\" value=\"60\x01.0\"/></Parameters>", false, false },
        { "a control byte between elements", open + "\x1f" + close, false, false },
        { "a value without its closing quote", open + "<PARAM id=\"mix\" value=\"60.0/></Parameters>", false, false },
        { "an attribute without a value", open + "<PARAM id=\"mix\" value=\"60.0\" checked/></Parameters>", false, false },
        { "attributes without space between them", open + "<PARAM id=\"mix\"value=\"60.0\"/></Parameters>", false, false },
        { "a space between '<' and the name", open + "< PARAM id=\"mix\" value=\"60.0\"/></Parameters>", false, false },
        { "a name starting with a digit", open + "<1a/>" + close, false, false },
        { "an undefined entity", open + "<Extra note=\"&nbsp;\"/>" + close, false, false },
        { "a named entity in capitals", open + "<Extra note=\"&AMP;\"/>" + close, false, false },
        { "a bare '&'", open + "<Extra note=\"R&D\"/>" + close, false, false },
        { "a character reference to a control character", open + "<Extra note=\"&#1;\"/>" + close, false, false },
        { "a character reference to a surrogate", open + "<Extra note=\"&#xD800;\"/>" + close, false, false },
        { "a character reference past U+10FFFF", open + "<Extra note=\"&#x110000;\"/>" + close, false, false },
        { "a character reference without ';'", open + "&#x41 " + close, false, false },
        { "a character reference with a letter among decimal digits", open + "<Extra note=\"&#1a;\"/>" + close, false, false },
        { "']]>' in text", open + "]]>" + close, false, false },
        { "an XML declaration after white space", " " + state, false, false },
        { "an XML declaration without version", "<?xml encoding=\"UTF-8\"?><Parameters>" + melt + close, false, false },
        { "an XML declaration inside the root", open + "<?xml version=\"1.0\"?>" + close, false, false },
        { "a UTF-8 character cut short", open + "<Extra note=\"\xC3\"/>" + close, false, false },
        { "an overlong '<'", open + "\xC0\xBC" "Extra/>" + close, false, false },
        { "an encoded surrogate", open + "<Extra note=\"\xED\xA0\x80\"/>" + close, false, false },
        { "the non-character U+FFFE", open + "<Extra note=\"\xEF\xBF\xBE\"/>" + close, false, false },
        { "a no-break space inside a tag", open + "<Extra\xC2\xA0note=\"1\"/>" + close, false, false },
        { "an unterminated comment", open + "<!-- note" + close, false, true },
        { "empty text", "", false, false },
        { "white space alone", " \n ", false, false },
        { "a declaration alone", declaration, false, false },
    };
}
} // namespace quorin::test
