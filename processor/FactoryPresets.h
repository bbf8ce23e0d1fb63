#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One factory program: a name and a value for each parameter, in parameter
// units (0..100), in the parameters' declaration order.
struct Preset
{
    juce::String name;
    float melt;
    float grime;
    float abyss;
    float mix;
    float inputGain;
    float outputGain;
};

// The fixed list of factory programs. Built once, read-only afterwards.
class FactoryPresets
{
public:
    FactoryPresets();

    int getNumPresets() const noexcept { return static_cast<int> (presets.size()); }

    // Out-of-range indices are clamped rather than rejected: hosts and the
    // editor may hand us anything, and the list is never empty.
    const Preset& getPreset (int index) const noexcept;

private:
    std::vector<Preset> presets;
};
