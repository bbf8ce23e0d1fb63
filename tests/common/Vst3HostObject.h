#pragma once

#include <pluginterfaces/base/funknown.h>

namespace quorin::test
{
// The SDK's interfaces are COM-style: no virtual destructors, lifetime through
// release(). Objects of this kind are never deleted through an interface pointer.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// A host-side object behind one VST3 interface, owned by a test host that
// outlives every reference the plug-in takes to it, so its reference count is
// moot.
template <typename Interface>
class Vst3HostObject : public Interface
{
public:
    virtual ~Vst3HostObject() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        QUERY_INTERFACE (requested, obj, Steinberg::FUnknown::iid, Interface)
        QUERY_INTERFACE (requested, obj, Interface::iid, Interface)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
} // namespace quorin::test
