#pragma once

#include "HostMessage.h"
#include "../common/Vst3HostObject.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <memory>
#include <string>
#include <vector>

namespace quorin::host
{
// The host context a DAW hands to the plug-in's objects: its name (which
// fills the 128-character field without a terminator when it is that long)
// and the messages the plug-in asks for, which it keeps until it goes.
class HostApplication : public quorin::test::Vst3HostObject<Steinberg::Vst::IHostApplication>
{
public:
    explicit HostApplication (std::u16string nameIn = u"Quorin Test Host") : name (std::move (nameIn)) {}

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 nameOut) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId, void** obj) override;

    // The message the plug-in asked for last; nullptr before the first.
    HostMessage* lastMessage() const { return messages.empty() ? nullptr : messages.back().get(); }

private:
    std::u16string name;
    std::vector<std::unique_ptr<HostMessage>> messages;
};
} // namespace quorin::host
