#pragma once

#include "../common/Vst3HostObject.h"

#include <pluginterfaces/vst/ivstmessage.h>

namespace quorin::host
{
// What most DAWs connect the component and the controller to instead of each
// other: a host object that passes each message on to the other side. One
// without another side keeps the messages to itself.
class ConnectionProxy : public quorin::test::Vst3HostObject<Steinberg::Vst::IConnectionPoint>
{
public:
    explicit ConnectionProxy (Steinberg::Vst::IConnectionPoint* otherSide) : target (otherSide) {}

    Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint*) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override
    {
        lastAnswer = target != nullptr ? target->notify (message) : Steinberg::kResultOk;
        return lastAnswer;
    }

    // What the other side answered the last message passed on.
    Steinberg::tresult lastAnswer = Steinberg::kNotInitialized;

private:
    Steinberg::Vst::IConnectionPoint* target;
};
} // namespace quorin::host
