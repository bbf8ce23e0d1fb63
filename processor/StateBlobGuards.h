#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// Checks on a stored state before the framework's readers see it. A host hands
// back whatever its project file holds, and those readers trust their input in
// ways that a damaged or hostile blob turns into a crash or a non-finite value.
namespace StateBlobGuards
{
    // Deep enough for anything a future version might nest in its state; ours is two levels.
    constexpr int maxXmlDepth = 32;

    // True when the framework's XML reader can be trusted with the text (the first
    // numBytes bytes, or up to a zero byte): a well-formed XML 1.0 document, judged
    // by a conforming parser, since the reader itself checks neither end tags,
    // quotes nor duplicate attributes and builds a different tree from a text that
    // breaks them. On top of XML's rules it refuses what the reader reads otherwise
    // than XML does or never finishes: a byte order mark or an encoding other than
    // UTF-8, "<!" constructs (DTD, comment, CDATA: never part of a state this
    // plug-in writes), names outside ASCII, a raw tab, line feed or carriage return
    // inside an attribute value, character references with more digits than the
    // reader takes, text after a processing instruction inside an element, and
    // elements nested deeper than maxDepth (the reader recurses once per level).
    bool isSafeXmlText (const char* text, size_t numBytes, int maxDepth);

    // The value to store in place of a parameter's "value" text, or nothing when
    // the framework reads the text safely. Text that reads as not-a-number is
    // treated like text that holds no number (0); text that reads beyond the
    // float range, infinities included, is limited to the range's ends.
    std::optional<double> replacementForValueText (const juce::String& text, juce::Range<float> range);
} // namespace StateBlobGuards
