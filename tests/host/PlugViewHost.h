#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <map>
#include <memory>
#include <vector>

// A DAW's side of the plug-in's views, on the SDK's interfaces alone: the
// instance's two objects, which the host may end while a view lives on, and
// the host window that a view is embedded in.
namespace quorin::host
{
    // The module opened as a DAW opens it (dlopen, ModuleEntry), with one
    // factory. It must outlive everything made from it.
    class RawModule
    {
    public:
        RawModule();
        ~RawModule();

        RawModule (const RawModule&) = delete;
        RawModule& operator= (const RawModule&) = delete;

        // nullptr (and the current test failed) when the module did not open.
        Steinberg::IPluginFactory* factory() const { return pluginFactory.get(); }

    private:
        void* handle = nullptr;
        bool entered = false;
        Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory;
    };

    // One plug-in instance as a DAW holds it: an audio component and an edit
    // controller from the factory, initialised and connected to each other.
    class RawInstance
    {
    public:
        explicit RawInstance (const RawModule&);
        ~RawInstance() { end (EndOrder::controllerFirst, true); }

        RawInstance (const RawInstance&) = delete;
        RawInstance& operator= (const RawInstance&) = delete;

        // nullptr (and the current test failed) when it could not be made.
        Steinberg::Vst::IEditController* controller() const { return editController.get(); }
        Steinberg::Vst::IComponent* audioComponent() const { return component.get(); }

        // A new editor view from the controller; empty when it makes none.
        Steinberg::IPtr<Steinberg::IPlugView> createView() const;

        enum class EndOrder { controllerFirst, componentFirst };

        // Ends the instance as a DAW does when the track goes: disconnects the
        // two objects, terminates them (unless told not to) and lets go of them.
        // Views made from it may live on.
        void end (EndOrder, bool terminate);

        // The same for one of the two objects alone (both are disconnected first).
        void endController (bool terminate);
        void endComponent (bool terminate);

    private:
        void disconnect();

        Steinberg::IPtr<Steinberg::Vst::IComponent> component;
        Steinberg::IPtr<Steinberg::Vst::IEditController> editController;
        Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;
    };

    // The SDK's interfaces have no virtual destructors; this object is never
    // deleted through one of them.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

    // A host's window for one view: a window on the display to embed it in,
    // and the frame through which the view asks to be resized and finds the
    // host's run loop, which is the test's own message loop.
    class ViewWindow : public Steinberg::IPlugFrame,
                       public Steinberg::Linux::IRunLoop
    {
    public:
        ViewWindow();
        virtual ~ViewWindow();

        ViewWindow (const ViewWindow&) = delete;
        ViewWindow& operator= (const ViewWindow&) = delete;

        // Sets this window as the view's frame and embeds the view; the view's answer.
        Steinberg::tresult attach (Steinberg::IPlugView&);

        // Takes the view out of the window again (removed, then no frame).
        void detach();

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void**) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView*, Steinberg::ViewRect*) override;

        Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override;
        Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler*) override;
        Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override;
        Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override;

    private:
        struct TimerCaller;

        juce::Component window;
        Steinberg::IPlugView* view = nullptr;
        bool attached = false;
        std::map<Steinberg::Linux::FileDescriptor, std::vector<Steinberg::Linux::IEventHandler*>> handlers;
        std::vector<std::unique_ptr<TimerCaller>> timers;
    };

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

    // Lets the host's message loop run, which also runs the plug-in's.
    void runMessageLoop (int milliseconds);

    // The size that the view reports, as width × height; 0 × 0 when it reports none.
    juce::Point<int> viewSize (Steinberg::IPlugView&);
} // namespace quorin::host
