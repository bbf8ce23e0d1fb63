// Every text of the well-formedness table, restored into the hosted bundle as a
// project file would hand it back. A text that is not a well-formed document (or
// that the guard refuses on purpose) changes nothing at all; a well-formed one
// is applied. And whatever a restore leaves playing is what the project, saved
// and reopened, plays again.
#include "ComponentState.h"
#include "HostedPlugin.h"
#include "../common/StoredStateBytes.h"
#include "../common/XmlOracle.h"
#include "../common/XmlWellFormednessCases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using namespace quorin::host;
using namespace quorin::test;

namespace
{
constexpr int blockSize = 256;
constexpr int meltIndex = 0;
constexpr int mixIndex = 3;

using Values = std::array<double, 6>; // plain values in parameter order

const char* const parameterIds[] = { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };
constexpr Values defaults { 0.0, 0.0, 0.0, 100.0, 50.0, 50.0 };
constexpr Values moved { 33.0, 0.0, 0.0, 44.0, 50.0, 50.0 };

// What the processor holds: the controller reads it back on every restore.
Values heldValues (juce::AudioPluginInstance& plugin)
{
    Values values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 100.0 * hostedParameter (plugin, static_cast<int> (i))->getValue();

    return values;
}

void expectValues (const Values& actual, const Values& expected)
{
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-3) << parameterIds[i];
}

// The root's name is the state's type, matched ignoring letter case.
bool namesTheState (const OracleElement& root)
{
    return juce::String (root.name).equalsIgnoreCase ("Parameters");
}

// The values an applied text leaves: a child of a "Parameters" root that names
// a parameter sets it (to its default without a "value"; the last such child
// wins), and a parameter no child names keeps its value.
Values appliedValues (const OracleElement& root, Values values)
{
    if (! namesTheState (root))
        return values;

    for (const auto& child : root.children)
    {
        const auto attribute = [&child] (const std::string& name) -> const std::string*
        {
            for (const auto& [attributeName, value] : child.attributes)
                if (attributeName == name)
                    return &value;

            return nullptr;
        };

        for (size_t i = 0; i < values.size(); ++i)
            if (const auto* id = attribute ("id"); id != nullptr && *id == parameterIds[i])
                values[i] = attribute ("value") != nullptr ? std::strtod (attribute ("value")->c_str(), nullptr) : defaults[i];
    }

    return values;
}

juce::MemoryBlock blobOf (const std::string& text)
{
    return withTrailer (framedBytes (text), false);
}

// An instance at Melt 33 and Mix 44, moved by the host; the changes reach the
// processor with the next block.
std::unique_ptr<juce::AudioPluginInstance> loadMoved()
{
    auto plugin = loadHostedPlugin (44100.0, blockSize);

    if (plugin == nullptr)
        return plugin;

    plugin->prepareToPlay (44100.0, blockSize);
    hostedParameter (*plugin, meltIndex)->setValueNotifyingHost (static_cast<float> (moved[meltIndex] / 100.0));
    hostedParameter (*plugin, mixIndex)->setValueNotifyingHost (static_cast<float> (moved[mixIndex] / 100.0));

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    return plugin;
}
} // namespace

TEST (HostedXmlWellFormedness, BrokenTextsChangeNothingAndWellFormedOnesApply)
{
    for (const auto& c : wellFormednessCases())
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadMoved();
        ASSERT_NE (plugin, nullptr);
        const auto before = bytesOf (getComponentState (*plugin));

        restoreThroughHost (*plugin, blobOf (c.text));

        const auto oracle = parseWithExpat (c.text);
        const auto applied = c.wellFormed && ! c.refusedOnPurpose && oracle.has_value() && namesTheState (*oracle);
        expectValues (heldValues (*plugin), applied ? appliedValues (*oracle, moved) : moved);

        if (! applied)
        {
            EXPECT_EQ (bytesOf (getComponentState (*plugin)), before);
        }

        plugin->releaseResources();
    }
}

// A project reopened from what the instance saved after any restore, taken or
// not, plays what the instance played, and saves the same bytes again.
TEST (HostedXmlWellFormedness, WhatPlaysAfterARestoreIsWhatTheProjectReopensWith)
{
    for (const auto& c : wellFormednessCases())
    {
        SCOPED_TRACE (c.name);
        auto first = loadHostedPlugin();
        ASSERT_NE (first, nullptr);
        restoreThroughHost (*first, blobOf (c.text));
        const auto played = heldValues (*first);
        const auto saved = getComponentState (*first);

        auto reopened = loadHostedPlugin();
        ASSERT_NE (reopened, nullptr);
        restoreThroughHost (*reopened, saved);
        expectValues (heldValues (*reopened), played);
        EXPECT_EQ (bytesOf (getComponentState (*reopened)), bytesOf (saved));
    }
}
