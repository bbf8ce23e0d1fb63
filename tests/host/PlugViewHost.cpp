/*
 * Plays a DAW's part for editor views using only the SDK's interfaces. RawModule dlopens the
 * bundle's binary, calls ModuleEntry and holds the factory. RawInstance makes the factory's first
 * class as the audio component and creates the controller that component names. It initialises
 * both, connects them both ways, and can end them in either order while a view lives on.
 * ViewWindow embeds a view in a desktop window and acts as its IPlugFrame. It also runs the view's
 * file-descriptor and timer requests on JUCE's message loop.
 */
#include "PlugViewHost.h"
#include "HostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

using namespace Steinberg;

namespace quorin::host
{
RawModule::RawModule()
{
    const auto binary = bundleFile().getChildFile ("Contents/x86_64-linux/Quorin FX.so");
    handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        ADD_FAILURE() << dlerror();
        return;
    }

    auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
    // ModuleEntry gets the dlopen handle. The factory is fetched only if entry succeeds, and a
    // missing entry point counts as a failure.
    entered = moduleEntry != nullptr && moduleEntry (handle);

    if (entered && getFactory != nullptr)
        pluginFactory = owned (getFactory());

    if (pluginFactory == nullptr)
        ADD_FAILURE() << "the module gave no factory";
}

RawModule::~RawModule()
{
    // Teardown mirrors setup: the factory goes first, ModuleExit runs only if ModuleEntry
    // succeeded, and the library is closed last.
    pluginFactory = nullptr;

    if (entered)
        if (auto* moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
            moduleExit();

    if (handle != nullptr)
        dlclose (handle);
}

RawInstance::RawInstance (const RawModule& module)
{
    auto* factory = module.factory();

    if (factory == nullptr)
        return;

    // The first class is the audio component; it names its controller's class.
    PClassInfo info {};
    void* object = nullptr;

    if (factory->getClassInfo (0, &info) != kResultOk
        || factory->createInstance (info.cid, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
    {
        ADD_FAILURE() << "the factory made no audio component";
        return;
    }

    component = owned (static_cast<Vst::IComponent*> (object));
    TUID controllerId {};
    object = nullptr;

    // The component is initialised with no host context before it is asked for its controller's
    // class. A failure here leaves the component set but no controller.
    if (component->initialize (nullptr) != kResultOk
        || component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, &object) != kResultOk || object == nullptr)
    {
        ADD_FAILURE() << "the factory made no edit controller";
        return;
    }

    editController = owned (static_cast<Vst::IEditController*> (object));
    // FUnknownPtr asks each object for IConnectionPoint. Either may come back null, which the
    // check below catches.
    componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component.get());
    controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (editController.get());

    if (editController->initialize (nullptr) != kResultOk || componentPoint == nullptr || controllerPoint == nullptr
        || componentPoint->connect (controllerPoint) != kResultOk || controllerPoint->connect (componentPoint) != kResultOk)
    {
        ADD_FAILURE() << "the component and the controller did not connect";
        // After a failed connection the controller is dropped, so controller() reports nullptr.
        // The component stays and is still ended by the destructor.
        editController = nullptr;
    }
}

IPtr<IPlugView> RawInstance::createView() const
{
    if (editController == nullptr)
        return {};

    // owned takes over the reference that createView returns; a null view gives an empty pointer.
    return owned (editController->createView (Vst::ViewType::kEditor));
}

void RawInstance::disconnect()
{
    // Disconnects in both directions only when both points exist, then clears them, so a second
    // call does nothing.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    componentPoint = nullptr;
    controllerPoint = nullptr;
}

void RawInstance::endController (bool terminate)
{
    // Disconnecting first means the other object is never left connected to one that has been
    // terminated.
    disconnect();

    if (editController != nullptr && terminate)
        editController->terminate();

    editController = nullptr;
}

void RawInstance::endComponent (bool terminate)
{
    disconnect();

    if (component != nullptr && terminate)
        component->terminate();

    component = nullptr;
}

void RawInstance::end (EndOrder order, bool terminate)
{
    if (order == EndOrder::controllerFirst)
    {
        endController (terminate);
        endComponent (terminate);
    }
    else
    {
        endComponent (terminate);
        endController (terminate);
    }
}

// Calls a plug-in's timer handler as often as it asked, on the message loop.
struct ViewWindow::TimerCaller : juce::Timer
{
    // The timer starts in the constructor and stops in the destructor, so erasing a TimerCaller
    // from timers stops its calls.
    TimerCaller (Linux::ITimerHandler& h, int milliseconds) : handler (h) { startTimer (milliseconds); }
    ~TimerCaller() override { stopTimer(); }
    void timerCallback() override { handler.onTimer(); }

    Linux::ITimerHandler& handler;
};

ViewWindow::ViewWindow()
{
    window.setSize (100, 100);
    // Adding the window to the desktop gives it a native peer, so attach has a window handle to
    // embed into.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
}

ViewWindow::~ViewWindow()
{
    detach();

    for (const auto& entry : handlers)
        juce::LinuxEventLoop::unregisterFdCallback (entry.first);
}

tresult ViewWindow::attach (IPlugView& newView)
{
    detach();
    view = &newView;
    view->setFrame (this);
    const auto result = view->attached (window.getWindowHandle(), kPlatformTypeX11EmbedWindowID);
    // Only kResultTrue counts as attached, so detach calls removed only on a view that accepted
    // the window.
    attached = result == kResultTrue;
    return result;
}

void ViewWindow::detach()
{
    if (view == nullptr)
        return;

    if (attached)
        view->removed();

    view->setFrame (nullptr);
    view = nullptr;
    attached = false;
}

tresult ViewWindow::queryInterface (const TUID requested, void** obj)
{
    QUERY_INTERFACE (requested, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE (requested, obj, IPlugFrame::iid, IPlugFrame)
    QUERY_INTERFACE (requested, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

tresult ViewWindow::resizeView (IPlugView* requesting, ViewRect* newSize)
{
    if (requesting == nullptr || newSize == nullptr)
        return kInvalidArgument;

    // Sizes below 1 are raised to 1, so a request of 0 × 300 sets the window to 1 × 300.
    window.setSize (std::max (1, newSize->getWidth()), std::max (1, newSize->getHeight()));
    return kResultTrue;
}

tresult ViewWindow::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    // Each descriptor gets one JUCE callback, registered when its first handler arrives. Later
    // handlers on the same descriptor only join its list.
    auto& forFd = handlers[fd];

    if (forFd.empty())
        juce::LinuxEventLoop::registerFdCallback (fd, [this] (int ready)
        {
            // A handler may unregister itself from within its call.
            const auto current = handlers[ready];

            for (auto* h : current)
                h->onFDIsSet (ready);
        });

    forFd.push_back (handler);
    return kResultTrue;
}

tresult ViewWindow::unregisterEventHandler (Linux::IEventHandler* handler)
{
    for (auto entry = handlers.begin(); entry != handlers.end();)
    {
        auto& forFd = entry->second;
        // The handler is removed from every descriptor, and a descriptor left with none has its
        // JUCE callback dropped. An unknown handler is ignored, and the answer is always
        // kResultTrue.
        forFd.erase (std::remove (forFd.begin(), forFd.end(), handler), forFd.end());

        if (forFd.empty())
        {
            juce::LinuxEventLoop::unregisterFdCallback (entry->first);
            entry = handlers.erase (entry);
        }
        else
        {
            ++entry;
        }
    }

    return kResultTrue;
}

tresult ViewWindow::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    timers.push_back (std::make_unique<TimerCaller> (*handler, static_cast<int> (milliseconds)));
    return kResultTrue;
}

tresult ViewWindow::unregisterTimer (Linux::ITimerHandler* handler)
{
    // Every timer for that handler is removed, whatever interval it was registered with.
    timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return &t->handler == handler; }),
                  timers.end());
    return kResultTrue;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Point<int> viewSize (IPlugView& view)
{
    ViewRect rect;

    if (view.getSize (&rect) != kResultTrue)
        return {};

    return { rect.getWidth(), rect.getHeight() };
}
} // namespace quorin::host
