#pragma once

// Grime: soft-clip drive, sample-and-hold and bit-depth reduction on channels
// 0 and 1. Holds no storage; every held value is replaced at the next take.
struct GrimeState
{
    double sampleRate = 44100.0;
    float drive = 0.0f;
    double holdLength = 1.0;
    double bitDepth = 16.0;
    double holdCounter = 0.0;
    float heldSample[2] = { 0.0f, 0.0f };
};

void prepare (GrimeState& state, double sampleRate);

// Runs one block in place on up to two channels; amount is the Grime knob / 100.
void process (GrimeState& state, float* const* channels, int numChannels, int numSamples, float amount);
