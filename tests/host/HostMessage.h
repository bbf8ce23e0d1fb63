#pragma once

#include "../common/Vst3HostObject.h"

#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <map>
#include <optional>
#include <string>

namespace quorin::host
{
// A host's attribute list. A string that does not fit the caller's field
// fills it without a terminating zero, as a careless host copies it.
class HostAttributeList : public quorin::test::Vst3HostObject<Steinberg::Vst::IAttributeList>
{
public:
    std::map<std::string, Steinberg::int64> ints;
    std::map<std::string, std::u16string> strings;

    Steinberg::tresult PLUGIN_API setInt (AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt (AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat (AttrID, double) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getFloat (AttrID, double&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override;
    Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary (AttrID, const void*, Steinberg::uint32) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getBinary (AttrID, const void*&, Steinberg::uint32&) override { return Steinberg::kResultFalse; }
};

// A host's message; one made without attributes answers none.
class HostMessage : public quorin::test::Vst3HostObject<Steinberg::Vst::IMessage>
{
public:
    explicit HostMessage (std::string idIn = {}, bool withAttributes = true);

    Steinberg::FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID (Steinberg::FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override;

    HostAttributeList attributes;

private:
    std::string id;
    bool hasAttributes;
};

// Copies a host string into a plug-in's field as a careless host does: no
// terminating zero when the string fills the field.
void copyIntoField (const std::u16string& source, Steinberg::Vst::TChar* field, size_t fieldLength);
} // namespace quorin::host
