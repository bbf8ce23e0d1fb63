#include "AllocationCounter.h"
#include "../common/ProcessorDriver.h"
#include "../common/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin::testing;

namespace
{
struct Shape
{
    int channels;
    int samples;
};

// The host's usual blocks, a block longer than announced, mono, a third
// channel, no channels and no samples.
constexpr Shape shapes[] = { { 2, 512 }, { 2, 64 }, { 2, 1500 }, { 1, 512 }, { 3, 300 }, { 0, 100 }, { 2, 0 }, { 2, 4096 } };
} // namespace

// After preparation the audio thread never touches the heap, at any setting,
// for any buffer shape, and also when a NaN has to be cleared from the loops.
TEST (AudioThread, NoHeapAllocationAfterPreparation)
{
    // Every buffer is made before counting starts.
    std::vector<juce::AudioBuffer<float>> buffers;
    for (const auto& shape : shapes)
        buffers.emplace_back (shape.channels, shape.samples);

    for (const double rate : { 44100.0, 96000.0 })
    {
        QuorinFXAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        juce::MidiBuffer midi;

        for (const auto& settings : settingRows())
        {
            setKnobs (processor, settings);

            for (auto& buffer : buffers)
            {
                for (int block = 0; block < 40; ++block)
                {
                    quorin::signals::fill (buffer, block);
                    if (block == 20 && buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0)
                        buffer.setSample (0, buffer.getNumSamples() / 2, std::numeric_limits<float>::quiet_NaN());

                    quorin::allocations::Counting counting;
                    processor.processBlock (buffer, midi);
                    ASSERT_EQ (counting.allocations(), 0u)
                        << rate << " Hz, " << buffer.getNumChannels() << " x " << buffer.getNumSamples() << ", melt "
                        << settings.melt << " grime " << settings.grime << " abyss " << settings.abyss;
                }
            }
        }
    }
}

// The counter itself works: a vector's growth is seen.
TEST (AudioThread, CounterSeesAllocations)
{
    quorin::allocations::Counting counting;
    std::vector<int> grown;
    grown.resize (1000);
    juce::MemoryBlock block (1000, true);
    EXPECT_NE (grown.data(), nullptr);
    EXPECT_NE (block.getData(), nullptr);
    EXPECT_GE (counting.allocations(), 2u);
}
