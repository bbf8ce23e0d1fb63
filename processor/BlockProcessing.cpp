#include "PluginProcessor.h"

#include "GainLaw.h"
#include "SampleRateGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The dry copy is only needed for the two channels the stages change: any
// further channel leaves the stages as it entered, so it is its own dry signal.
constexpr int dryChannels = 2;

// Hosts announce anything from 0 to absurd block sizes. Blocks longer than the
// dry copy are run in chunks, which gives the same output, since every setting
// is a block constant and the stages carry no trace of block boundaries.
constexpr int smallestChunk = 64;
constexpr int largestChunk = 1 << 16;

// Root mean square over every channel and sample, summed in one
// single-precision accumulator channel by channel.
float measureLevel (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return 0.0f;

    float sum = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            sum += samples[i] * samples[i];
    }

    return std::sqrt (sum / static_cast<float> (numChannels * numSamples));
}

// The level handed to the editor is always a number: a block of NaNs shows as
// silence, and one whose squares overflow the sum as the loudest level there is.
float publishedLevel (float measured) noexcept
{
    if (std::isnan (measured))
        return 0.0f;

    return std::min (measured, std::numeric_limits<float>::max());
}
} // namespace

void QuorinFXAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double rate = usableSampleRate (sampleRate);

    prepare (meltState, rate);
    prepare (grimeState, rate);
    prepare (abyssState, rate);

    dryBuffer.setSize (dryChannels, std::clamp (samplesPerBlock, smallestChunk, largestChunk), false, false, true);
}

void QuorinFXAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const float melt = apvts.getRawParameterValue ("melt")->load();
    const float grime = apvts.getRawParameterValue ("grime")->load();
    const float abyss = apvts.getRawParameterValue ("abyss")->load();
    const float mix = apvts.getRawParameterValue ("mix")->load();
    const float inputGain = apvts.getRawParameterValue ("inputGain")->load();
    const float outputGain = apvts.getRawParameterValue ("outputGain")->load();

    const float mixAmount = mix / 100.0f;
    const float inputFactor = gainFromParameter (inputGain);
    const float outputFactor = gainFromParameter (outputGain);

    // Not prepared yet (no host does this): the stages have no lines, so the
    // audio passes untouched and only the level is reported.
    if (dryBuffer.getNumSamples() == 0)
    {
        outputLevel.store (publishedLevel (measureLevel (buffer)));
        return;
    }

    buffer.applyGain (inputFactor);

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int stageChannels = std::min (numChannels, dryChannels);
    const int chunkLength = dryBuffer.getNumSamples();
    const float dryAmount = 1.0f - mixAmount;

    // Runs once also for an empty block: the stages still store their settings.
    int start = 0;

    do
    {
        const int length = std::min (chunkLength, numSamples - start);

        float* stageBuffers[dryChannels] = { nullptr, nullptr };

        for (int channel = 0; channel < stageChannels; ++channel)
        {
            stageBuffers[channel] = buffer.getWritePointer (channel, start);
            juce::FloatVectorOperations::copy (dryBuffer.getWritePointer (channel), stageBuffers[channel], length);
        }

        process (meltState, stageBuffers, stageChannels, length, melt / 100.0f);
        process (grimeState, stageBuffers, stageChannels, length, grime / 100.0f);
        process (abyssState, stageBuffers, stageChannels, length, abyss);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            float* const wet = buffer.getWritePointer (channel, start);
            const float* const dry = channel < dryChannels ? dryBuffer.getReadPointer (channel) : wet;

            for (int i = 0; i < length; ++i)
                wet[i] = wet[i] * mixAmount + dry[i] * dryAmount;
        }

        start += length;
    } while (start < numSamples);

    buffer.applyGain (outputFactor);

    const float level = measureLevel (buffer);

    // A NaN or infinity that got into a feedback loop would otherwise come
    // back out for ever; it always shows in the output first, so the check
    // costs nothing while the signal is finite.
    if (! std::isfinite (level))
    {
        clearNonFiniteMemory (meltState);
        clearNonFiniteMemory (abyssState);
    }

    outputLevel.store (publishedLevel (level));
}
