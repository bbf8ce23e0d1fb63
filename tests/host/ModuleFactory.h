#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

// New objects from the factory of the module a hosted instance was loaded
// from, made as a DAW makes them, for calls that the framework's hosting
// class never makes itself.
namespace quorin::host
{
    class ModuleFactory
    {
    public:
        // Holds the module loaded for the instance, so that it stays while this
        // factory lives; every object made must go before the factory does.
        explicit ModuleFactory (juce::AudioPluginInstance& loadedInstance);
        ~ModuleFactory();

        ModuleFactory (const ModuleFactory&) = delete;
        ModuleFactory& operator= (const ModuleFactory&) = delete;

        // Not yet initialised; nullptr (and the current test failed) when none was made.
        Steinberg::IPtr<Steinberg::Vst::IComponent> createComponent();
        Steinberg::IPtr<Steinberg::Vst::IEditController> createController();

    private:
        void* createOfCategory (const char* category, const Steinberg::TUID iid);

        void* module = nullptr;
        Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    };
} // namespace quorin::host
