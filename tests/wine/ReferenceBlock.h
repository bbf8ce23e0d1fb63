#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The audio that the Linux build of the raw host processed, kept in a file so
// the Windows build can feed the same input and compare its output.
struct ReferenceBlock
{
    std::uint32_t numChannels = 0;
    std::uint32_t numSamples = 0;
    std::vector<float> input;   // channel after channel
    std::vector<float> output;

    bool write (const std::string& path) const;
    bool read (const std::string& path);
};
