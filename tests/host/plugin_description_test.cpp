/*
 * Checks the identity the hosted bundle reports, first from a scan's description without an
 * instance, then from a loaded instance, down to its single stereo input and output buses.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

// What a DAW's plug-in scan shows for the bundle.
TEST (PluginDescription, ScanShowsTheIdentity)
{
    const auto description = quorin::host::describeBundle();

    EXPECT_EQ (description.name, "Quorin FX");
    EXPECT_EQ (description.descriptiveName, "Quorin FX");
    EXPECT_EQ (description.manufacturerName, "Quorin");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.category, "Fx|Tools");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (PluginDescription, InstanceShowsTheIdentity)
{
    auto plugin = quorin::host::loadHostedPlugin();
    // ASSERT ends the test here, since every line below dereferences plugin.
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Quorin FX");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // The bus counts are asserted, not expected, because the next lines call getBus for bus 0 on
    // each side and dereference what it returns.
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
}
