#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Melt: a short delay swept by one sine oscillator, read with linear
// interpolation and dulled by a one-pole low-pass. Channels 0 and 1 only.
struct MeltState
{
    double sampleRate = 44100.0;
    int delayLength = 4410;
    int writePosition = 0;
    juce::AudioBuffer<float> delayBuffer;
    double lfoPhase = 0.0;
    double lfoRateHz = 0.5;
    double depthSamples = 0.0;
    double baseDelaySamples = 0.0;
    double cutoffHz = 20000.0;
    double filterState[2] = { 0.0, 0.0 };
};

// Sizes and zeroes the line for the rate and resets position, phase and filters.
void prepare (MeltState& state, double sampleRate);

// Runs one block in place on up to two channels; amount is the Melt knob / 100.
// Until the record is prepared the block passes unchanged.
void process (MeltState& state, float* const* channels, int numChannels, int numSamples, float amount);

// Replaces a non-finite filter memory by silence; the line itself is refilled
// with fresh input within its own length and needs no help.
void clearNonFiniteMemory (MeltState& state) noexcept;
