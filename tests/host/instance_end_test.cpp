// The audio component and the edit controller of one instance end in either
// order, as DAWs end them, and what the one left behind does afterwards
// reaches nothing of the one gone. The AddressSanitizer build shows any use of
// freed memory.
#include "PlugViewHost.h"
#include "../common/StoredStateBytes.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

using namespace quorin::host;
using namespace quorin::test;
using Steinberg::kResultOk;

namespace
{
// The controller's Bypass parameter; kNoParamId (and the test failed) when it has none.
Steinberg::Vst::ParamID bypassId (Steinberg::Vst::IEditController& controller)
{
    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info {};

        if (controller.getParameterInfo (i, info) == kResultOk && (info.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0)
            return info.id;
    }

    ADD_FAILURE() << "no Bypass parameter";
    return Steinberg::Vst::kNoParamId;
}
} // namespace

TEST (InstanceEnd, EitherObjectMayGoFirst)
{
    struct Case
    {
        const char* label;
        bool controllerFirst;
        bool terminate;
    };

    const Case cases[] = {
        { "the controller goes first, terminated",     true,  true },
        { "the controller goes first, not terminated", true,  false },
        { "the component goes first, terminated",      false, true },
    };

    RawModule module;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RawInstance instance { module };
        ASSERT_NE (instance.controller(), nullptr);
        const auto bypass = bypassId (*instance.controller());

        if (c.controllerFirst)
        {
            instance.endController (c.terminate);

            // Restores that switch Bypass on and off, which the processor announces.
            for (const bool on : { true, false, true })
            {
                auto blob = withTrailer (framedXml (defaultStateXml), on);
                Steinberg::MemoryStream stream (blob.getData(), static_cast<Steinberg::TSize> (blob.getSize()));
                EXPECT_EQ (instance.audioComponent()->setState (&stream), kResultOk);
            }

            instance.endComponent (c.terminate);
        }
        else
        {
            instance.endComponent (c.terminate);

            for (const double on : { 1.0, 0.0 })
                instance.controller()->setParamNormalized (bypass, on);

            instance.endController (c.terminate);
        }
    }
}
