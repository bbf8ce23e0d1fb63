#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

using namespace quorin::host;
using namespace quorin::test;

namespace
{
constexpr int bypassIndex = 6;
constexpr int programIndex = 7;

} // namespace

TEST (HostedState, NewInstanceGivesTheDefaultBytes)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto expected = withTrailer (framedXml (defaultStateXml), false);
    ASSERT_EQ (expected.getSize(), 329u);
    EXPECT_EQ (getComponentState (*plugin), expected);
}

// A DAW reopening a project: the stored bytes come back into a new instance,
// which then saves exactly what it was given.
TEST (HostedState, RestoreThenSaveGivesTheSameBytes)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[programIndex]->setValueNotifyingHost (5.0f / 7.0f); // "Demon Core"
    const auto stored = getComponentState (*source);
    ASSERT_NE (xmlTextOf (stored), xmlTextOf (framedXml (defaultStateXml)));

    auto restored = loadHostedPlugin();
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (setComponentState (*restored, stored));
    EXPECT_EQ (getComponentState (*restored), stored);
}

TEST (HostedState, BypassTravelsInTheTrailer)
{
    auto source = loadHostedPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[bypassIndex]->setValueNotifyingHost (1.0f);
    const auto stored = getComponentState (*source);
    EXPECT_EQ (stored, withTrailer (framedXml (defaultStateXml), true));

    auto restored = loadHostedPlugin();
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (setComponentState (*restored, stored));
    EXPECT_EQ (getComponentState (*restored), stored);

    // And off again from a blob saved without it.
    EXPECT_TRUE (setComponentState (*restored, withTrailer (framedXml (defaultStateXml), false)));
    EXPECT_EQ (getComponentState (*restored), withTrailer (framedXml (defaultStateXml), false));
}
