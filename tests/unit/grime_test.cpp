/*
 * Checks the grime stage through its free functions prepare and process, and the GrimeState fields
 * they set: the settings derived from an amount, the pattern of sample-and-hold takes, rounding to
 * the bit grid, and blocks with one channel or none. Each test prepares a fresh state at 44100 Hz
 * before processing. A call to process with no channels and zero samples is used to derive the
 * settings alone. The takes helper turns a ramp into the indices at which the output changes.
 */
#include "processor/GrimeState.h"
#include "../common/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Processes the buffer in place. amount is a 0 to 1 fraction, so callers divide the raw 0 to 100
// value by 100.
void runGrime (GrimeState& state, juce::AudioBuffer<float>& buffer, float amount)
{
    process (state, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), amount);
}

// Sample indices at which a new value was taken, found from a ramp whose
// every sample gives a different held value.
std::vector<int> takes (float rawGrime, int numSamples)
{
    GrimeState state;
    prepare (state, 44100.0);
    juce::AudioBuffer<float> buffer (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample (0, i, 0.001f * (float) (i + 1));

    runGrime (state, buffer, rawGrime / 100.0f);

    std::vector<int> indices;
    // Starting from 0 means that leading outputs still at the initial held value of zero are not
    // counted as takes. With a hold of 35 the first take is at index 34.
    float previous = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        // Exact comparison works because ramp samples all differ, and a held value repeats bit for
        // bit until the next take.
        if (buffer.getSample (0, i) != previous)
            indices.push_back (i);
        previous = buffer.getSample (0, i);
    }
    return indices;
}
} // namespace

TEST (Grime, ReferenceTable)
{
    struct Row
    {
        float raw;
        float drive;
        double hold, bits, levels;
    };

    // Below raw 1 the drive is 0 (0.9 gives 0, 1 gives 0.5); from there it is half the raw value.
    // Hold and bit depth stay at 1 and 16 up to raw 30 and reach 35 and 4 at raw 100. The levels
    // column is 2 to the bit depth, checked to a relative 1e-6.
    const Row rows[] = {
        { 0.0f, 0.0f, 1.0, 16.0, 65536.0 },          { 0.9f, 0.0f, 1.0, 16.0, 65536.0 },
        { 1.0f, 0.5f, 1.0, 16.0, 65536.0 },          { 30.0f, 15.000001f, 1.0, 16.0, 65536.0 },
        { 50.0f, 25.0f, 2.9999999, 13.0000002, 8192.001 }, { 70.0f, 35.0f, 5.0, 10.0, 1024.0 },
        { 85.0f, 42.5f, 20.000004, 6.9999993, 127.99994 }, { 100.0f, 50.0f, 35.0, 4.0, 16.0 },
    };

    for (const auto& row : rows)
    {
        GrimeState state;
        prepare (state, 44100.0);
        // With no channels and no samples, process only derives the settings from the amount.
        process (state, nullptr, 0, 0, row.raw / 100.0f);
        EXPECT_FLOAT_EQ (state.drive, row.drive) << row.raw;
        EXPECT_NEAR (state.holdLength, row.hold, 1e-6) << row.raw;
        EXPECT_NEAR (state.bitDepth, row.bits, 1e-6) << row.raw;
        EXPECT_NEAR (std::pow (2.0, state.bitDepth), row.levels, row.levels * 1e-6) << row.raw;
    }
}

// A hold of 2.5 takes every 3 and 2 samples in turn; a hold of 35 every 35.
TEST (Grime, HoldPatterns)
{
    const auto fractional = takes (45.0f, 15);
    // The gaps between takes are 2, 3, 2, 3, 2, which average to the hold of 2.5 at raw 45.
    EXPECT_EQ (fractional, (std::vector<int> { 2, 4, 7, 9, 12, 14 }));

    const auto longest = takes (100.0f, 120);
    EXPECT_EQ (longest, (std::vector<int> { 34, 69, 104 }));
}

// With the drive off the quantiser alone acts: halves go away from zero.
TEST (Grime, HalvesRoundAwayFromZero)
{
    constexpr float step = 1.0f / 65536.0f;
    // Each pair is an input and its expected output in steps of 1/65536. 2.5 goes to 3 rather than
    // to the even 2, 0.49 goes to 0, and the signs mirror.
    const std::pair<float, float> rows[] = { { 0.5f * step, step },          { -0.5f * step, -step },
                                             { 2.5f * step, 3.0f * step },   { -2.5f * step, -3.0f * step },
                                             { 0.49f * step, 0.0f },         { 1.5f * step, 2.0f * step } };

    GrimeState state;
    prepare (state, 44100.0);
    juce::AudioBuffer<float> buffer (1, (int) std::size (rows));
    for (size_t i = 0; i < std::size (rows); ++i)
        buffer.setSample (0, (int) i, rows[i].first);

    // Amount 0 gives drive 0, hold 1 and 16 bits per the reference table, so only quantising is
    // seen.
    runGrime (state, buffer, 0.0f);

    for (size_t i = 0; i < std::size (rows); ++i)
        EXPECT_EQ (buffer.getSample (0, (int) i), rows[i].second) << rows[i].first / step;
}

// Below 0.3 every sample is a take and lands on the 16-bit grid.
TEST (Grime, SixteenBitGridBelowPointThree)
{
    // 29.9 is the largest raw value tried, just below 30, the last raw value at which the table
    // still gives hold 1 and 16 bits.
    for (const float raw : { 0.0f, 0.5f, 10.0f, 29.9f })
    {
        GrimeState state;
        prepare (state, 44100.0);
        juce::AudioBuffer<float> buffer (2, 2000);
        quorin::signals::fill (buffer, 4);
        runGrime (state, buffer, raw / 100.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 2000; ++i)
            {
                // Multiplying by 65536 is exact in double, so a value on the grid gives an
                // integer.
                const double scaled = (double) buffer.getSample (channel, i) * 65536.0;
                ASSERT_EQ (scaled, std::round (scaled)) << raw << " " << channel << ":" << i;
            }
    }
}

// A mono block leaves the second held value alone; a block without channels
// still moves the counter.
TEST (Grime, MonoAndChannelLessBlocks)
{
    GrimeState state;
    prepare (state, 44100.0);
    juce::AudioBuffer<float> mono (1, 100);
    quorin::signals::fill (mono, 6);
    runGrime (state, mono, 0.9f);
    // heldSample[1] stays at its prepared zero when only channel 0 is passed.
    EXPECT_EQ (state.heldSample[1], 0.0f);

    const double counter = state.holdCounter;
    // Three samples with no channels must still move holdCounter.
    process (state, nullptr, 0, 3, 0.9f);
    EXPECT_NE (state.holdCounter, counter);
}
