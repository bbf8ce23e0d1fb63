/*
 * Implements the Abyss reverb on a stereo pair. The input feeds a pre-delay line, and its delayed
 * output drives four parallel damped feedback combs. The averaged comb output passes through two
 * all-passes in series and is added, scaled by the wet level, to the input. prepare sizes every
 * line from the sample rate, process maps the knob value to settings and runs a block, and
 * clearNonFiniteMemory wipes non-finite values from the feedback memories. Left and right travel
 * in the two low SSE lanes, and every index and filter value is kept in the record between blocks.
 */
#include "AbyssState.h"

#include "SampleRateGuard.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Comb and all-pass delays and the longest pre-delay, in seconds; lineLength turns each one into a
// line length.
constexpr double combTimes[4] = { 0.0297, 0.0371, 0.0411, 0.0437 };
constexpr double allpassTimes[2] = { 0.005, 0.0017 };
constexpr double preDelayTime = 0.1;

// Truncates and then adds one sample. Example: 44100 Hz and 0.0297 s give 1309 + 1 = 1310 samples.
std::int32_t lineLength (double sampleRate, double seconds) noexcept
{
    return static_cast<std::int32_t> (sampleRate * seconds) + 1;
}

// A zero or negative length never passes, so an unprepared record with zero sizes and empty lines
// fails the check.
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

// A left and a right value in lanes 0 and 1.
inline __m128 pair (float left, float right) noexcept
{
    return _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
}

// Loads one float from each pointer into lanes 0 and 1; the upper lanes are zero.
inline __m128 loadPair (const float* left, const float* right) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right));
}

// Lane 0 goes to left, and the shuffle moves lane 1 down so the second scalar store writes it to
// right.
inline void storePair (float* left, float* right, __m128 lanes) noexcept
{
    _mm_store_ss (left, lanes);
    _mm_store_ss (right, _mm_shuffle_ps (lanes, lanes, 1));
}
} // namespace

// Each size is written before its vectors are resized. If a resize throws, size and vector length
// disagree, and isReady keeps process off the half-built record.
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

    // One-pole coefficient 1 - exp(-2π·fc/fs); for 5000 Hz at 44100 Hz it is about 0.51.
    float damping = static_cast<float> (1.0 - std::exp (state.dampingHz * (-twoPi) / fs));
    if (damping < 0.0f)
        damping = 0.0f;
    else if (damping > 1.0f)
        damping = 1.0f;

    // The settings are already stored, so an empty block still updates them.
    if (numSamples <= 0 || ! isReady (state))
        return;

    const float feedback = state.feedback;
    const float g = state.allpassGain;
    const float minusG = -g;
    const float wet = state.wetLevel;

    // With no channel the lines run on silence and nothing is written out. With one channel, the
    // left sample also feeds the right lane.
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
    // Left in lane 0, right in lane 1: each lane does exactly the scalar
    // single-precision steps, so both halves are computed at once.
    __m128 filter0 = pair (state.combFilterL[0], state.combFilterR[0]);
    __m128 filter1 = pair (state.combFilterL[1], state.combFilterR[1]);
    __m128 filter2 = pair (state.combFilterL[2], state.combFilterR[2]);
    __m128 filter3 = pair (state.combFilterL[3], state.combFilterR[3]);
    const __m128 dampingLanes = _mm_set1_ps (damping);
    const __m128 feedbackLanes = _mm_set1_ps (feedback);
    const __m128 gLanes = _mm_set1_ps (g);
    const __m128 minusGLanes = _mm_set1_ps (minusG);
    const __m128 quarterLanes = _mm_set1_ps (0.25f);
    const __m128 wetLanes = _mm_set1_ps (wet);

    float* const a0L = state.allpassL[0].data();
    float* const a1L = state.allpassL[1].data();
    float* const a0R = state.allpassR[0].data();
    float* const a1R = state.allpassR[1].data();
    const std::int32_t m0 = state.allpassSize[0], m1 = state.allpassSize[1];
    std::int32_t j0 = state.allpassIndex[0], j1 = state.allpassIndex[1];

    // The block runs in stretches within which no line index wraps; inside a
    // stretch every index simply moves on by one per sample, which is what the
    // remainder would give, without a compare per index and sample.
    for (int i = 0; i < numSamples;)
    {
        // The read slot trails the write slot by preDelay, wrapped once. Example: write position
        // 100, delay 441 and size 4411 give 4070.
        std::int32_t preRead = preWrite - preDelay + preSize;
        if (preRead >= preSize)
            preRead -= preSize;

        // Every index is below its size, so every limit is at least one and each stretch makes
        // progress. A stretch ends exactly when the first pointer reaches the end of its line.
        int run = numSamples - i;
        run = std::min (run, preSize - preWrite);
        run = std::min (run, preSize - preRead);
        run = std::min ({ run, n0 - k0, n1 - k1, n2 - k2, n3 - k3, m0 - j0, m1 - j1 });

        float* const writeL = preL + preWrite;
        float* const writeR = preR + preWrite;
        const float* const readL = preL + preRead;
        const float* const readR = preR + preRead;
        float* const comb0L = c0L + k0;
        float* const comb1L = c1L + k1;
        float* const comb2L = c2L + k2;
        float* const comb3L = c3L + k3;
        float* const comb0R = c0R + k0;
        float* const comb1R = c1R + k1;
        float* const comb2R = c2R + k2;
        float* const comb3R = c3R + k3;
        float* const pass0L = a0L + j0;
        float* const pass1L = a1L + j1;
        float* const pass0R = a0R + j0;
        float* const pass1R = a1R + j1;
        float* const left = out0 != nullptr ? out0 + i : nullptr;
        float* const right = out1 != nullptr ? out1 + i : nullptr;

        for (int t = 0; t < run; ++t)
        {
            float inL = 0.0f;
            float inR = 0.0f;

            if (left != nullptr)
            {
                inL = left[t];
                inR = right != nullptr ? right[t] : inL;
            }

            const __m128 in = pair (inL, inR);
            // Reading before writing means that even a zero pre-delay yields the oldest sample and
            // not the one just stored.
            const __m128 p = loadPair (readL + t, readR + t);
            writeL[t] = inL;
            writeR[t] = inR;

            __m128 sum = _mm_setzero_ps();

            // Each comb adds its oldest value to the sum and moves its low-pass memory toward that
            // value by the damping fraction. It then writes back the memory times feedback plus
            // the pre-delayed input.
            const auto comb = [&] (float* lineL, float* lineR, __m128& filter)
            {
                const __m128 o = loadPair (lineL + t, lineR + t);
                sum = _mm_add_ps (sum, o);
                filter = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (o, filter), dampingLanes), filter);
                storePair (lineL + t, lineR + t, _mm_add_ps (_mm_mul_ps (filter, feedbackLanes), p));
            };

            comb (comb0L, comb0R, filter0);
            comb (comb1L, comb1R, filter1);
            comb (comb2L, comb2R, filter2);
            comb (comb3L, comb3R, filter3);

            __m128 u = _mm_mul_ps (sum, quarterLanes);

            // All-pass step: stores g·b + u and passes on -g·u + b, where b is the value the line
            // held. With g = 0.5, a unit u over a zero slot stores 1 and outputs -0.5.
            const auto allpass = [&] (float* lineL, float* lineR)
            {
                const __m128 b = loadPair (lineL + t, lineR + t);
                storePair (lineL + t, lineR + t, _mm_add_ps (_mm_mul_ps (gLanes, b), u));
                u = _mm_add_ps (_mm_mul_ps (minusGLanes, u), b);
            };

            allpass (pass0L, pass0R);
            allpass (pass1L, pass1R);

            if (left != nullptr)
            {
                // The scaled reverb is added to the input; a mono buffer receives lane 0 only.
                const __m128 out = _mm_add_ps (_mm_mul_ps (u, wetLanes), in);
                left[t] = _mm_cvtss_f32 (out);
                if (right != nullptr)
                    right[t] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
            }
        }

        // Because run never exceeds size - index, the sum reaches size at most, and reaching size
        // wraps the index to zero.
        const auto advance = [run] (std::int32_t& index, std::int32_t size)
        {
            index += run;
            if (index == size)
                index = 0;
        };

        advance (preWrite, preSize);
        advance (k0, n0);
        advance (k1, n1);
        advance (k2, n2);
        advance (k3, n3);
        advance (j0, m0);
        advance (j1, m1);
        i += run;
    }

    // Indices and filter memories go back into the record so the next block carries on in the same
    // lines.
    state.preDelayWritePos = preWrite;
    state.combIndex[0] = k0;
    state.combIndex[1] = k1;
    state.combIndex[2] = k2;
    state.combIndex[3] = k3;
    storePair (&state.combFilterL[0], &state.combFilterR[0], filter0);
    storePair (&state.combFilterL[1], &state.combFilterR[1], filter1);
    storePair (&state.combFilterL[2], &state.combFilterR[2], filter2);
    storePair (&state.combFilterL[3], &state.combFilterR[3], filter3);
    state.allpassIndex[0] = j0;
    state.allpassIndex[1] = j1;
}

// Only the comb and all-pass lines and the comb memories are scanned, since these are the paths
// that recirculate.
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
