#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace quorin::signals
{
// Noise plus a slow sine, different on every channel and in every call with
// another seed; loud enough to push the drive and the quantiser.
inline void fill (juce::AudioBuffer<float>& buffer, int seed, float amplitude = 0.8f)
{
    juce::Random random (seed);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const double step = 0.01 * (channel + 1) + 0.001 * (seed % 7);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            const auto tone = static_cast<float> (std::sin (step * (i + seed)));
            buffer.setSample (channel, i, amplitude * (0.5f * noise + 0.5f * tone));
        }
    }
}

inline std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Index of the first sample whose bits differ, as "channel:sample", or an
// empty string when both buffers are bit for bit the same.
inline std::string firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return "shape";

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (bitsOf (a.getSample (channel, i)) != bitsOf (b.getSample (channel, i)))
                return std::to_string (channel) + ":" + std::to_string (i) + " "
                     + std::to_string (a.getSample (channel, i)) + " vs " + std::to_string (b.getSample (channel, i));

    return {};
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}
} // namespace quorin::signals
