/*
 * Serves a plug-in's host queries: its name, copied into the 128-character field, and new
 * messages, which stay owned here so their pointers remain valid.
 */
#include "HostApplication.h"

using namespace Steinberg;

namespace quorin::host
{
tresult PLUGIN_API HostApplication::getName (Vst::String128 nameOut)
{
    copyIntoField (name, nameOut, 128);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID classId, TUID interfaceId, void** obj)
{
    // A message is made only when both IDs are IMessage's; any other request gets nullptr and
    // kResultFalse.
    if (FUnknownPrivate::iidEqual (classId, Vst::IMessage::iid) && FUnknownPrivate::iidEqual (interfaceId, Vst::IMessage::iid))
    {
        messages.push_back (std::make_unique<HostMessage>());
        *obj = static_cast<Vst::IMessage*> (messages.back().get());
        return kResultOk;
    }

    *obj = nullptr;
    return kResultFalse;
}
} // namespace quorin::host
