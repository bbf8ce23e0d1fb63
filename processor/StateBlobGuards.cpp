#include "StateBlobGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace StateBlobGuards
{
namespace
{
    // Every multi-byte character complete: the framework steps over a lead byte
    // and the bytes it announces without looking at them, so a cut or malformed
    // character would swallow a '<' (and its view of the nesting would differ
    // from ours) or step past the end of the text.
    bool isWholeUtf8 (const unsigned char* text, size_t numBytes)
    {
        for (size_t i = 0; i < numBytes;)
        {
            const auto lead = text[i++];
            const size_t extra = lead < 0x80 ? 0 : lead < 0xc0 ? 4 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : lead < 0xf8 ? 3 : 4;

            if (extra > 3 || numBytes - i < extra)
                return false;

            for (const auto last = i + extra; i < last; ++i)
                if ((text[i] & 0xc0) != 0x80)
                    return false;
        }

        return true;
    }

    size_t find (const unsigned char* text, size_t numBytes, size_t from, const char* what)
    {
        const auto* end = text + numBytes;
        const auto* found = std::search (text + from, end, what, what + std::strlen (what));
        return found == end ? numBytes : static_cast<size_t> (found - text);
    }
} // namespace

bool isSafeXmlText (const char* text, size_t numBytes, int maxDepth)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto length = static_cast<size_t> (std::find (bytes, bytes + numBytes, 0) - bytes);

    if (! isWholeUtf8 (bytes, length))
        return false;

    // Mirrors how the reader walks the text: quoted attribute values may hold any
    // character, "/>" closes the tag it ends, "</" closes an element and
    // "<?...?>" is skipped. Anywhere the two walks could part, ours counts more
    // levels, never fewer.
    int depth = 0;
    bool inTag = false;
    unsigned char quote = 0;

    for (size_t i = 0; i < length; ++i)
    {
        const auto c = bytes[i];
        const auto next = i + 1 < length ? bytes[i + 1] : 0;

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (inTag)
        {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                inTag = false;
            else if (c == '/' && next == '>')
            {
                depth = std::max (0, depth - 1);
                inTag = false;
                ++i;
            }
        }
        else if (c == '<')
        {
            if (next == '!')
                return false;

            if (next == '?' || next == '/')
            {
                i = find (bytes, length, i + 2, next == '?' ? "?>" : ">");

                if (i == length)
                    return next == '/';

                if (next == '/')
                    depth = std::max (0, depth - 1);
                else
                    ++i;
            }
            else
            {
                if (++depth > maxDepth)
                    return false;

                inTag = true;
            }
        }
    }

    return true;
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
