#include "processor/MeltState.h"
#include "../common/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void runMelt (MeltState& state, juce::AudioBuffer<float>& buffer, float amount)
{
    process (state, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), amount);
}
} // namespace

TEST (Melt, LineLengthFollowsRate)
{
    const std::pair<double, int> rows[] = { { 44100.0, 2207 }, { 48000.0, 2402 }, { 88200.0, 4412 }, { 96000.0, 4802 } };

    for (const auto& [rate, length] : rows)
    {
        MeltState state;
        prepare (state, rate);
        EXPECT_EQ (state.delayLength, length);
        EXPECT_EQ (state.delayBuffer.getNumChannels(), 2);
        EXPECT_EQ (state.delayBuffer.getNumSamples(), length);
    }
}

// The block settings at 44100 Hz; an empty block still stores them.
TEST (Melt, SettingsTableAt44100)
{
    struct Row
    {
        float m;
        double rate, depth, base, cutoff;
    };

    const Row rows[] = { { 0.0f, 0.1, 0.0, 132.3, 20000.0 },
                         { 0.5f, 3.05, 330.75, 286.65, 11500.0 },
                         { 1.0f, 6.0, 661.5, 441.0, 3000.0 } };

    for (const auto& row : rows)
    {
        MeltState state;
        prepare (state, 44100.0);
        process (state, nullptr, 0, 0, row.m);
        EXPECT_NEAR (state.lfoRateHz, row.rate, 1e-12) << row.m;
        EXPECT_NEAR (state.depthSamples, row.depth, 1e-9) << row.m;
        EXPECT_NEAR (state.baseDelaySamples, row.base, 1e-9) << row.m;
        EXPECT_NEAR (state.cutoffHz, row.cutoff, 1e-9) << row.m;
        EXPECT_EQ (state.writePosition, 0);
    }
}

// At m = 0 the output is 0.7 of the input 132 samples back plus 0.3 of the
// one 133 back, through a one-pole low-pass with k = 0.94212774.
TEST (Melt, StillDelayAndLowPassAtZero)
{
    MeltState state;
    prepare (state, 44100.0);

    juce::AudioBuffer<float> buffer (2, 3000);
    quorin::signals::fill (buffer, 5);
    const juce::AudioBuffer<float> input (buffer);
    runMelt (state, buffer, 0.0f);

    constexpr double k = 0.94212774;

    for (int channel = 0; channel < 2; ++channel)
    {
        double y = 0.0;
        const auto in = [&] (int i) { return i < 0 ? 0.0 : (double) input.getSample (channel, i); };

        for (int i = 0; i < 3000; ++i)
        {
            const double v = 0.7 * in (i - 132) + 0.3 * in (i - 133);
            y += (v - y) * k;
            ASSERT_NEAR (buffer.getSample (channel, i), y, 2e-6) << channel << ":" << i;
        }
    }
}

// A mono block leaves the second line and filter at their reset values; a
// block without channels still runs the oscillator and the write position.
TEST (Melt, MonoAndChannelLessBlocks)
{
    MeltState state;
    prepare (state, 48000.0);

    juce::AudioBuffer<float> mono (1, 5000);
    quorin::signals::fill (mono, 9);
    runMelt (state, mono, 0.8f);

    EXPECT_EQ (state.filterState[1], 0.0);
    for (int i = 0; i < state.delayLength; ++i)
        ASSERT_EQ (state.delayBuffer.getSample (1, i), 0.0f);

    const double phase = state.lfoPhase;
    const int position = state.writePosition;
    const double filter = state.filterState[0];
    process (state, nullptr, 0, 100, 0.8f);

    EXPECT_EQ (state.writePosition, (position + 100) % state.delayLength);
    EXPECT_NE (state.lfoPhase, phase);
    EXPECT_EQ (state.filterState[0], filter);
}

// Before any preparation there is no line: the block passes unchanged.
TEST (Melt, UnpreparedPassesThrough)
{
    MeltState state;
    juce::AudioBuffer<float> buffer (2, 64);
    quorin::signals::fill (buffer, 2);
    const juce::AudioBuffer<float> input (buffer);
    runMelt (state, buffer, 1.0f);
    EXPECT_EQ (quorin::signals::firstDifference (buffer, input), "");
}
