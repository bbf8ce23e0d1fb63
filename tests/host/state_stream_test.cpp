// A host stream that lies about a state it hands over: counts larger than
// what was asked for or delivered, negative counts, a size that is junk, and
// no end at all. What the component takes is bounded by what was really
// delivered and by the largest state it accepts; anything else is refused,
// and the state it had stays. The AddressSanitizer build shows a read outside
// a buffer.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "LyingStream.h"
#include "RawHostCalls.h"
#include "../common/StoredStateBytes.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <string>

using namespace quorin::host;
using namespace quorin::test;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

namespace
{
// The largest state the client takes (its state-streams patch).
constexpr Steinberg::int64 stateCap = 1 << 20;

// The default state but for Mix at 40, its XML padded with blanks between two
// elements so that the whole blob has exactly the given size.
juce::MemoryBlock mixAt40 (size_t blobSize = 0)
{
    const juce::String xml = juce::String (defaultStateXml).replace ("id=\"mix\" value=\"100.0\"", "id=\"mix\" value=\"40.0\"");
    const auto blobOf = [&xml] (size_t padding)
    {
        return withTrailer (framedXml (xml.replace ("<Parameters>", "<Parameters>" + juce::String::repeatedString (" ", (int) padding))), false);
    };

    const auto unpadded = blobOf (0);
    return blobSize > unpadded.getSize() ? blobOf (blobSize - unpadded.getSize()) : unpadded;
}

bool holdsMixAt40 (const juce::MemoryBlock& state)
{
    return bytesOf (state).find ("id=\"mix\" value=\"40.0\"") != std::string::npos;
}
} // namespace

TEST (StateStream, ReadsAreBoundedByWhatWasDeliveredAndByTheCap)
{
    constexpr Steinberg::int64 junkSize = Steinberg::int64 { 1 } << 40;
    const auto small = mixAt40();
    const auto atCap = mixAt40 (stateCap);
    const auto overCap = mixAt40 (stateCap + 1);
    ASSERT_EQ (atCap.getSize(), (size_t) stateCap);

    struct Case
    {
        const char* label;
        const juce::MemoryBlock& blob;
        StreamLie lie;
        bool taken;
    };

    const Case cases[] = {
        { "an honest stream without a size", small, { {}, 0, {}, false }, true },
        { "a size of a terabyte over a small state", small, { junkSize, 0, {}, false }, true },
        { "a size of twice the cap over a small state", small, { 2 * stateCap, 0, {}, false }, true },
        { "counts past what was asked, with a size", small, { (Steinberg::int64) small.getSize(), 5000, {}, false }, false },
        { "counts past what was asked, without a size", small, { {}, 5000, {}, false }, false },
        { "a negative count, with a size", small, { (Steinberg::int64) small.getSize(), 0, -1, false }, false },
        { "a negative count, without a size", small, { {}, 0, -1, false }, false },
        { "no end, without a size", small, { {}, 0, {}, true }, false },
        { "no end, with a size of a terabyte", small, { junkSize, 0, {}, true }, false },
        { "no end, with the size of the state", small, { (Steinberg::int64) small.getSize(), 0, {}, true }, true },
        { "exactly the cap, with its size", atCap, { stateCap, 0, {}, false }, true },
        { "exactly the cap, without a size", atCap, { {}, 0, {}, false }, true },
        { "a byte past the cap, with its size", overCap, { stateCap + 1, 0, {}, false }, false },
        { "a byte past the cap, without a size", overCap, { {}, 0, {}, false }, false },
    };

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* component = getIComponent (*plugin);
    ASSERT_NE (component, nullptr);
    const auto defaultBlob = withTrailer (framedXml (defaultStateXml), false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (setComponentState (*plugin, defaultBlob));
        const auto before = getComponentState (*plugin);

        LyingStream stream (c.blob, c.lie);
        EXPECT_EQ (component->setState (&stream), c.taken ? kResultTrue : kResultFalse);
        EXPECT_LE (stream.delivered(), stateCap + 65536);

        const auto after = getComponentState (*plugin);

        if (c.taken)
        {
            EXPECT_TRUE (holdsMixAt40 (after)) << bytesOf (after);
        }
        else
        {
            EXPECT_EQ (bytesOf (after), bytesOf (before));
        }
    }
}

// The edit controller of this framework version reads no state from a host
// stream (it takes its values from the processor): a lying stream given to it
// is not read at all.
TEST (StateStream, ControllerReadsNothingFromAHostStream)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ConnectedController controller (*plugin);
    ASSERT_NE (controller.get(), nullptr);

    LyingStream componentState (mixAt40(), { {}, 5000, {}, true });
    LyingStream controllerState (mixAt40(), { {}, 5000, {}, true });
    controller.get()->setComponentState (&componentState);
    controller.get()->setState (&controllerState);
    EXPECT_EQ (componentState.delivered(), 0);
    EXPECT_EQ (controllerState.delivered(), 0);
}
