#pragma once

#include <cmath>

// Every line length and coefficient of the stages is derived from the sample
// rate, so a rate of 0, a negative or non-finite one, or something absurd
// would size lines to nothing or to more memory than exists. Such a rate is
// replaced by the common default; any rate a real device runs at passes as is.
inline double usableSampleRate (double sampleRate) noexcept
{
    constexpr double fallbackRate = 44100.0;
    constexpr double lowestRate = 1.0;
    constexpr double highestRate = 10000000.0;

    if (std::isfinite (sampleRate) && sampleRate >= lowestRate && sampleRate <= highestRate)
        return sampleRate;

    return fallbackRate;
}
