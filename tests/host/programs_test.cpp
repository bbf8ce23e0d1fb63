#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace quorin::host;

namespace
{
constexpr int programIndex = 7;

const char* const programNames[] = { "Clean", "Dark Tape", "Broken Radio", "Cosmic Void",
                                     "VHS Memories", "Demon Core", "Ghost Freq", "Midnight Haze" };

// The six normalised values of each program, in parameter order.
const std::array<float, 6> programValues[] = {
    { 0.0f,  0.0f,  0.0f,  1.0f,  0.5f, 0.5f },
    { 0.45f, 0.15f, 0.3f,  0.75f, 0.5f, 0.5f },
    { 0.2f,  0.7f,  0.1f,  0.85f, 0.5f, 0.5f },
    { 0.1f,  0.05f, 0.9f,  0.6f,  0.5f, 0.5f },
    { 0.75f, 0.25f, 0.4f,  0.8f,  0.5f, 0.5f },
    { 0.5f,  0.95f, 0.6f,  0.9f,  0.5f, 0.5f },
    { 0.35f, 0.4f,  0.7f,  0.7f,  0.5f, 0.5f },
    { 0.6f,  0.1f,  0.55f, 0.65f, 0.5f, 0.5f },
};

// The six plain values the component saves, in parameter order. The framework's
// hosting on this platform does not pass the plug-in's own edits on to host-side
// parameter listeners (they travel with processed blocks to the controller
// only), so what a program change did is read back from the component.
std::array<double, 6> savedValues (juce::AudioPluginInstance& plugin)
{
    const char* const ids[] = { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };
    std::array<double, 6> values {};
    const auto xml = juce::parseXML (quorin::test::xmlTextOf (getComponentState (plugin)));

    if (xml == nullptr)
    {
        ADD_FAILURE() << "no XML in the saved state";
        return values;
    }

    for (size_t i = 0; i < values.size(); ++i)
        if (auto* child = xml->getChildByAttribute ("id", ids[i]))
            values[i] = child->getDoubleAttribute ("value");

    return values;
}

void expectProgramValues (juce::AudioPluginInstance& plugin, int program)
{
    const auto values = savedValues (plugin);

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], 100.0 * programValues[program][i], 1.0e-4) << "parameter " << i;
}
} // namespace

TEST (HostedPrograms, EightNamedPrograms)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (plugin->getProgramName (i), programNames[i]);
}

// The host's "Program" parameter: (steps + 1) x value, truncated, picks the
// program, and choosing the current one again does nothing.
TEST (HostedPrograms, ProgramParameterAppliesTheChosenProgram)
{
    struct Case
    {
        float normalised;
        int program;
    };

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* programParameter = hostedParameter (*plugin, programIndex);
    ASSERT_NE (programParameter, nullptr);
    ASSERT_EQ (programParameter->getParameterID().getLargeIntValue(), 0x70727374);

    for (const auto& c : { Case { 0.5f, 4 }, Case { 1.0f, 7 }, Case { 3.0f / 7.0f, 3 } })
    {
        SCOPED_TRACE (c.program);

        programParameter->setValueNotifyingHost (c.normalised);
        expectProgramValues (*plugin, c.program);

        // Choosing the current program again applies nothing: a value moved
        // since stays where it was. (A new value each time: the controller
        // skips a value it believes the parameter already has.)
        const auto moved = 20 + c.program;
        plugin->getParameters()[0]->setValueNotifyingHost ((float) moved / 100.0f);
        programParameter->setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (savedValues (*plugin)[0], moved, 1.0e-4);
    }
}
