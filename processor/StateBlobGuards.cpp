#include "StateBlobGuards.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace StateBlobGuards
{
namespace
{
    // A conforming XML parser (expat) decides whether the text is a well-formed
    // document; its callbacks add the rules under which the framework's reader,
    // which checks far less, builds the same tree from it and comes to an end.
    class Judge
    {
    public:
        Judge (const char* textIn, size_t lengthIn, int maxDepthIn)
            : text (textIn), length (lengthIn), maxDepth (maxDepthIn) {}

        bool accepts()
        {
            // The reader takes a byte order mark for text before the root.
            static constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

            if (length >= 3 && std::memcmp (text, byteOrderMark, 3) == 0)
                return false;

            // The text is read as UTF-8 whatever its declaration says, as the reader does.
            const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> owner (XML_ParserCreate ("UTF-8"), XML_ParserFree);

            if (owner == nullptr)
                return false;

            parser = owner.get();
            XML_SetUserData (parser, this);
            XML_SetXmlDeclHandler (parser, declaration);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetCharacterDataHandler (parser, characterData);
            XML_SetProcessingInstructionHandler (parser, processingInstruction);
            XML_SetCommentHandler (parser, refuseComment);
            XML_SetStartCdataSectionHandler (parser, refuseCdata);
            XML_SetStartDoctypeDeclHandler (parser, refuseDoctype);

            for (size_t done = 0;;)
            {
                const auto piece = std::min<size_t> (length - done, INT_MAX);
                const auto isFinal = done + piece == length;

                if (XML_Parse (parser, text + done, static_cast<int> (piece), isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_OK || refused)
                    return false;

                done += piece;

                if (isFinal)
                    return true;
            }
        }

    private:
        const char* text;
        size_t length;
        int maxDepth;
        XML_Parser parser = nullptr;
        int depth = 0;
        bool afterInstruction = false;
        bool refused = false;

        static Judge& of (void* userData) { return *static_cast<Judge*> (userData); }

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        // The bytes of the event that expat reports now, as they stand in the text.
        std::string_view rawEvent() const
        {
            const auto start = XML_GetCurrentByteIndex (parser);
            const auto count = XML_GetCurrentByteCount (parser);

            if (start < 0 || count <= 0)
                return {};

            return { text + start, static_cast<size_t> (count) };
        }

        static bool isAscii (const XML_Char* name)
        {
            for (; *name != 0; ++name)
                if (static_cast<unsigned char> (*name) >= 0x80)
                    return false;

            return true;
        }

        // The reader adds up a character reference's digits with no more than 8
        // hexadecimal or 12 decimal ones, and reads past a longer one otherwise
        // than XML does. The reference starts at "&#".
        static bool isShortReference (std::string_view reference)
        {
            const bool hex = reference.size() > 2 && (reference[2] == 'x' || reference[2] == 'X');
            const auto digits = reference.find (';') - (hex ? 3 : 2);
            return digits <= (hex ? 8u : 12u);
        }

        // Expat replaces a raw tab, line feed or carriage return in a value with a
        // space, as XML's value normalisation says; the reader keeps them. Values
        // are found by their quotes: expat has already checked the tag's form.
        static bool hasReaderSafeValues (std::string_view tag)
        {
            char quote = 0;

            for (size_t i = 0; i < tag.size(); ++i)
            {
                const auto c = tag[i];

                if (quote == 0)
                {
                    if (c == '"' || c == '\'')
                        quote = c;
                }
                else if (c == quote)
                {
                    quote = 0;
                }
                else if (c == '\t' || c == '\n' || c == '\r')
                {
                    return false;
                }
                else if (c == '&' && i + 1 < tag.size() && tag[i + 1] == '#' && ! isShortReference (tag.substr (i)))
                {
                    return false;
                }
            }

            return true;
        }

        // A text that declares another encoding was written for a reader that would
        // decode its bytes otherwise than this one does.
        static void XMLCALL declaration (void* userData, const XML_Char*, const XML_Char* encoding, int)
        {
            if (encoding != nullptr && ! juce::String (encoding).equalsIgnoreCase ("UTF-8"))
                of (userData).refuse();
        }

        // The reader recurses once per level with no limit of its own, and the C
        // library's locale decides which letters outside ASCII it takes for name
        // characters.
        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& judge = of (userData);
            judge.afterInstruction = false;

            if (++judge.depth > judge.maxDepth || ! isAscii (name) || ! hasReaderSafeValues (judge.rawEvent()))
                return judge.refuse();

            for (auto** a = attributes; *a != nullptr; a += 2)
                if (! isAscii (*a))
                    return judge.refuse();
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& judge = of (userData);
            judge.afterInstruction = false;
            --judge.depth;
        }

        // Between elements the reader skips white space and instructions, then, on
        // anything but '<', goes back to read the same stretch as text, stops at the
        // instruction's '<' and starts over: for ever. Outside the root it stops
        // after the root's end tag.
        static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
        {
            auto& judge = of (userData);
            judge.afterInstruction = judge.depth > 0;
        }

        static void XMLCALL characterData (void* userData, const XML_Char*, int)
        {
            auto& judge = of (userData);
            const auto raw = judge.rawEvent();

            if (raw.size() > 1 && raw[0] == '&' && raw[1] == '#' && ! isShortReference (raw))
                return judge.refuse();

            if (judge.afterInstruction && raw.find_first_not_of (" \t\r\n") != std::string_view::npos)
                judge.refuse();
        }

        // Never part of a state that the plug-in writes, and each read by the
        // reader in a way of its own.
        static void XMLCALL refuseComment (void* userData, const XML_Char*)                { of (userData).refuse(); }
        static void XMLCALL refuseCdata (void* userData)                                    { of (userData).refuse(); }
        static void XMLCALL refuseDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) { of (userData).refuse(); }
    };
} // namespace

bool isSafeXmlText (const char* text, size_t numBytes, int maxDepth)
{
    const auto length = static_cast<size_t> (std::find (text, text + numBytes, '\0') - text);
    return Judge (text, length, maxDepth).accepts();
}

std::optional<double> replacementForValueText (const juce::String& text, juce::Range<float> range)
{
    const auto lowest = static_cast<double> (range.getStart());
    const auto highest = static_cast<double> (range.getEnd());

    // The framework's number reader adds up an exponent's digits in an int with
    // no overflow check; an exponent of millions is out of any range anyway.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    bool anyDigit = false, nonZero = false, point = false;

    for (;; ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
        {
            anyDigit = true;
            nonZero = nonZero || c != '0';
        }
        else if (c == '.' && ! point)
            point = true;
        else
            break;
    }

    if (anyDigit && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const auto negativeExponent = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        int significantDigits = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            if (significantDigits > 0 || *p != '0')
                ++significantDigits;

        if (significantDigits > 6)
            return (! nonZero || negativeExponent) ? juce::jlimit (lowest, highest, 0.0) : (negative ? lowest : highest);
    }

    const auto value = text.getDoubleValue();

    if (std::isnan (value))
        return juce::jlimit (lowest, highest, 0.0);

    if (std::abs (value) > static_cast<double> (std::numeric_limits<float>::max()))
        return value < 0.0 ? lowest : highest;

    return std::nullopt;
}
} // namespace StateBlobGuards
