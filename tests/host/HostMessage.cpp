/*
 * Implements the host's attribute list and message. Ints and strings live in maps keyed by
 * attribute ID, getString copies out through copyIntoField, and floats and binaries are refused.
 */
#include "HostMessage.h"

#include <algorithm>

using namespace Steinberg;

namespace quorin::host
{
void copyIntoField (const std::u16string& source, Vst::TChar* field, size_t fieldLength)
{
    // At most fieldLength characters are copied. For example, 5 characters into a 3-character
    // field copies 3 and writes no zero, while into an 8-character field it copies 5 and sets
    // field[5] to 0.
    const auto count = std::min (source.size(), fieldLength);
    std::copy_n (source.data(), count, field);

    if (count < fieldLength)
        field[count] = 0;
}

tresult PLUGIN_API HostAttributeList::setInt (AttrID id, int64 value)
{
    ints[id] = value;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getInt (AttrID id, int64& value)
{
    const auto found = ints.find (id);

    if (found == ints.end())
        return kResultFalse;

    value = found->second;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setString (AttrID id, const Vst::TChar* string)
{
    // A null string is stored as empty rather than refused.
    strings[id] = string != nullptr ? std::u16string (reinterpret_cast<const char16_t*> (string)) : std::u16string();
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const auto found = strings.find (id);

    if (found == strings.end() || string == nullptr)
        return kResultFalse;

    // The byte size becomes a count of two-byte TChars, so 256 bytes gives a 128-character field.
    copyIntoField (found->second, string, sizeInBytes / sizeof (Vst::TChar));
    return kResultOk;
}

HostMessage::HostMessage (std::string idIn, bool withAttributes)
    : id (std::move (idIn)), hasAttributes (withAttributes)
{
}

Vst::IAttributeList* PLUGIN_API HostMessage::getAttributes()
{
    return hasAttributes ? &attributes : nullptr;
}
} // namespace quorin::host
