/*
 * Implements Melt. Each channel is written into a delay line of about 50 ms and read back, with
 * linear interpolation, at a delay swept by a sine oscillator. The result is smoothed by a
 * one-pole low-pass kept in double precision. prepare sizes and clears the two-channel line and
 * resets position, phase and filters, and process maps the amount to rate, depth, base delay and
 * cutoff before running a block. The stereo path packs left and right into SSE lanes while
 * repeating the mono path's rounding steps.
 */
#include "MeltState.h"

#include "SampleRateGuard.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

bool isReady (const MeltState& state) noexcept
{
    return state.delayLength >= 2
        && state.delayBuffer.getNumChannels() == 2
        && state.delayBuffer.getNumSamples() == state.delayLength;
}
} // namespace

void prepare (MeltState& state, double sampleRate)
{
    state.sampleRate = usableSampleRate (sampleRate);
    // At 44100 Hz this is 2205 + 2 = 2207 samples. At full amount, base plus depth asks for at
    // most 0.025 s, about 1103 samples.
    state.delayLength = static_cast<int> (0.05 * state.sampleRate) + 2;
    state.delayBuffer.setSize (2, state.delayLength);
    state.delayBuffer.clear();
    state.writePosition = 0;
    state.lfoPhase = 0.0;
    state.filterState[0] = 0.0;
    state.filterState[1] = 0.0;
}

void process (MeltState& state, float* const* channels, int numChannels, int numSamples, float amount)
{
    // The knob's range; also keeps a stray NaN from ever reaching an index.
    if (! (amount >= 0.0f))
        amount = 0.0f;
    else if (amount > 1.0f)
        amount = 1.0f;

    const double m = static_cast<double> (amount);
    const double fs = state.sampleRate;

    // Example at 44100 Hz: amount 1 gives a 6 Hz sweep of ±661.5 samples around 441, with a 3000
    // Hz cutoff. Amount 0 gives no sweep, a fixed delay of 132.3 samples and a 20000 Hz cutoff.
    state.lfoRateHz = 5.9 * m + 0.1;
    state.depthSamples = (0.015 * m) * fs;
    state.baseDelaySamples = (0.007 * m + 0.003) * fs;
    state.cutoffHz = 20000.0 - m * 17000.0;

    double k = 1.0 - std::exp (state.cutoffHz * (-twoPi) / fs);
    if (k < 0.0)
        k = 0.0;

    if (numSamples <= 0 || ! isReady (state))
        return;

    const double phaseIncrement = state.lfoRateHz / fs;
    const int length = state.delayLength;
    const double lengthAsDouble = static_cast<double> (length);
    const double upperDelay = static_cast<double> (length - 2);
    const double depth = state.depthSamples;
    const double baseDelay = state.baseDelaySamples;

    // With no sweep the delay is the base delay whatever the oscillator says
    // (sin * 0 + base == base), so the sine can be skipped; the phase still runs.
    const bool sweeping = depth != 0.0;

    float* const out0 = numChannels > 0 ? channels[0] : nullptr;
    float* const out1 = numChannels > 1 ? channels[1] : nullptr;
    float* const line0 = state.delayBuffer.getWritePointer (0);
    float* const line1 = state.delayBuffer.getWritePointer (1);

    int writePosition = state.writePosition;
    double phase = state.lfoPhase;
    double y0 = state.filterState[0];
    __m128d y = _mm_set_pd (state.filterState[1], state.filterState[0]);
    const __m128d coefficient = _mm_set1_pd (k);

    // The oscillator does not depend on the audio, so its sines are worked out
    // a batch ahead: the loop that carries the filters then has no call in it
    // and keeps its state in registers.
    constexpr int batchLength = 64;
    double sines[batchLength];

    for (int batchStart = 0; batchStart < numSamples; batchStart += batchLength)
    {
        const int count = std::min (batchLength, numSamples - batchStart);

        for (int j = 0; j < count; ++j)
        {
            sines[j] = sweeping ? std::sin (phase * twoPi) : 0.0;

            phase += phaseIncrement;
            if (phase >= 1.0)
                phase -= 1.0;
        }

        for (int j = 0; j < count; ++j)
        {
            const int i = batchStart + j;

            double delay = sweeping ? sines[j] * depth + baseDelay : baseDelay;
            // A floor of half a sample and a ceiling of length - 2 keep both interpolation indices
            // inside the line.
            if (delay < 0.5)
                delay = 0.5;
            else if (delay > upperDelay)
                delay = upperDelay;

            if (out0 != nullptr)
            {
                // Example: write position 0 and delay 0.5 give a read position of length - 0.5, so
                // indexA is length - 1 and indexB wraps to 0, the slot being written now.
                double readPosition = static_cast<double> (writePosition) - delay;
                if (readPosition < 0.0)
                    readPosition += lengthAsDouble;

                // readPosition lies in [0, length], so one compare-and-wrap is
                // the same as the remainder for both indices.
                const int whole = static_cast<int> (readPosition);
                const double fraction = readPosition - static_cast<double> (whole);
                int indexA = whole;
                if (indexA >= length)
                    indexA -= length;
                int indexB = whole + 1;
                if (indexB >= length)
                    indexB -= length;

                if (out1 != nullptr)
                {
                    // Both channels in the two lanes of one register: each lane
                    // does exactly the scalar steps, in the same precisions.
                    line0[writePosition] = out0[i];
                    line1[writePosition] = out1[i];
                    const __m128 a = _mm_unpacklo_ps (_mm_load_ss (line0 + indexA), _mm_load_ss (line1 + indexA));
                    const __m128 b = _mm_unpacklo_ps (_mm_load_ss (line0 + indexB), _mm_load_ss (line1 + indexB));
                    const __m128d v = _mm_add_pd (_mm_cvtps_pd (a), _mm_mul_pd (_mm_cvtps_pd (_mm_sub_ps (b, a)), _mm_set1_pd (fraction)));
                    // Rounding v to float and back matches the mono path, where v is a float
                    // before it reaches the filter.
                    const __m128d vAsFloat = _mm_cvtps_pd (_mm_cvtpd_ps (v));
                    y = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (vAsFloat, y), coefficient), y);
                    const __m128 out = _mm_cvtpd_ps (y);
                    _mm_store_ss (out0 + i, out);
                    _mm_store_ss (out1 + i, _mm_shuffle_ps (out, out, 1));
                }
                else
                {
                    const float x = out0[i];
                    line0[writePosition] = x;
                    const float a = line0[indexA];
                    const float b = line0[indexB];
                    const float v = static_cast<float> (static_cast<double> (a) + static_cast<double> (b - a) * fraction);
                    y0 = (static_cast<double> (v) - y0) * k + y0;
                    out0[i] = static_cast<float> (y0);
                }
            }

            if (++writePosition == length)
                writePosition = 0;
        }
    }

    state.writePosition = writePosition;
    state.lfoPhase = phase;
    // The stereo path holds both memories in y; the mono path updates only the first memory and
    // leaves the second as it was.
    if (out1 != nullptr)
    {
        _mm_store_sd (&state.filterState[0], y);
        _mm_storeh_pd (&state.filterState[1], y);
    }
    else
    {
        state.filterState[0] = y0;
    }
}

// No output is fed back into the delay line, so a non-finite input leaves it after one pass. Only
// the filter memories recirculate, so only they are reset.
void clearNonFiniteMemory (MeltState& state) noexcept
{
    for (auto& memory : state.filterState)
        if (! std::isfinite (memory))
            memory = 0.0;
}
