#include "../common/ProcessorDriver.h"
#include "../common/ReferenceChain.h"
#include "../common/TestSignals.h"
#include "processor/GainLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quorin::reference::Settings;
using quorin::signals::firstDifference;
using namespace quorin::testing;

namespace
{
// Runs the processor and the literal model side by side on the same blocks
// and fails at the first block whose output or level differs by one bit.
struct SideBySide
{
    QuorinFXAudioProcessor processor;
    quorin::reference::Chain model;

    SideBySide (double sampleRate, int announcedBlockSize)
    {
        processor.prepareToPlay (sampleRate, announcedBlockSize);
        model.prepare (sampleRate);
    }

    void run (const Settings& settings, int numChannels, int numSamples, int seed)
    {
        setKnobs (processor, settings);
        const auto raw = knobs (processor);

        juce::AudioBuffer<float> ours (numChannels, numSamples);
        quorin::signals::fill (ours, seed);
        juce::AudioBuffer<float> expected (ours);

        const float level = runBlock (processor, ours);
        const float expectedLevel = model.process (expected, raw);

        ASSERT_EQ (firstDifference (ours, expected), "") << "block " << seed << ", " << numChannels << " x " << numSamples;
        ASSERT_EQ (quorin::signals::bitsOf (level), quorin::signals::bitsOf (expectedLevel)) << "block " << seed;
    }
};
} // namespace

TEST (GainLaw, ReferencePoints)
{
    struct Row
    {
        float raw;
        float factor;
    };

    for (const auto& row : { Row { 0.0f, 0.25118864f }, Row { 25.0f, 0.5011872f }, Row { 75.0f, 1.9952624f },
                             Row { 100.0f, 3.981072f } })
        EXPECT_FLOAT_EQ (gainFromParameter (row.raw), row.factor) << row.raw;

    EXPECT_EQ (gainFromParameter (50.0f), 1.0f);
}

// Every setting row at several rates, with block sizes that include blocks
// longer than announced (run in chunks) and empty ones.
TEST (SignalChain, BitIdenticalToPlainModel)
{
    const int blockSizes[] = { 512, 1, 64, 511, 0, 1500, 4096, 37, 512 };

    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        for (const auto& settings : settingRows())
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, melt " << settings.melt << " grime " << settings.grime
                                             << " abyss " << settings.abyss);
            SideBySide chain (rate, 512);
            int seed = 1;

            for (const int size : blockSizes)
                ASSERT_NO_FATAL_FAILURE (chain.run (settings, 2, size, seed++));
        }
    }
}

// Knob moves take effect at block boundaries; the stages carry their memory
// across every change.
TEST (SignalChain, BitIdenticalWhileSettingsChangeEveryBlock)
{
    SideBySide chain (48000.0, 256);
    const auto& rows = settingRows();

    for (int block = 0; block < 60; ++block)
        ASSERT_NO_FATAL_FAILURE (chain.run (rows[(size_t) (block * 5) % rows.size()], 2, 100 + 37 * (block % 9), block));
}

// Mono, no channels, no samples and a third channel, in one running instance,
// so that what each shape leaves in the stages is checked by the next block.
TEST (SignalChain, BitIdenticalForEveryBufferShape)
{
    struct Shape
    {
        int channels;
        int samples;
    };

    const Shape shapes[] = { { 2, 300 }, { 1, 300 }, { 2, 300 }, { 0, 700 }, { 2, 300 },
                             { 3, 300 }, { 2, 0 },   { 1, 900 }, { 3, 1200 }, { 2, 300 } };

    for (const auto& settings : settingRows())
    {
        SideBySide chain (44100.0, 512);
        int seed = 100;

        for (const auto& shape : shapes)
            ASSERT_NO_FATAL_FAILURE (chain.run (settings, shape.channels, shape.samples, seed++));
    }
}

TEST (SignalChain, OneBlockOfTwoNEqualsTwoBlocksOfN)
{
    for (const auto& settings : settingRows())
    {
        QuorinFXAudioProcessor whole, halves;
        whole.prepareToPlay (48000.0, 4096);
        halves.prepareToPlay (48000.0, 4096);
        setKnobs (whole, settings);
        setKnobs (halves, settings);

        constexpr int n = 1000;
        juce::AudioBuffer<float> input (2, 2 * n);
        quorin::signals::fill (input, 7);

        juce::AudioBuffer<float> one (input);
        runBlock (whole, one);

        juce::AudioBuffer<float> first (2, n), second (2, n);
        for (int channel = 0; channel < 2; ++channel)
        {
            first.copyFrom (channel, 0, input, channel, 0, n);
            second.copyFrom (channel, 0, input, channel, n, n);
        }
        runBlock (halves, first);
        runBlock (halves, second);

        juce::AudioBuffer<float> joined (2, 2 * n);
        for (int channel = 0; channel < 2; ++channel)
        {
            joined.copyFrom (channel, 0, first, channel, 0, n);
            joined.copyFrom (channel, n, second, channel, 0, n);
        }

        EXPECT_EQ (firstDifference (one, joined), "") << settings.melt << " " << settings.grime << " " << settings.abyss;
    }
}

// At mix 0 the stages run but only the gained input leaves; at mix 100 only
// the stages' output does.
TEST (SignalChain, MixEndsAreExact)
{
    juce::AudioBuffer<float> input (2, 2048);
    quorin::signals::fill (input, 3);

    QuorinFXAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setKnobs (processor, { 100.0f, 100.0f, 100.0f, 0.0f, 50.0f, 50.0f });
    juce::AudioBuffer<float> dryOnly (input);
    runBlock (processor, dryOnly);
    EXPECT_EQ (firstDifference (dryOnly, input), "");

    setKnobs (processor, { 100.0f, 100.0f, 100.0f, 100.0f, 50.0f, 50.0f });
    juce::AudioBuffer<float> wetOnly (input);
    runBlock (processor, wetOnly);

    // The same stages, run by hand from the same point: a fresh set fed the
    // first block as the processor's were.
    MeltState melt;
    GrimeState grime;
    AbyssState abyss;
    prepare (melt, 44100.0);
    prepare (grime, 44100.0);
    prepare (abyss, 44100.0);

    for (int pass = 0; pass < 2; ++pass)
    {
        juce::AudioBuffer<float> stages (input);
        float* channels[] = { stages.getWritePointer (0), stages.getWritePointer (1) };
        process (melt, channels, 2, 2048, 1.0f);
        process (grime, channels, 2, 2048, 1.0f);
        process (abyss, channels, 2, 2048, 100.0f);

        if (pass == 1)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 2048; ++i)
                    ASSERT_EQ (wetOnly.getSample (channel, i), stages.getSample (channel, i)) << channel << ":" << i;
        }
    }
}

TEST (SignalChain, LevelOfHalfScaleBlockAtMixZero)
{
    QuorinFXAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setKnobs (processor, { 60.0f, 80.0f, 70.0f, 0.0f, 50.0f, 50.0f });

    juce::AudioBuffer<float> buffer (2, 512);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 512);

    EXPECT_EQ (runBlock (processor, buffer), 0.5f);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), 0.5f);

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (runBlock (processor, empty), 0.0f);
}

// No host does this, but a block before any preparation must neither crash
// nor read a line that does not exist: the audio passes untouched.
TEST (SignalChain, BlockBeforePreparationPassesThrough)
{
    QuorinFXAudioProcessor processor;
    setKnobs (processor, { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f });

    juce::AudioBuffer<float> buffer (2, 256);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 256);
    juce::AudioBuffer<float> input (buffer);

    EXPECT_EQ (runBlock (processor, buffer), 0.25f);
    EXPECT_EQ (firstDifference (buffer, input), "");
}

// A rate that is not a usable number is replaced by 44100 Hz.
TEST (SignalChain, UnusableSampleRateFallsBackTo44100)
{
    const double rates[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1.0e-300, 1.0e300 };

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        QuorinFXAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        quorin::reference::Chain model;
        model.prepare (44100.0);

        EXPECT_EQ (processor.meltState.sampleRate, 44100.0);
        EXPECT_EQ (processor.abyssState.preDelaySize, 4411);

        const Settings settings { 100.0f, 100.0f, 100.0f, 100.0f, 50.0f, 50.0f };
        setKnobs (processor, settings);

        for (int block = 0; block < 3; ++block)
        {
            juce::AudioBuffer<float> ours (2, 512);
            quorin::signals::fill (ours, block);
            juce::AudioBuffer<float> expected (ours);
            runBlock (processor, ours);
            model.process (expected, knobs (processor));
            ASSERT_EQ (firstDifference (ours, expected), "");
        }
    }
}

// A NaN or infinity in the input reaches the feedback loops; once the input
// is finite again the output must become finite again too.
TEST (SignalChain, RecoversFromNonFiniteInput)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (const auto& settings : settingRows())
    {
        for (const float poison : poisons)
        {
            SCOPED_TRACE (testing::Message() << poison << " at melt " << settings.melt << " abyss " << settings.abyss);
            QuorinFXAudioProcessor processor;
            processor.prepareToPlay (48000.0, 480);
            setKnobs (processor, settings);

            // The plain model shows the fault being mended: it never recovers.
            quorin::reference::Chain model;
            model.prepare (48000.0);

            juce::AudioBuffer<float> buffer (2, 480);
            quorin::signals::fill (buffer, 1);
            buffer.setSample (0, 100, poison);
            buffer.setSample (1, 300, poison);
            juce::AudioBuffer<float> modelBuffer (buffer);
            runBlock (processor, buffer);
            model.process (modelBuffer, knobs (processor));

            // One second of finite input; the second half must be clean.
            for (int block = 0; block < 100; ++block)
            {
                quorin::signals::fill (buffer, block + 2);
                modelBuffer.makeCopyOf (buffer);
                const float level = runBlock (processor, buffer);
                model.process (modelBuffer, knobs (processor));

                if (block >= 50)
                {
                    ASSERT_TRUE (quorin::signals::allFinite (buffer)) << "block " << block;
                    ASSERT_TRUE (std::isfinite (level));
                }
            }

            EXPECT_FALSE (quorin::signals::allFinite (modelBuffer));
        }
    }
}

// Garbage from upstream: the level handed to the editor is a number even when
// the block's own is not, and a block too loud to measure shows as the
// loudest level there is.
TEST (SignalChain, LevelHandedToTheEditorIsAlwaysANumber)
{
    // A fresh processor at the given settings, fed one stereo block whose
    // every sample is the given one; the block is left in the buffer.
    const auto levelOfBlock = [] (const Settings& settings, float sample, juce::AudioBuffer<float>& buffer) {
        QuorinFXAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        setKnobs (processor, settings);
        buffer.setSize (2, 512);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), sample, 512);
        return runBlock (processor, buffer);
    };

    struct Case
    {
        const char* what;
        float sample;
    };

    const Case cases[] = {
        { "not a number", std::numeric_limits<float>::quiet_NaN() },
        { "infinite", std::numeric_limits<float>::infinity() },
        { "minus infinite", -std::numeric_limits<float>::infinity() },
        { "squares overflow the sum", 1.0e30f },
    };

    juce::AudioBuffer<float> buffer;

    for (const auto& settings : settingRows())
    {
        for (const auto& c : cases)
        {
            const float level = levelOfBlock (settings, c.sample, buffer);
            EXPECT_TRUE (std::isfinite (level) && level >= 0.0f)
                << level << " for " << c.what << " at melt " << settings.melt << " mix " << settings.mix;
        }
    }

    // Dry only: the block leaves as it came, every sample finite, and only
    // the sum of the squares overflows.
    const float level = levelOfBlock ({ 0.0f, 0.0f, 0.0f, 0.0f, 50.0f, 50.0f }, 1.0e30f, buffer);
    ASSERT_TRUE (quorin::signals::allFinite (buffer));
    EXPECT_EQ (level, std::numeric_limits<float>::max());
}
