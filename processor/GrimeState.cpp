/*
 * Implements Grime. A fractional hold counter decides, sample by sample, whether to take a new
 * input. A take soft-clips the input, quantizes it to the bit depth and holds it for channels 0
 * and 1 until the next take. prepare resets the counter and the held values, and process maps the
 * amount to drive, hold length and bit depth.
 */
#include "GrimeState.h"

#include "SampleRateGuard.h"

#include <cmath>

void prepare (GrimeState& state, double sampleRate)
{
    state.sampleRate = usableSampleRate (sampleRate);
    state.holdCounter = 0.0;
    state.heldSample[0] = 0.0f;
    state.heldSample[1] = 0.0f;
}

void process (GrimeState& state, float* const* channels, int numChannels, int numSamples, float amount)
{
    // The knob's range, so that a stray NaN cannot stop the hold for ever.
    if (! (amount >= 0.0f))
        amount = 0.0f;
    else if (amount > 1.0f)
        amount = 1.0f;

    const float g = amount;

    if (g < 0.01f)
    {
        state.drive = 0.0f;
        state.holdLength = 1.0;
        state.bitDepth = 16.0;
    }
    else
    {
        state.drive = 50.0f * g;

        if (g < 0.3f)
        {
            state.holdLength = 1.0;
            state.bitDepth = 16.0;
        }
        else if (g < 0.7f)
        {
            // Example: g = 0.5 gives t = 0.5, a bit depth of 13 and a hold of 3 samples; g = 1 in
            // the last branch gives depth 4 and a hold of 35.
            const double t = static_cast<double> ((g - 0.3f) / 0.4f);
            state.bitDepth = 16.0 - t * 6.0;
            state.holdLength = 4.0 * t + 1.0;
        }
        else
        {
            const double t = static_cast<double> ((g - 0.7f) / 0.3f);
            state.bitDepth = 10.0 - t * 6.0;
            state.holdLength = 30.0 * t + 5.0;
        }

        if (state.bitDepth < 2.0)
            state.bitDepth = 2.0;
    }

    const double levels = std::pow (2.0, state.bitDepth);

    if (numSamples <= 0)
        return;

    const float drive = state.drive;
    const float driveNumerator = drive + 1.0f;
    const double holdLength = state.holdLength;
    const int processed = numChannels < 2 ? (numChannels < 0 ? 0 : numChannels) : 2;

    double counter = state.holdCounter;

    for (int i = 0; i < numSamples; ++i)
    {
        // The counter keeps its fraction across samples and blocks. A hold of 2.5 takes twice in
        // every five samples, and a hold of 1 takes on every sample.
        const double next = counter + 1.0;
        const bool take = next >= holdLength;
        counter = take ? next - holdLength : next;

        for (int c = 0; c < processed; ++c)
        {
            float* const samples = channels[c];

            // Off a take the shaped value would be discarded, so it is only
            // worked out on a take.
            if (take)
            {
                const float x = samples[i];
                // Soft clip (d + 1)x / (d|x| + 1): the slope is d + 1 near zero, and the result is
                // exactly ±1 at x = ±1. With d = 25, an input of 0.1 becomes 2.6 / 3.5 ≈ 0.74
                // before rounding to one of 2^depth steps.
                const float y = drive > 0.0f ? (driveNumerator * x) / (std::abs (x) * drive + 1.0f) : x;
                state.heldSample[c] = static_cast<float> (std::round (static_cast<double> (y) * levels) / levels);
            }

            samples[i] = state.heldSample[c];
        }
    }

    state.holdCounter = counter;
}
