#include "AbyssState.h"

#include "SampleRateGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

constexpr double combTimes[4] = { 0.0297, 0.0371, 0.0411, 0.0437 };
constexpr double allpassTimes[2] = { 0.005, 0.0017 };
constexpr double preDelayTime = 0.1;

std::int32_t lineLength (double sampleRate, double seconds) noexcept
{
    return static_cast<std::int32_t> (sampleRate * seconds) + 1;
}

bool hasLength (const std::vector<float>& line, std::int32_t length) noexcept
{
    return length > 0 && line.size() == static_cast<std::size_t> (length);
}

// A preparation that ran out of memory half-way leaves some lines at their
// old lengths; such a record must not be run.
bool isReady (const AbyssState& state) noexcept
{
    if (! hasLength (state.preDelayL, state.preDelaySize) || ! hasLength (state.preDelayR, state.preDelaySize))
        return false;

    for (int c = 0; c < 4; ++c)
        if (! hasLength (state.combL[c], state.combSize[c]) || ! hasLength (state.combR[c], state.combSize[c]))
            return false;

    for (int k = 0; k < 2; ++k)
        if (! hasLength (state.allpassL[k], state.allpassSize[k]) || ! hasLength (state.allpassR[k], state.allpassSize[k]))
            return false;

    return true;
}

void clearNonFinite (float& value) noexcept
{
    if (! std::isfinite (value))
        value = 0.0f;
}

void clearNonFinite (std::vector<float>& line) noexcept
{
    for (auto& value : line)
        clearNonFinite (value);
}
} // namespace

void prepare (AbyssState& state, double sampleRate)
{
    state.sampleRate = usableSampleRate (sampleRate);

    for (int c = 0; c < 4; ++c)
    {
        const auto length = lineLength (state.sampleRate, combTimes[c]);
        state.combSize[c] = length;
        state.combL[c].resize (static_cast<std::size_t> (length), 0.0f);
        state.combR[c].resize (static_cast<std::size_t> (length), 0.0f);
        state.combIndex[c] = 0;
        state.combFilterL[c] = 0.0f;
        state.combFilterR[c] = 0.0f;
    }

    for (int k = 0; k < 2; ++k)
    {
        const auto length = lineLength (state.sampleRate, allpassTimes[k]);
        state.allpassSize[k] = length;
        state.allpassL[k].resize (static_cast<std::size_t> (length), 0.0f);
        state.allpassR[k].resize (static_cast<std::size_t> (length), 0.0f);
        state.allpassIndex[k] = 0;
    }

    state.preDelaySize = lineLength (state.sampleRate, preDelayTime);
    state.preDelayL.resize (static_cast<std::size_t> (state.preDelaySize), 0.0f);
    state.preDelayR.resize (static_cast<std::size_t> (state.preDelaySize), 0.0f);
    state.preDelayWritePos = 0;
}

void process (AbyssState& state, float* const* channels, int numChannels, int numSamples, float abyssValue)
{
    // The knob's range; also keeps a stray NaN from ever reaching an index.
    if (! (abyssValue >= 0.0f))
        abyssValue = 0.0f;
    else if (abyssValue > 100.0f)
        abyssValue = 100.0f;

    const float a = abyssValue / 100.0f;
    const double fs = state.sampleRate;

    state.allpassGain = 0.5f;
    state.preDelaySamples = std::min (static_cast<std::int32_t> ((0.07 * static_cast<double> (a) + 0.01) * fs),
                                      state.preDelaySize - 1);
    state.wetLevel = a * 0.8f;
    state.feedback = 0.65f * a + 0.3f;
    state.dampingHz = (1.0 - static_cast<double> (a)) * 6000.0 + 2000.0;

    float damping = static_cast<float> (1.0 - std::exp (state.dampingHz * (-twoPi) / fs));
    if (damping < 0.0f)
        damping = 0.0f;
    else if (damping > 1.0f)
        damping = 1.0f;

    if (numSamples <= 0 || ! isReady (state))
        return;

    const float feedback = state.feedback;
    const float g = state.allpassGain;
    const float minusG = -g;
    const float wet = state.wetLevel;

    float* const out0 = numChannels > 0 ? channels[0] : nullptr;
    float* const out1 = numChannels > 1 ? channels[1] : nullptr;

    // Everything the sample loop touches lives in locals, so that the writes
    // into the lines cannot make the compiler reload sizes, indices or filters.
    float* const preL = state.preDelayL.data();
    float* const preR = state.preDelayR.data();
    const std::int32_t preSize = state.preDelaySize;
    const std::int32_t preDelay = state.preDelaySamples;
    std::int32_t preWrite = state.preDelayWritePos;

    float* const c0L = state.combL[0].data();
    float* const c1L = state.combL[1].data();
    float* const c2L = state.combL[2].data();
    float* const c3L = state.combL[3].data();
    float* const c0R = state.combR[0].data();
    float* const c1R = state.combR[1].data();
    float* const c2R = state.combR[2].data();
    float* const c3R = state.combR[3].data();
    const std::int32_t n0 = state.combSize[0], n1 = state.combSize[1], n2 = state.combSize[2], n3 = state.combSize[3];
    std::int32_t k0 = state.combIndex[0], k1 = state.combIndex[1], k2 = state.combIndex[2], k3 = state.combIndex[3];
    float f0L = state.combFilterL[0], f1L = state.combFilterL[1], f2L = state.combFilterL[2], f3L = state.combFilterL[3];
    float f0R = state.combFilterR[0], f1R = state.combFilterR[1], f2R = state.combFilterR[2], f3R = state.combFilterR[3];

    float* const a0L = state.allpassL[0].data();
    float* const a1L = state.allpassL[1].data();
    float* const a0R = state.allpassR[0].data();
    float* const a1R = state.allpassR[1].data();
    const std::int32_t m0 = state.allpassSize[0], m1 = state.allpassSize[1];
    std::int32_t j0 = state.allpassIndex[0], j1 = state.allpassIndex[1];

    for (int i = 0; i < numSamples; ++i)
    {
        float inL = 0.0f;
        float inR = 0.0f;

        if (out0 != nullptr)
        {
            inL = out0[i];
            inR = out1 != nullptr ? out1[i] : inL;
        }

        // Every index below stays in 0..size-1 and moves by one, so a single
        // compare-and-wrap gives the same index as the remainder.
        std::int32_t preRead = preWrite - preDelay + preSize;
        if (preRead >= preSize)
            preRead -= preSize;

        const float pL = preL[preRead];
        const float pR = preR[preRead];
        preL[preWrite] = inL;
        preR[preWrite] = inR;
        if (++preWrite == preSize)
            preWrite = 0;

        float sL = 0.0f;
        float sR = 0.0f;

        const auto comb = [&] (float* lineL, float* lineR, std::int32_t& index, std::int32_t size, float& filterL, float& filterR)
        {
            const float oL = lineL[index];
            const float oR = lineR[index];
            sL = sL + oL;
            sR = sR + oR;
            filterL = (oL - filterL) * damping + filterL;
            filterR = (oR - filterR) * damping + filterR;
            lineL[index] = filterL * feedback + pL;
            lineR[index] = filterR * feedback + pR;
            if (++index == size)
                index = 0;
        };

        comb (c0L, c0R, k0, n0, f0L, f0R);
        comb (c1L, c1R, k1, n1, f1L, f1R);
        comb (c2L, c2R, k2, n2, f2L, f2R);
        comb (c3L, c3R, k3, n3, f3L, f3R);

        float uL = sL * 0.25f;
        float uR = sR * 0.25f;

        const auto allpass = [&] (float* lineL, float* lineR, std::int32_t& index, std::int32_t size)
        {
            const float bL = lineL[index];
            const float bR = lineR[index];
            lineL[index] = g * bL + uL;
            lineR[index] = g * bR + uR;
            uL = minusG * uL + bL;
            uR = minusG * uR + bR;
            if (++index == size)
                index = 0;
        };

        allpass (a0L, a0R, j0, m0);
        allpass (a1L, a1R, j1, m1);

        if (out0 != nullptr)
        {
            out0[i] = uL * wet + inL;
            if (out1 != nullptr)
                out1[i] = uR * wet + inR;
        }
    }

    state.preDelayWritePos = preWrite;
    state.combIndex[0] = k0;
    state.combIndex[1] = k1;
    state.combIndex[2] = k2;
    state.combIndex[3] = k3;
    state.combFilterL[0] = f0L;
    state.combFilterL[1] = f1L;
    state.combFilterL[2] = f2L;
    state.combFilterL[3] = f3L;
    state.combFilterR[0] = f0R;
    state.combFilterR[1] = f1R;
    state.combFilterR[2] = f2R;
    state.combFilterR[3] = f3R;
    state.allpassIndex[0] = j0;
    state.allpassIndex[1] = j1;
}

void clearNonFiniteMemory (AbyssState& state) noexcept
{
    for (int c = 0; c < 4; ++c)
    {
        clearNonFinite (state.combL[c]);
        clearNonFinite (state.combR[c]);
        clearNonFinite (state.combFilterL[c]);
        clearNonFinite (state.combFilterR[c]);
    }

    for (int k = 0; k < 2; ++k)
    {
        clearNonFinite (state.allpassL[k]);
        clearNonFinite (state.allpassR[k]);
    }
}
