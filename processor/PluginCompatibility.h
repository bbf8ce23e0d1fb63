#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

// The compatibility interface of newer VST3 SDKs, which the SDK bundled with
// the framework predates. A host asks the factory's compatibility class for it
// to learn which older plug-ins this one replaces; the ID must be the SDK's.

// The category of the factory class that hands the interface out.
#ifndef kPluginCompatibilityClass
 #define kPluginCompatibilityClass "Plugin Compatibility Class"
#endif

// Like every SDK interface, it is released through its reference count, never
// deleted through a base pointer: no virtual destructor.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace Steinberg
{
// The FUID object itself is defined in one unit with DEF_CLASS_IID; elsewhere
// IPluginCompatibility_iid serves.
class IPluginCompatibility : public FUnknown
{
public:
    // Writes UTF-8 JSON: an array of the classes that replace older ones.
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID (IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)
} // namespace Steinberg

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
