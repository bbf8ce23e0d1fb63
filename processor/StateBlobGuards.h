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
    // numBytes bytes, or up to a zero byte): strict UTF-8, no "<!" construct (DTD,
    // comment, CDATA: never part of a state this plug-in writes), only the entities
    // the framework's writer produces, and elements nested no deeper than maxDepth
    // as the reader itself would nest them. The reader recurses once per level, so a
    // deep text overflows the stack; anything whose nesting cannot be vouched for
    // is refused.
    bool isSafeXmlText (const char* text, size_t numBytes, int maxDepth);

    // The value to store in place of a parameter's "value" text, or nothing when
    // the framework reads the text safely. Text that reads as not-a-number is
    // treated like text that holds no number (0); text that reads beyond the
    // float range, infinities included, is limited to the range's ends.
    std::optional<double> replacementForValueText (const juce::String& text, juce::Range<float> range);
} // namespace StateBlobGuards
