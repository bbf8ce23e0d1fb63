// Strings a host hands over in fixed-size fields, which a careless host fills
// to the end without a terminating zero: its own name, a channel's name and
// the text of a message. The client must read each within its field; the
// AddressSanitizer build shows a read past it.
#include "HostApplication.h"
#include "HostMessage.h"
#include "HostedPlugin.h"
#include "ModuleFactory.h"
#include "RawHostCalls.h"

#include <pluginterfaces/vst/ivstchannelcontextinfo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorin::host;
using namespace Steinberg;

namespace
{
struct Length
{
    const char* label;
    std::u16string text;
};

std::u16string letters (size_t count)
{
    return std::u16string (count, u'x');
}

// Lengths around a field of the given size, and a character whose UTF-16 pair
// the field's end cuts in two.
std::vector<Length> lengthsAround (size_t field)
{
    return { { "one short of the field", letters (field - 1) },
             { "the whole field", letters (field) },
             { "longer than the field", letters (field + 100) },
             { "a pair cut by the field's end", letters (field - 1) + u"\U0001F600" } };
}
} // namespace

TEST (HostStrings, HostNameIsReadWithinItsField)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ModuleFactory factory (*plugin);

    for (const auto& length : lengthsAround (128))
    {
        SCOPED_TRACE (length.label);
        HostApplication host (length.text);
        const auto controller = factory.createController();
        ASSERT_NE (controller, nullptr);
        EXPECT_EQ (controller->initialize (&host), kResultOk);
        controller->terminate();
    }
}

TEST (HostStrings, ChannelNameIsReadWithinItsField)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& length : lengthsAround (128))
    {
        SCOPED_TRACE (length.label);
        // Only a controller that reaches a processor passes the name on, so it is connected.
        const ConnectedController controller (*plugin);
        ASSERT_NE (controller.get(), nullptr);
        FUnknownPtr<Vst::ChannelContext::IInfoListener> listener (controller.get());
        ASSERT_NE (listener, nullptr);

        HostAttributeList channel;
        channel.strings[Vst::ChannelContext::kChannelNameKey] = length.text;
        EXPECT_EQ (listener->setChannelContextInfos (&channel), kResultOk);
    }
}

TEST (HostStrings, TextMessageIsReadWithinItsField)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ModuleFactory factory (*plugin);
    HostApplication host;
    const auto controller = factory.createController();
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (controller->initialize (&host), kResultOk);
    FUnknownPtr<Vst::IConnectionPoint> point (controller.get());
    ASSERT_NE (point, nullptr);

    for (const auto& length : lengthsAround (256))
    {
        SCOPED_TRACE (length.label);
        HostMessage message ("TextMessage");
        message.attributes.strings["Text"] = length.text;
        EXPECT_EQ (point->notify (&message), kResultOk);
    }

    controller->terminate();
}
