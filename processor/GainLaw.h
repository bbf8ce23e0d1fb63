#pragma once

#include <math.h>

// Input and output gain: the 0..100 knob maps linearly onto -12..+12 dB, 50
// being exactly unity. The order of the single-precision steps is fixed, since
// the factor's last bit reaches every sample.
inline float gainFromParameter (float rawValue) noexcept
{
    const float decibels = (rawValue - 50.0f) / 50.0f * 12.0f;
    return powf (10.0f, decibels / 20.0f);
}
