/*
 * Checks the processor's eight factory programs against a fixed table: their names and values, the
 * clamping of out-of-range indices, starting on program 0, and names that cannot be changed. It
 * also checks how applying a program notifies listeners and that automation leaves the current
 * program alone. ChangeRecorder listens both on each parameter and on the processor. It records
 * every edit with the program the processor reports at that moment, and counts gestures and host
 * display updates.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// Order of the values in each row, and the order in which applying a program must report its
// edits.
const char* const parameterIds[] = { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };

struct ProgramRow
{
    const char* name;
    std::array<float, 6> values; // in parameter order
};

// The row index is the program number.
const ProgramRow programTable[] = {
    { "Clean",          {  0.0f,  0.0f,  0.0f, 100.0f, 50.0f, 50.0f } },
    { "Dark Tape",      { 45.0f, 15.0f, 30.0f,  75.0f, 50.0f, 50.0f } },
    { "Broken Radio",   { 20.0f, 70.0f, 10.0f,  85.0f, 50.0f, 50.0f } },
    { "Cosmic Void",    { 10.0f,  5.0f, 90.0f,  60.0f, 50.0f, 50.0f } },
    { "VHS Memories",   { 75.0f, 25.0f, 40.0f,  80.0f, 50.0f, 50.0f } },
    { "Demon Core",     { 50.0f, 95.0f, 60.0f,  90.0f, 50.0f, 50.0f } },
    { "Ghost Freq",     { 35.0f, 40.0f, 70.0f,  70.0f, 50.0f, 50.0f } },
    { "Midnight Haze",  { 60.0f, 10.0f, 55.0f,  65.0f, 50.0f, 50.0f } },
};

// Plain values sit on the 0.1 grid as 0.1f * k, a few ulps from the preset's whole numbers.
void expectPlainValues (QuorinFXAudioProcessor& processor, const std::array<float, 6>& expected)
{
    // EXPECT_FLOAT_EQ allows a few ulps, enough for the 0.1-grid values described above.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (parameterIds[i])->load(), expected[i]) << parameterIds[i];
}

// Everything a host or the editor could notice while a program is applied.
struct ChangeRecorder : juce::AudioProcessorParameter::Listener, juce::AudioProcessorListener
{
    // Registers on the processor and on every parameter; the destructor removes them in reverse
    // order, and the processor must outlive the recorder.
    explicit ChangeRecorder (QuorinFXAudioProcessor& p) : processor (p)
    {
        processor.addListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ChangeRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);

        processor.removeListener (this);
    }

    // programSeen shows whether the current program had already changed when the edit fired.
    struct Edit
    {
        juce::String id;
        float normalised;
        int programSeen;
    };

    void parameterValueChanged (int index, float value) override
    {
        // Looks the parameter up by index to record its id; this takes every parameter to be a
        // RangedAudioParameter.
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        edits.push_back ({ parameter->paramID, value, processor.getCurrentProgram() });
    }

    // Gestures from the per-parameter and the processor-level callbacks share one counter, so any
    // gesture on either path shows.
    void parameterGestureChanged (int, bool) override { ++gestures; }
    // Values are already recorded per parameter, so the processor-level value callback is ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
    // Counted so that a program-change notice to the host would show.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++hostDisplayUpdates; }

    QuorinFXAudioProcessor& processor;
    std::vector<Edit> edits;
    int gestures = 0;
    int hostDisplayUpdates = 0;
};
} // namespace

TEST (FactoryPresets, ProgramListMatchesTheTable)
{
    QuorinFXAudioProcessor processor;

    // Asserted, because the loop indexes programs 0 to 7.
    ASSERT_EQ (processor.getNumPrograms(), 8);
    ASSERT_EQ (processor.factoryPresets.getNumPresets(), 8);

    for (int i = 0; i < 8; ++i)
    {
        const auto& row = programTable[i];
        const auto& preset = processor.factoryPresets.getPreset (i);
        SCOPED_TRACE (row.name);

        EXPECT_EQ (processor.getProgramName (i), row.name);
        EXPECT_EQ (preset.name, row.name);
        // The extra parentheses keep the array's commas from splitting the macro's arguments.
        EXPECT_EQ ((std::array<float, 6> { preset.melt, preset.grime, preset.abyss, preset.mix, preset.inputGain, preset.outputGain }),
                   row.values);
    }
}

TEST (FactoryPresets, OutOfRangeIndicesAreClamped)
{
    struct Case
    {
        int index;
        int expectedProgram;
    };

    // Negative indices clamp to 0 and indices of 8 or more to 7.
    for (const auto& c : { Case { -1, 0 }, Case { -5, 0 }, Case { 8, 7 }, Case { 12, 7 }, Case { 1000, 7 } })
    {
        SCOPED_TRACE (c.index);
        QuorinFXAudioProcessor processor;
        // Program 2 differs from both 0 and 7, so the current program can only match after a
        // clamped switch.
        processor.setCurrentProgram (2); // something else first, so that the clamped program shows

        EXPECT_EQ (processor.getProgramName (c.index), programTable[c.expectedProgram].name);
        EXPECT_EQ (processor.factoryPresets.getPreset (c.index).name, programTable[c.expectedProgram].name);

        // An out-of-range index applies the clamped program's values as well as its number.
        processor.setCurrentProgram (c.index);
        EXPECT_EQ (processor.getCurrentProgram(), c.expectedProgram);
        expectPlainValues (processor, programTable[c.expectedProgram].values);
    }
}

TEST (FactoryPresets, NewProcessorIsOnCleanAndNamesAreFixed)
{
    QuorinFXAudioProcessor processor;

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    expectPlainValues (processor, programTable[0].values);

    // The rename is ignored and the factory name stays.
    processor.changeProgramName (2, "Renamed");
    EXPECT_EQ (processor.getProgramName (2), "Broken Radio");
}

// Six plain edits in parameter order, each already seeing the new program, with
// no gesture and no program-change notice around them; applying the same
// program again notifies again.
TEST (FactoryPresets, ApplyingAProgramNotifiesSixEditsInOrderEveryTime)
{
    QuorinFXAudioProcessor processor;
    ChangeRecorder recorder (processor);

    processor.setCurrentProgram (3);

    // Cosmic Void's plain values 10, 5, 90, 60, 50, 50 on 0-100 ranges normalise to these, e.g. 5
    // becomes 0.05.
    const float expectedNormalised[] = { 0.1f, 0.05f, 0.9f, 0.6f, 0.5f, 0.5f };
    ASSERT_EQ (recorder.edits.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (recorder.edits[i].id, parameterIds[i]);
        EXPECT_FLOAT_EQ (recorder.edits[i].normalised, expectedNormalised[i]);
        // Already 3 at the first edit, so the current program is set before the values are.
        EXPECT_EQ (recorder.edits[i].programSeen, 3);
    }

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    expectPlainValues (processor, programTable[3].values);

    // Reapplying the same program sends another six edits, 12 in all, still with no gestures or
    // display updates.
    processor.setCurrentProgram (3);
    EXPECT_EQ (recorder.edits.size(), 12u);
    EXPECT_EQ (recorder.gestures, 0);
    EXPECT_EQ (recorder.hostDisplayUpdates, 0);
}

TEST (FactoryPresets, AutomationLeavesTheCurrentProgramAlone)
{
    QuorinFXAudioProcessor processor;
    processor.setCurrentProgram (3);

    // 0.77 normalised reads back as 77 on melt's plain 0-100 range.
    processor.apvts.getParameter ("melt")->setValueNotifyingHost (0.77f);

    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("melt")->load(), 77.0f);
}
