#include "StateBlobGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace StateBlobGuards
{
namespace
{
    // Strict UTF-8: no overlong form, surrogate or code point past U+10FFFF. The
    // framework decodes a lead byte and the bytes it announces without checking
    // them, so a cut or malformed character would swallow a '<', and an overlong
    // form such as C0 BC would turn into a '<' that a walk over the bytes never saw.
    bool isStrictUtf8 (const unsigned char* text, size_t numBytes)
    {
        for (size_t i = 0; i < numBytes;)
        {
            const auto lead = text[i++];

            if (lead < 0x80)
                continue;

            size_t extra = 0;
            unsigned char low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                low = lead == 0xe0 ? 0xa0 : low;
                high = lead == 0xed ? 0x9f : high;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                low = lead == 0xf0 ? 0x90 : low;
                high = lead == 0xf4 ? 0x8f : high;
            }
            else
            {
                return false;
            }

            if (numBytes - i < extra || text[i] < low || text[i] > high)
                return false;

            for (const auto last = i + extra; i < last; ++i)
                if ((text[i] & 0xc0) != 0x80)
                    return false;
        }

        return true;
    }

    // Walks the text step for step as the framework's XML reader (XmlDocument) does,
    // and counts the levels of elements it would build: the reader recurses once per
    // level with no limit of its own, so the two must agree on where every tag,
    // attribute value and text run ends. Where the reader's next step would depend on
    // what this walk cannot know for sure (the C library's locale decides what counts
    // as white space or a letter outside ASCII) or on an entity that it would expand,
    // the text is refused.
    class ReaderWalk
    {
    public:
        ReaderWalk (const unsigned char* textIn, size_t lengthIn, int maxDepthIn)
            : text (textIn), length (lengthIn), maxDepth (maxDepthIn) {}

        bool isSafe()
        {
            // The header "<?xml ...?>" and other processing instructions before the
            // root are skipped with the white space.
            if (skipWhiteSpace (true) == Step::ok && at (0) == '<')
                element (1);

            return ! refused;
        }

    private:
        // ok: the reader goes on from pos. end: it has run out of text (or will find
        // the same close tag at every level) and builds nothing more. noElement: a '<'
        // with no name, which ends the enclosing element's children.
        enum class Step { ok, end, noElement, refused };

        const unsigned char* text;
        size_t length;
        int maxDepth;
        size_t pos = 0;
        bool refused = false;

        unsigned char at (size_t offset) const noexcept
        {
            return pos + offset < length ? text[pos + offset] : 0;
        }

        Step refuse() noexcept
        {
            refused = true;
            return Step::refused;
        }

        static bool isWhiteSpace (unsigned char c) noexcept  { return c == ' ' || (c >= 9 && c <= 13); }

        // Characters whose kind (white space or not) the locale decides.
        static bool isUncertain (unsigned char c) noexcept   { return c >= 0x80 || (c > 0 && c < 9) || (c > 13 && c < 32); }

        static bool isNameChar (unsigned char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        static unsigned char lowerAscii (unsigned char c) noexcept
        {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char> (c - 'A' + 'a') : c;
        }

        size_t find (const char* what, size_t from) const noexcept
        {
            const auto* end = text + length;
            const auto* found = std::search (text + std::min (from, length), end, what, what + std::strlen (what));
            return found == end ? length : static_cast<size_t> (found - text);
        }

        // skipNextWhiteSpace: white space and processing instructions. Inside a tag
        // (strict) the character it stops at must be one whose kind is certain;
        // between elements that makes no difference, since the text that follows is
        // read up to the same '<' either way.
        Step skipWhiteSpace (bool strict, bool* skippedInstruction = nullptr)
        {
            for (;;)
            {
                while (pos < length && isWhiteSpace (text[pos]))
                    ++pos;

                if (pos >= length)
                    return Step::end;

                if (at (0) == '<' && at (1) == '?')
                {
                    const auto close = find ("?>", pos + 2);

                    if (close == length)
                        return Step::end;

                    pos = close + 2;

                    if (skippedInstruction != nullptr)
                        *skippedInstruction = true;

                    continue;
                }

                if (strict && isUncertain (at (0)))
                    return refuse();

                return Step::ok;
            }
        }

        // findEndOfToken: outside ASCII the locale decides what a letter is.
        Step skipName()
        {
            while (isNameChar (at (0)))
                ++pos;

            return at (0) >= 0x80 ? refuse() : Step::ok;
        }

        // readEntity, limited to what the framework's writer produces: the five named
        // entities and references to real characters. Any other name is expanded, and
        // an expansion that starts with '<' is parsed as elements of its own.
        Step entity()
        {
            ++pos;

            for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto size = std::strlen (name);
                size_t i = 0;

                while (i < size && lowerAscii (at (i)) == static_cast<unsigned char> (name[i]))
                    ++i;

                if (i == size)
                {
                    pos += size;
                    return Step::ok;
                }
            }

            if (at (0) != '#')
                return refuse();

            const bool hex = at (1) == 'x' || at (1) == 'X';
            pos += hex ? 2 : 1;
            unsigned long code = 0;
            int digits = 0;

            for (; digits < 8; ++pos, ++digits)
            {
                const auto c = at (0);
                const int value = (c >= '0' && c <= '9') ? c - '0'
                                : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                : -1;

                if (value < 0)
                    break;

                code = code * (hex ? 16u : 10u) + static_cast<unsigned long> (value);
            }

            if (digits == 0 || at (0) != ';' || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return refuse();

            ++pos;
            return Step::ok;
        }

        // readQuotedString, from the opening quote.
        Step quotedValue()
        {
            const auto quote = at (0);
            ++pos;

            for (;;)
            {
                if (pos >= length)
                    return Step::end;

                const auto c = at (0);

                if (c == quote)
                {
                    ++pos;
                    return Step::ok;
                }

                if (c != '&')
                    ++pos;
                else if (entity() != Step::ok)
                    return Step::refused;
            }
        }

        // readNextElement, from its '<': the name and the attributes, then the children
        // when the tag ends in '>'. Wherever the reader stops reading attributes (an
        // illegal character, a missing '=', an unquoted value) the element ends there
        // and its parent reads on from that point.
        Step element (int depth)
        {
            ++pos;
            auto nameStart = pos;

            if (skipName() != Step::ok)
                return Step::refused;

            if (pos == nameStart)
            {
                // The reader allows a gap between the '<' and the name.
                const auto gap = skipWhiteSpace (true);

                if (gap != Step::ok)
                    return gap == Step::end ? Step::noElement : gap;

                nameStart = pos;

                if (skipName() != Step::ok)
                    return Step::refused;

                if (pos == nameStart)
                    return Step::noElement;
            }

            if (depth > maxDepth)
                return refuse();

            for (;;)
            {
                const auto beforeAttribute = skipWhiteSpace (true);

                if (beforeAttribute != Step::ok)
                    return beforeAttribute;

                const auto c = at (0);

                if (c == '/' && at (1) == '>')
                {
                    pos += 2;
                    return Step::ok;
                }

                if (c == '>')
                {
                    ++pos;
                    return children (depth);
                }

                if (! isNameChar (c))
                    return Step::ok;

                if (skipName() != Step::ok)
                    return Step::refused;

                const auto beforeEquals = skipWhiteSpace (true);

                if (beforeEquals != Step::ok)
                    return beforeEquals;

                if (text[pos++] != '=')
                    return Step::ok;

                const auto beforeValue = skipWhiteSpace (true);

                if (beforeValue != Step::ok)
                    return beforeValue;

                if (at (0) != '"' && at (0) != '\'')
                    return Step::ok;

                const auto value = quotedValue();

                if (value != Step::ok)
                    return value;
            }
        }

        // readChildElements of the element at this depth.
        Step children (int depth)
        {
            for (;;)
            {
                bool skippedInstruction = false;
                const auto beforeChild = skipWhiteSpace (false, &skippedInstruction);

                if (beforeChild != Step::ok)
                    return beforeChild;

                // The reader goes back to the start of the white space to read text
                // there, stops at the instruction's '<' and starts over from the same
                // place: for ever.
                if (skippedInstruction && at (0) != '<')
                    return refuse();

                if (at (0) != '<')
                {
                    const auto run = textRun();

                    if (run != Step::ok)
                        return run;
                }
                else if (at (1) == '/')
                {
                    const auto close = find (">", pos);

                    if (close == length)
                        return Step::end;

                    pos = close + 1;
                    return Step::ok;
                }
                else
                {
                    const auto child = element (depth + 1);

                    if (child == Step::noElement)
                        return Step::ok;

                    if (child != Step::ok)
                        return child;
                }
            }
        }

        // The characters up to the next '<', with their entities.
        Step textRun()
        {
            for (;;)
            {
                if (pos >= length)
                    return Step::end;

                const auto c = at (0);

                if (c == '<')
                    return Step::ok;

                if (c != '&')
                    ++pos;
                else if (entity() != Step::ok)
                    return Step::refused;
            }
        }
    };
} // namespace

bool isSafeXmlText (const char* text, size_t numBytes, int maxDepth)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto length = static_cast<size_t> (std::find (bytes, bytes + numBytes, 0) - bytes);

    if (! isStrictUtf8 (bytes, length))
        return false;

    // DTDs, comments and CDATA are never part of a state this plug-in writes, and the
    // reader handles each of them apart from everything else: refused wherever they
    // stand, quoted values included.
    static constexpr char markupDeclaration[] = { '<', '!' };

    if (std::search (bytes, bytes + length, markupDeclaration, markupDeclaration + 2) != bytes + length)
        return false;

    return ReaderWalk (bytes, length, maxDepth).isSafe();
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
