// A save that the host's stream did not take whole is reported as failed: the
// host would otherwise store a damaged or empty state without a word. A
// stream that takes the bytes in pieces still gets all of them.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "ShortWriteStream.h"
#include "../common/StoredStateBytes.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <string>

using namespace quorin::host;
using namespace quorin::test;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Count = WriteLimits::Count;

namespace
{
// The largest state the client takes, and so writes (its state-streams patch).
constexpr size_t stateCap = 1 << 20;

WriteLimits inPieces (Steinberg::int32 piece)
{
    WriteLimits limits;
    limits.piece = piece;
    return limits;
}

WriteLimits fullAfter (Steinberg::int64 capacity, Steinberg::tresult whenFull = kResultOk)
{
    WriteLimits limits;
    limits.capacity = capacity;
    limits.whenFull = whenFull;
    return limits;
}

WriteLimits reporting (Count count)
{
    WriteLimits limits;
    limits.count = count;
    return limits;
}
} // namespace

TEST (StateSave, AnswersFailureUnlessTheStreamTookTheWholeState)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* component = getIComponent (*plugin);
    ASSERT_NE (component, nullptr);
    const auto whole = getComponentState (*plugin);
    ASSERT_GT (whole.getSize(), 100u);

    struct Case
    {
        const char* label;
        WriteLimits limits;
        bool saved;
    };

    const Case cases[] = {
        { "takes everything", {}, true },
        { "takes a byte per write", inPieces (1), true },
        { "takes 7 bytes per write", inPieces (7), true },
        { "takes everything but reports no count", reporting (Count::unreported), true },
        { "takes nothing and answers ok", fullAfter (0), false },
        { "takes 100 bytes, then nothing, and answers ok", fullAfter (100), false },
        { "takes all but a byte, then nothing, and answers ok", fullAfter ((Steinberg::int64) whole.getSize() - 1), false },
        { "takes 100 bytes, then fails", fullAfter (100, kResultFalse), false },
        { "reports more than it was given", reporting (Count::overstated), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ShortWriteStream stream (c.limits);
        EXPECT_EQ (component->getState (&stream), c.saved ? kResultOk : kResultFalse);

        if (c.saved)
        {
            EXPECT_EQ (bytesOf (stream.taken()), bytesOf (whole));
        }
    }
}

// What the plug-in keeps of a state it restored comes back in its next save,
// and the framework's writer can make that several times larger (every '"'
// of an attribute becomes "&quot;"). A state larger than the client takes back
// is not saved at all.
TEST (StateSave, StateLargerThanTheCapIsNotSaved)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* component = getIComponent (*plugin);
    ASSERT_NE (component, nullptr);

    const auto quotes = juce::String::repeatedString ("\"", (int) stateCap / 5);
    const auto xml = juce::String (defaultStateXml).replace ("</Parameters>", "<extra text='" + quotes + "'/></Parameters>");
    const auto blob = withTrailer (framedXml (xml), false);
    ASSERT_LT (blob.getSize(), stateCap);
    ASSERT_TRUE (setComponentState (*plugin, blob));

    ShortWriteStream stream ({});
    EXPECT_EQ (component->getState (&stream), kResultFalse);
    EXPECT_EQ (stream.taken().getSize(), 0u) << "the state the plug-in kept has "
                                             << juce::String (stream.taken().getSize()) << " bytes";
}
