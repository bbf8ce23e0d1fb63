#include "processor/AbyssState.h"
#include "../common/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
void runAbyss (AbyssState& state, juce::AudioBuffer<float>& buffer, float value)
{
    process (state, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), value);
}

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (channel, i) != 0.0f)
                return false;
    return true;
}
} // namespace

TEST (Abyss, LineLengthsAtCommonRates)
{
    struct Row
    {
        double rate;
        int combs[4];
        int allpasses[2];
        int preDelay;
    };

    const Row rows[] = { { 44100.0, { 1310, 1637, 1813, 1928 }, { 221, 75 }, 4411 },
                         { 48000.0, { 1426, 1781, 1973, 2098 }, { 241, 82 }, 4801 } };

    for (const auto& row : rows)
    {
        AbyssState state;
        prepare (state, row.rate);

        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ (state.combSize[c], row.combs[c]);
            EXPECT_EQ (state.combL[c].size(), (size_t) row.combs[c]);
            EXPECT_EQ (state.combR[c].size(), (size_t) row.combs[c]);
        }
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ (state.allpassSize[k], row.allpasses[k]);
            EXPECT_EQ (state.allpassL[k].size(), (size_t) row.allpasses[k]);
            EXPECT_EQ (state.allpassR[k].size(), (size_t) row.allpasses[k]);
        }
        EXPECT_EQ (state.preDelaySize, row.preDelay);
        EXPECT_EQ (state.preDelayR.size(), (size_t) row.preDelay);
    }

    // A lower rate after a higher one shortens every line.
    AbyssState state;
    prepare (state, 48000.0);
    prepare (state, 44100.0);
    EXPECT_EQ (state.combL[3].size(), 1928u);
    EXPECT_EQ (state.preDelayL.size(), 4411u);
}

// An impulse on the left at Abyss 50: the dry impulse, then the shortest
// comb's first echo through both all-passes, then the second all-pass' echo.
TEST (Abyss, ImpulseResponse)
{
    AbyssState state;
    prepare (state, 44100.0);

    juce::AudioBuffer<float> buffer (2, 3400);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    runAbyss (state, buffer, 50.0f);

    for (int i = 0; i < 3400; ++i)
    {
        const float expected = i == 0 ? 1.0f : i == 3294 ? 0.025f : i == 3369 ? -0.05f : 0.0f;
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), expected) << i;
        ASSERT_EQ (buffer.getSample (1, i), 0.0f) << i;
    }
}

// At Abyss 0 the stage adds nothing, yet its lines keep running: raising it
// brings in the reverberation of what passed at 0.
TEST (Abyss, ZeroPassesInputWhileLinesRun)
{
    AbyssState state;
    prepare (state, 44100.0);

    juce::AudioBuffer<float> buffer (2, 4000);
    quorin::signals::fill (buffer, 8);
    const juce::AudioBuffer<float> input (buffer);
    runAbyss (state, buffer, 0.0f);
    EXPECT_EQ (quorin::signals::firstDifference (buffer, input), "");

    juce::AudioBuffer<float> silence (2, 2000);
    silence.clear();
    runAbyss (state, silence, 50.0f);
    EXPECT_FALSE (isSilent (silence));
}

// A second preparation at the same rate keeps the lines: the tail sounds
// again. A first preparation leaves silence.
TEST (Abyss, SecondPreparationResoundsTail)
{
    AbyssState fresh;
    prepare (fresh, 44100.0);
    juce::AudioBuffer<float> silence (2, 4000);
    silence.clear();
    runAbyss (fresh, silence, 50.0f);
    EXPECT_TRUE (isSilent (silence));

    AbyssState used;
    prepare (used, 44100.0);
    juce::AudioBuffer<float> loud (2, 8000);
    quorin::signals::fill (loud, 1);
    runAbyss (used, loud, 50.0f);

    prepare (used, 44100.0);
    EXPECT_EQ (used.combIndex[0], 0);
    EXPECT_EQ (used.combFilterL[0], 0.0f);
    silence.clear();
    runAbyss (used, silence, 50.0f);
    EXPECT_FALSE (isSilent (silence));
}

// An empty block stores the settings; before any preparation a block passes
// unchanged.
TEST (Abyss, EmptyAndUnpreparedBlocks)
{
    AbyssState state;
    juce::AudioBuffer<float> buffer (2, 64);
    quorin::signals::fill (buffer, 2);
    const juce::AudioBuffer<float> input (buffer);
    runAbyss (state, buffer, 100.0f);
    EXPECT_EQ (quorin::signals::firstDifference (buffer, input), "");

    prepare (state, 44100.0);
    process (state, nullptr, 0, 0, 0.0f);
    EXPECT_EQ (state.preDelaySamples, 441);
    EXPECT_EQ (state.feedback, 0.3f);
    EXPECT_EQ (state.wetLevel, 0.0f);
    EXPECT_EQ (state.dampingHz, 8000.0);
    EXPECT_EQ (state.preDelayWritePos, 0);
}
