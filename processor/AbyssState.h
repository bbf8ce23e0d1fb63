#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Abyss: pre-delay, four damped feedback combs in parallel and two all-passes
// in series, added to the signal. Left and right lines share every index.
struct AbyssState
{
    double sampleRate = 44100.0;
    std::vector<float> preDelayL;
    std::vector<float> preDelayR;
    std::int32_t preDelaySize = 4410;
    std::int32_t preDelayWritePos = 0;
    std::int32_t preDelaySamples = 441;
    std::array<std::vector<float>, 4> combL;
    std::array<std::vector<float>, 4> combR;
    std::int32_t combSize[4] = { 0, 0, 0, 0 };
    std::int32_t combIndex[4] = { 0, 0, 0, 0 };
    float combFilterL[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float combFilterR[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float feedback = 0.7f;
    double dampingHz = 4000.0;
    std::array<std::vector<float>, 2> allpassL;
    std::array<std::vector<float>, 2> allpassR;
    std::int32_t allpassSize[2] = { 0, 0 };
    std::int32_t allpassIndex[2] = { 0, 0 };
    float allpassGain = 0.5f;
    float wetLevel = 0.0f;
};

// Resizes every line for the rate without clearing it (a tail left in the
// lines sounds again) and resets the indices and comb filter memories.
void prepare (AbyssState& state, double sampleRate);

// Runs one block in place on up to two channels; abyssValue is the raw knob
// value, 0..100. Until the record is prepared the block passes unchanged.
void process (AbyssState& state, float* const* channels, int numChannels, int numSamples, float abyssValue);

// The feedback loops would keep a NaN or infinity for ever: each such value in
// a comb or all-pass line or a comb filter memory is replaced by silence.
// Finite values are left alone.
void clearNonFiniteMemory (AbyssState& state) noexcept;
