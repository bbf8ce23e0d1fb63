/*
 * Reaches the plug-in factory of the module a hosted instance came from. It reopens that module by
 * path, calls its GetPluginFactory, and makes new components and controllers by scanning the
 * factory's classes for a category. The destructor drops the factory reference first and the extra
 * module reference after it.
 */
#include "ModuleFactory.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

using namespace Steinberg;

namespace quorin::host
{
ModuleFactory::ModuleFactory (juce::AudioPluginInstance& loadedInstance)
{
    const auto binary = bundleFile().getChildFile ("Contents/x86_64-linux/Quorin FX.so");

    // The module the instance was loaded from, with one more reference.
    module = getIComponent (loadedInstance) != nullptr
               ? dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)
               : nullptr;

    // module is nullptr when the instance is not VST3, so dlopen was skipped, or when RTLD_NOLOAD
    // finds the library not already loaded.
    if (module == nullptr)
    {
        ADD_FAILURE() << "the hosted instance's module is not loaded";
        return;
    }

    auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (module, "GetPluginFactory"));
    factory = owned (getFactory != nullptr ? getFactory() : nullptr);

    if (factory == nullptr)
        ADD_FAILURE() << "the module has no factory";
}

ModuleFactory::~ModuleFactory()
{
    // The factory is released before dlclose, since its code lives in the module.
    factory = nullptr;

    if (module != nullptr)
        dlclose (module);
}

void* ModuleFactory::createOfCategory (const char* category, const TUID iid)
{
    // Returns the first class of the category that yields the interface. With no factory the loop
    // never runs and the test fails.
    for (int32 i = 0, n = factory != nullptr ? factory->countClasses() : 0; i < n; ++i)
    {
        PClassInfo info {};
        void* object = nullptr;

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0
            && factory->createInstance (info.cid, iid, &object) == kResultOk)
            return object;
    }

    ADD_FAILURE() << "the module made no " << category;
    return nullptr;
}

IPtr<Vst::IComponent> ModuleFactory::createComponent()
{
    return owned (static_cast<Vst::IComponent*> (createOfCategory (kVstAudioEffectClass, Vst::IComponent::iid)));
}

IPtr<Vst::IEditController> ModuleFactory::createController()
{
    return owned (static_cast<Vst::IEditController*> (createOfCategory (kVstComponentControllerClass, Vst::IEditController::iid)));
}
} // namespace quorin::host
