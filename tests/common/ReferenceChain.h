/*
 * Runs the effect's signal chain on a block in place: input gain, a dry copy, then Melt, Grime and
 * Abyss in that order. After the stages come the dry/wet mix, output gain and an RMS level. Each
 * stage keeps its own state from block to block, so blocks must be fed in order. prepare must run
 * before process, because it sizes the delay lines and resets the indexes, phase and filters. Only
 * the first two channels pass through the stages, while mix and gain apply to every channel.
 */
#pragma once

// A plain, literal model of Quorin FX's signal chain, written for the tests
// only: block-local dry copy, integer remainders, no shortcuts. The plug-in's
// own chain is optimised; it must give the same bits as this model for every
// finite input, at every setting, rate and block size.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace quorin::reference
{
constexpr double twoPi = 6.283185307179586476925286766559;

// The six raw knob values, 0..100, in parameter order.
struct Settings
{
    float melt = 0.0f;
    float grime = 0.0f;
    float abyss = 0.0f;
    float mix = 100.0f;
    float inputGain = 50.0f;
    float outputGain = 50.0f;
};

// Maps 0..100 onto -12..+12 dB: 50 gives 1.0, 100 gives about 3.98 and 0 about 0.251. Each step is
// its own float operation, so the order fixes the rounding.
inline float gainLaw (float raw)
{
    float x = raw - 50.0f;
    x = x / 50.0f;
    x = x * 12.0f;
    x = x / 20.0f;
    return powf (10.0f, x);
}

struct Melt
{
    double sampleRate = 44100.0;
    int delayLength = 4410;
    int writePosition = 0;
    juce::AudioBuffer<float> line;
    double lfoPhase = 0.0;
    double filterState[2] = { 0.0, 0.0 };

    void prepare (double rate)
    {
        sampleRate = rate;
        // At 44100 Hz this gives 2205 + 2 = 2207 slots; the two spare slots keep the clamped delay
        // and the i0 + 1 neighbour inside the line.
        delayLength = (int) (0.05 * rate) + 2;
        line.setSize (2, delayLength);
        line.clear();
        writePosition = 0;
        lfoPhase = 0.0;
        filterState[0] = filterState[1] = 0.0;
    }

    void process (juce::AudioBuffer<float>& buffer, float amount)
    {
        const int numChannels = buffer.getNumChannels();
        const int numSamples = buffer.getNumSamples();
        const double m = (double) amount;
        const double fs = sampleRate;
        // With m in 0..1 the LFO runs from 0.1 to 6 Hz, the depth spans 0 to 15 ms, the base delay
        // 3 to 10 ms and the cutoff 20000 down to 3000 Hz.
        const double lfoRateHz = 5.9 * m + 0.1;
        const double depthSamples = (0.015 * m) * fs;
        const double baseDelaySamples = (0.007 * m + 0.003) * fs;
        const double cutoffHz = 20000 - m * 17000;
        // One-pole coefficient 1 - e^(-2π fc/fs); at 20000 Hz and 44100 Hz it is about 0.942.
        double k = 1.0 - std::exp (cutoffHz * (-twoPi) / fs);
        // Only an amount above about 1.18 makes the cutoff negative; the clamp then freezes the
        // filter instead of letting it diverge.
        if (k < 0.0)
            k = 0.0;

        // An empty block leaves the phase, write position and filters untouched.
        if (numSamples == 0)
            return;

        const double increment = lfoRateHz / fs;
        const double upper = (double) delayLength - 2;

        for (int i = 0; i < numSamples; ++i)
        {
            const double s = std::sin (lfoPhase * twoPi);
            lfoPhase += increment;
            if (lfoPhase >= 1.0)
                lfoPhase -= 1.0;

            // At m = 1 and 44100 Hz, 441 ± 661.5 samples swings from -220.5 to 1102.5; the low
            // side clamps to 0.5, the high side stays under the upper limit of 2205.
            double d = s * depthSamples + baseDelaySamples;
            if (d < 0.5)
                d = 0.5;
            else if (d > upper)
                d = upper;

            // One read position serves both channels; channels past the second pass through
            // unchanged.
            if (numChannels >= 1)
            {
                // Wraps behind the write head: with writePosition 0 and d 0.5, r is 2206.5, so the
                // reads are slots 2206 and 0 with f = 0.5.
                double r = (double) writePosition - d;
                if (r < 0)
                    r += delayLength;
                const int i0 = (int) r;
                const double f = r - i0;
                const int indexA = i0 % delayLength;
                const int indexB = (i0 + 1) % delayLength;

                for (int c = 0; c < (numChannels > 1 ? 2 : 1); ++c)
                {
                    const float x = buffer.getSample (c, i);
                    // The write must come before the reads, because at d = 0.5 indexB is the slot
                    // just written.
                    line.setSample (c, writePosition, x);
                    const float a = line.getSample (c, indexA);
                    const float b = line.getSample (c, indexB);
                    const float v = (float) (a + (double) (b - a) * f);
                    double y = filterState[c];
                    y = ((double) v - y) * k + y;
                    filterState[c] = y;
                    buffer.setSample (c, i, (float) y);
                }
            }

            // The write position advances once per sample, shared by the channels.
            writePosition = (writePosition + 1) % delayLength;
        }
    }
};

struct Grime
{
    double holdCounter = 0.0;
    float heldSample[2] = { 0.0f, 0.0f };

    void prepare()
    {
        holdCounter = 0.0;
        heldSample[0] = heldSample[1] = 0.0f;
    }

    void process (juce::AudioBuffer<float>& buffer, float g)
    {
        float drive;
        double holdLength;
        double bitDepth;

        // Below 0.01 the stage only quantises, to 16 bits, at every sample.
        if (g < 0.01f)
        {
            drive = 0.0f;
            holdLength = 1.0;
            bitDepth = 16.0;
        }
        else
        {
            // Between 0.3 and 0.7 the depth falls from 16 to 10 bits and the hold rises from 1 to
            // 5 samples; above 0.7 they move on to 4 bits and 35 samples. For example, g = 0.5
            // gives t = 0.5, 13 bits and a hold of 3.
            drive = 50.0f * g;
            if (g < 0.3f)
            {
                holdLength = 1.0;
                bitDepth = 16.0;
            }
            else if (g < 0.7f)
            {
                const float tf = (g - 0.3f) / 0.4f;
                const double t = tf;
                bitDepth = 16.0 - t * 6.0;
                holdLength = 4.0 * t + 1.0;
            }
            else
            {
                const float tf = (g - 0.7f) / 0.3f;
                const double t = tf;
                bitDepth = 10.0 - t * 6.0;
                holdLength = 30.0 * t + 5.0;
            }
            // The floor of 2 bits is reached only when g exceeds 1.
            if (bitDepth < 2.0)
                bitDepth = 2.0;
        }

        // 16 bits gives 65536 levels; y is rounded to the nearest multiple of 1/levels.
        const double levels = std::pow (2.0, bitDepth);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The counter keeps its fractional remainder, so a hold of 2.5 takes samples 3, 5, 8,
            // 10 and so on, averaging one take per 2.5 samples.
            const double c = holdCounter + 1.0;
            const bool take = c >= holdLength;
            holdCounter = take ? c - holdLength : c;

            for (int k = 0; k < std::min (buffer.getNumChannels(), 2); ++k)
            {
                const float x = buffer.getSample (k, i);
                float y = x;
                if (drive > 0)
                    y = ((drive + 1.0f) * x) / (std::fabs (x) * drive + 1.0f);
                if (take)
                    heldSample[k] = (float) (std::round ((double) y * levels) / levels);
                // Samples between takes repeat the last held value, which may come from the
                // previous block.
                buffer.setSample (k, i, heldSample[k]);
            }
        }
    }
};

struct Abyss
{
    double sampleRate = 44100.0;
    std::vector<float> preL, preR;
    int preSize = 4410, preWrite = 0;
    std::vector<float> combL[4], combR[4];
    int combSize[4] = {}, combIndex[4] = {};
    float filterL[4] = {}, filterR[4] = {};
    std::vector<float> apL[2], apR[2];
    int apSize[2] = {}, apIndex[2] = {};

    // Truncates and adds one, so 0.0297 s at 44100 Hz gives 1309 + 1 = 1310 samples.
    static int lengthFor (double rate, double t) { return (std::int32_t) (rate * t) + 1; }

    void prepare (double rate)
    {
        sampleRate = rate;
        const double combTimes[4] = { 0.0297, 0.0371, 0.0411, 0.0437 };
        const double apTimes[2] = { 0.005, 0.0017 };
        for (int c = 0; c < 4; ++c)
        {
            combSize[c] = lengthFor (rate, combTimes[c]);
            combL[c].resize ((size_t) combSize[c], 0.0f);
            combR[c].resize ((size_t) combSize[c], 0.0f);
            combIndex[c] = 0;
            filterL[c] = filterR[c] = 0.0f;
        }
        for (int k = 0; k < 2; ++k)
        {
            apSize[k] = lengthFor (rate, apTimes[k]);
            apL[k].resize ((size_t) apSize[k], 0.0f);
            apR[k].resize ((size_t) apSize[k], 0.0f);
            apIndex[k] = 0;
        }
        preSize = lengthFor (rate, 0.1);
        preL.resize ((size_t) preSize, 0.0f);
        preR.resize ((size_t) preSize, 0.0f);
        preWrite = 0;
    }

    void process (juce::AudioBuffer<float>& buffer, float value)
    {
        // Unlike the other stages, this one takes the raw 0..100 knob value and scales it here.
        const float a = value / 100;
        const double fs = sampleRate;
        const float g = 0.5f;
        // Pre-delay from 10 to 80 ms (3528 samples at 44100 Hz), capped at preSize - 1 so the read
        // never meets the write slot.
        const int preDelay = std::min ((std::int32_t) ((0.07 * a + 0.01) * fs), preSize - 1);
        const float wetLevel = a * 0.8f;
        // Feedback runs from 0.3 to 0.95, and damping from 8000 Hz down to 2000 Hz as the amount
        // rises.
        const float feedback = 0.65f * a + 0.3f;
        const double dampingHz = (1 - (double) a) * 6000 + 2000;
        float d = (float) (1 - std::exp (dampingHz * (-twoPi) / fs));
        if (d < 0)
            d = 0;
        if (d > 1)
            d = 1;

        const int numChannels = buffer.getNumChannels();

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float inL = 0, inR = 0;
            if (numChannels >= 1)
            {
                inL = buffer.getSample (0, i);
                inR = numChannels >= 2 ? buffer.getSample (1, i) : inL;
            }

            // Reading before writing gives a delay of exactly preDelay samples.
            const int r = (preWrite - preDelay + preSize) % preSize;
            const float pL = preL[(size_t) r], pR = preR[(size_t) r];
            preL[(size_t) preWrite] = inL;
            preR[(size_t) preWrite] = inR;
            preWrite = (preWrite + 1) % preSize;

            float sL = 0, sR = 0;
            for (int c = 0; c < 4; ++c)
            {
                // The four combs run in parallel on the same pre-delayed input. Each writes back
                // its damped output times the feedback, plus the input.
                const auto k = (size_t) combIndex[c];
                const float oL = combL[c][k], oR = combR[c][k];
                sL = sL + oL;
                sR = sR + oR;
                filterL[c] = (oL - filterL[c]) * d + filterL[c];
                filterR[c] = (oR - filterR[c]) * d + filterR[c];
                combL[c][k] = filterL[c] * feedback + pL;
                combR[c][k] = filterR[c] * feedback + pR;
                combIndex[c] = (combIndex[c] + 1) % combSize[c];
            }

            // The comb sum is averaged, then passed through two series allpasses with a gain of
            // 0.5.
            float uL = sL * 0.25f, uR = sR * 0.25f;
            for (int j = 0; j < 2; ++j)
            {
                const auto k = (size_t) apIndex[j];
                const float bL = apL[j][k];
                apL[j][k] = g * bL + uL;
                const float yL = (-g) * uL + bL;
                const float bR = apR[j][k];
                apR[j][k] = g * bR + uR;
                const float yR = (-g) * uR + bR;
                apIndex[j] = (apIndex[j] + 1) % apSize[j];
                uL = yL;
                uR = yR;
            }

            // The wet signal is added to the stage's own input. A mono buffer feeds inL to both
            // sides, and only the left result is written.
            if (numChannels >= 1)
            {
                buffer.setSample (0, i, uL * wetLevel + inL);
                if (numChannels >= 2)
                    buffer.setSample (1, i, uR * wetLevel + inR);
            }
        }
    }
};

// The whole chain of one processor instance.
struct Chain
{
    Melt melt;
    Grime grime;
    Abyss abyss;

    void prepare (double rate)
    {
        melt.prepare (rate);
        grime.prepare();
        abyss.prepare (rate);
    }

    // Processes the block in place and returns its level.
    float process (juce::AudioBuffer<float>& buffer, const Settings& s)
    {
        // Input gain comes first, so the dry copy carries it too.
        const float mixAmount = s.mix / 100.0f;
        const float inFactor = gainLaw (s.inputGain);
        const float outFactor = gainLaw (s.outputGain);

        buffer.applyGain (inFactor);

        juce::AudioBuffer<float> dryBuffer;
        dryBuffer.makeCopyOf (buffer);

        melt.process (buffer, s.melt / 100.0f);
        grime.process (buffer, s.grime / 100.0f);
        abyss.process (buffer, s.abyss);

        const int numChannels = buffer.getNumChannels();
        const int numSamples = buffer.getNumSamples();
        const float dryAmount = 1.0f - mixAmount;

        // The mix runs over every channel, including any the stages left untouched.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, buffer.getSample (c, i) * mixAmount + dryBuffer.getSample (c, i) * dryAmount);

        buffer.applyGain (outFactor);

        // An empty block reports a level of 0 rather than dividing by zero.
        if (numChannels == 0 || numSamples == 0)
            return 0.0f;

        float sum = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                sum = sum + buffer.getSample (c, i) * buffer.getSample (c, i);

        // RMS over all channels and samples, summed in float.
        return sqrtf (sum / (float) (numChannels * numSamples));
    }
};
} // namespace quorin::reference
