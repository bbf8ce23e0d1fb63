// The connection between the audio component and the edit controller, made as
// DAWs make it, directly or through host proxies, and messages a host gets
// wrong: none, without attributes, with another name, or naming no live
// controller of this module. The component takes only a controller this module
// made that still lives and has no other component; everything else is refused
// with an error code. The AddressSanitizer build shows a use of a controller
// that is gone.
#include "ConnectionProxy.h"
#include "HostApplication.h"
#include "HostedPlugin.h"
#include "ModuleFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace quorin::host;
using namespace Steinberg;

namespace
{
constexpr auto controllerMessage = "JuceVST3EditController";

// A component and a controller of the module, both initialised with the
// host's context, as a DAW makes them; not yet connected.
struct RawPlugin
{
    RawPlugin (ModuleFactory& factory, HostApplication& host)
        : component (factory.createComponent()),
          controller (factory.createController())
    {
        if (component == nullptr || controller == nullptr)
            return;

        EXPECT_EQ (component->initialize (&host), kResultOk);
        EXPECT_EQ (controller->initialize (&host), kResultOk);
        componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component.get());
        controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller.get());
        EXPECT_NE (componentPoint, nullptr);
        EXPECT_NE (controllerPoint, nullptr);
    }

    ~RawPlugin()
    {
        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();
    }

    // The controller's parameters come from the processor it was connected to.
    bool controllerHasProcessor() const { return controller->getParameterCount() > 0; }

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
};

// The number by which a controller names itself to its component, as it
// writes it into its message through a proxy.
int64 sentNumber (RawPlugin& plugin, HostApplication& host)
{
    ConnectionProxy keeper (nullptr);
    plugin.controllerPoint->connect (&keeper);
    plugin.controllerPoint->disconnect (&keeper);
    auto* message = host.lastMessage();
    return message != nullptr ? message->attributes.ints[controllerMessage] : 0;
}

// Connects the two through proxies, as most DAWs do; true when the component
// took the controller's message.
bool connectThroughProxies (RawPlugin& plugin, ConnectionProxy& toController, ConnectionProxy& toComponent)
{
    return plugin.componentPoint->connect (&toController) == kResultOk
        && plugin.controllerPoint->connect (&toComponent) == kResultOk
        && toComponent.lastAnswer == kResultOk;
}
} // namespace

TEST (Connection, ControllerFindsItsProcessorDirectlyAndThroughProxies)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ModuleFactory factory (*plugin);
    HostApplication host;

    {
        SCOPED_TRACE ("directly");
        RawPlugin raw (factory, host);
        ASSERT_NE (raw.controllerPoint, nullptr);
        EXPECT_EQ (raw.componentPoint->connect (raw.controllerPoint), kResultOk);
        EXPECT_EQ (raw.controllerPoint->connect (raw.componentPoint), kResultOk);
        EXPECT_TRUE (raw.controllerHasProcessor());
        raw.controllerPoint->disconnect (raw.componentPoint);
        raw.componentPoint->disconnect (raw.controllerPoint);
    }

    {
        SCOPED_TRACE ("through proxies");
        RawPlugin raw (factory, host);
        ASSERT_NE (raw.controllerPoint, nullptr);
        ConnectionProxy toController (raw.controllerPoint), toComponent (raw.componentPoint);
        EXPECT_TRUE (connectThroughProxies (raw, toController, toComponent));
        EXPECT_TRUE (raw.controllerHasProcessor());
        raw.controllerPoint->disconnect (&toComponent);
        raw.componentPoint->disconnect (&toController);
    }
}

TEST (Connection, ComponentRefusesMessagesItCannotTrust)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ModuleFactory factory (*plugin);
    HostApplication host;

    // A controller already connected to a component of its own, and one that is gone.
    RawPlugin other (factory, host);
    ASSERT_NE (other.controllerPoint, nullptr);
    ConnectionProxy toOtherController (other.controllerPoint), toOtherComponent (other.componentPoint);
    ASSERT_TRUE (connectThroughProxies (other, toOtherController, toOtherComponent));
    const auto boundController = sentNumber (other, host);

    int64 goneController = 0;
    {
        RawPlugin gone (factory, host);
        ASSERT_NE (gone.controllerPoint, nullptr);
        goneController = sentNumber (gone, host);
    }

    HostMessage notAController;

    const auto carrying = [] (int64 number, const char* id = controllerMessage)
    {
        return [number, id] (HostMessage& message)
        {
            message.setMessageID (id);
            message.attributes.ints[controllerMessage] = number;
        };
    };

    struct Case
    {
        const char* label;
        bool noMessage, noAttributes;
        std::function<void (HostMessage&)> fill;
    };

    const Case cases[] = {
        { "no message", true, false, {} },
        { "a message without attributes", false, true, [] (HostMessage& m) { m.setMessageID (controllerMessage); } },
        { "the right name without a number", false, false, [] (HostMessage& m) { m.setMessageID (controllerMessage); } },
        { "another name with a live controller's number", false, false, carrying (boundController, "TextMessage") },
        { "zero", false, false, carrying (0) },
        { "the address of no object", false, false, carrying (0x1000) },
        { "the address of a host object", false, false, carrying ((int64) reinterpret_cast<std::intptr_t> (&notAController)) },
        { "a controller that is gone", false, false, carrying (goneController) },
        { "a controller connected to another component", false, false, carrying (boundController) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RawPlugin raw (factory, host);
        ASSERT_NE (raw.componentPoint, nullptr);

        HostMessage message ({}, ! c.noAttributes);

        if (c.fill)
            c.fill (message);

        EXPECT_NE (raw.componentPoint->notify (c.noMessage ? nullptr : &message), kResultOk);

        // The component is still free for its own controller, and the other
        // controller still has its own processor.
        ConnectionProxy toController (raw.controllerPoint), toComponent (raw.componentPoint);
        EXPECT_TRUE (connectThroughProxies (raw, toController, toComponent));
        EXPECT_TRUE (raw.controllerHasProcessor());
        EXPECT_TRUE (other.controllerHasProcessor());
        raw.controllerPoint->disconnect (&toComponent);
        raw.componentPoint->disconnect (&toController);
    }

    other.controllerPoint->disconnect (&toOtherComponent);
    other.componentPoint->disconnect (&toOtherController);
}

// A host that connects a controller to itself or to another controller, or
// sends it a text message without attributes, gets an answer, not a crash.
TEST (Connection, ControllerRefusesWhatIsNoComponent)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ModuleFactory factory (*plugin);
    HostApplication host;

    {
        SCOPED_TRACE ("connected to itself");
        RawPlugin raw (factory, host);
        ASSERT_NE (raw.controllerPoint, nullptr);
        EXPECT_NE (raw.controllerPoint->connect (raw.controllerPoint), kResultOk);
        EXPECT_FALSE (raw.controllerHasProcessor());

        // It can still be connected to its component.
        ConnectionProxy toController (raw.controllerPoint), toComponent (raw.componentPoint);
        EXPECT_TRUE (connectThroughProxies (raw, toController, toComponent));
        EXPECT_TRUE (raw.controllerHasProcessor());
        raw.controllerPoint->disconnect (&toComponent);
        raw.componentPoint->disconnect (&toController);
    }

    {
        SCOPED_TRACE ("connected to another controller");
        RawPlugin first (factory, host), second (factory, host);
        ASSERT_NE (first.controllerPoint, nullptr);
        ASSERT_NE (second.controllerPoint, nullptr);
        first.controllerPoint->connect (second.controllerPoint);
        EXPECT_FALSE (first.controllerHasProcessor());
        EXPECT_FALSE (second.controllerHasProcessor());
        first.controllerPoint->disconnect (second.controllerPoint);
    }

    {
        SCOPED_TRACE ("a text message without attributes");
        RawPlugin raw (factory, host);
        ASSERT_NE (raw.controllerPoint, nullptr);
        HostMessage message ("TextMessage", false);
        EXPECT_NE (raw.controllerPoint->notify (&message), kResultOk);
        EXPECT_NE (raw.controllerPoint->notify (nullptr), kResultOk);
    }
}
